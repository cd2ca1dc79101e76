// SPDX-License-Identifier: GPL-3.0-or-later
// The skinned dialog and the message box: skin loading and the default
// background, styles with their buttons, order and results, Escape, the
// growing message, the error-code tables and the skinned prompts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "skin/CSkinPrompts.h"
#include "skin/CTButton.h"
#include "skin/CTErrorDialog.h"
#include "skin/CTStatic.h"
#include "tests/skin/DialogTestSkin.h"

using namespace skintest;

namespace {

// The container is shared by the whole suite through DialogSkinTest; each test only adds a shown
// 400 x 300 parent.
class Dialogs : public DialogSkinTest {
protected:
    void SetUp() override
    {
        parent.resize(400, 300);
        parent.show();
    }

    QWidget parent;
};

} // namespace

TEST_F(Dialogs, LoadSkinResults)
{
    CTDialog none(&parent, nullptr, "ErrorDlg");
    // A null container gives kBadArgument.
    EXPECT_EQ(none.LoadSkin(nullptr, "ErrorDlg"), CTDialog::kBadArgument);

    // No record: a clean failure with no size and nothing to draw.
    CTDialog missing(&parent, file, "NoSuchDlg");
    EXPECT_EQ(missing.LoadResult(), CTDialog::kMissing);
    EXPECT_EQ(missing.Background(), nullptr);
    const CKXDib* bitmap = nullptr;
    // A window with no record reports kNoBitmap, yet Redraw still answers kDone.
    EXPECT_EQ(missing.GetBitmap(&bitmap), CTMessageTarget::kNoBitmap);
    EXPECT_EQ(missing.Redraw(), CTMessageTarget::kDone);
    EXPECT_EQ(missing.exec(), 2); // returns instead of an invisible modal loop

    CTDialog broken(&parent, file, "BrokenDlg");
    // A record whose picture is missing is reported the same way as a missing record.
    EXPECT_EQ(broken.LoadResult(), CTDialog::kMissing);

    CTDialog picture(&parent, file, "PictureDlg");
    EXPECT_EQ(picture.LoadResult(), CTDialog::kOk);
    // The record says 1 x 1, but the size comes from AboutBack (200 x 120).
    EXPECT_EQ(picture.size(), QSize(200, 120));
    EXPECT_EQ(picture.IsSkinRoot(), WM_T_ISROOT);
}

TEST_F(Dialogs, DefaultBackgroundIsTiledFromThePieces)
{
    // ErrorDlg names no picture, so its background is built from the pieces at the record's 300 x
    // 140 size.
    CTDialog dialog(&parent, file, "ErrorDlg");
    ASSERT_EQ(dialog.LoadResult(), CTDialog::kOk);
    ASSERT_NE(dialog.Background(), nullptr);
    const CKXDib& back = *dialog.Background();
    ASSERT_EQ(QSize(back.GetWidth(), back.GetHeight()), QSize(300, 140));
    // TopStripe is 28 rows tall and BottomStripe 44, so row 5 is top stripe, row 60 is tile and
    // row 139 is bottom stripe. Columns 0 and 299 are the 1-pixel bevels.
    EXPECT_EQ(Pixel(back, 100, 5), kDlgTop);
    EXPECT_EQ(Pixel(back, 100, 60), kDlgTile);
    EXPECT_EQ(Pixel(back, 100, 139), kDlgBottom);
    EXPECT_EQ(Pixel(back, 0, 60), 0xFF3D4A60u);
    EXPECT_EQ(Pixel(back, 299, 60), 0xFF141A24u);
}

TEST_F(Dialogs, StylesShowTheirButtonsInOrderAndEndWithTheirResults)
{
    struct Case {
        int style;
        std::vector<int> buttons; // left to right
        int click;
    };
    // Ids 1, 2, 6 and 7 are the only buttons counted; DLG_DONTSHOW adds the check box, which is
    // checked separately.
    const Case cases[] = {
        { DLG_OK, { 1 }, 1 },
        { DLG_YES | DLG_NO, { 6, 7 }, 7 },
        { DLG_YES | DLG_NO, { 6, 7 }, 6 },
        { DLG_YES | DLG_NO | DLG_CANCEL, { 6, 7, 2 }, 2 },
        { DLG_YES | DLG_NO | DLG_DONTSHOW, { 6, 7 }, 6 },
        { DLG_OK | DLG_DONTSHOW, { 1 }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CTErrorDialog dialog(&parent, file, "ErrorDlg", c.style);
        dialog.SetWrapWidth(400);
        dialog.SetMessage("IDS_Q", "IDS_T");
        dialog.open();
        // While open, the dialog disables its parent, which is enabled again once a button ends
        // the dialog.
        EXPECT_FALSE(parent.isEnabled());
        EXPECT_TRUE(dialog.isEnabled());
        int shown = 0;
        for (int id : { 1, 2, 6, 7 })
            shown += dialog.Control(id) != nullptr;
        EXPECT_EQ(shown, int(c.buttons.size()));
        EXPECT_EQ(dialog.Control(CTErrorDialog::kCheckId) != nullptr, (c.style & DLG_DONTSHOW) != 0);
        for (size_t i = 0; i + 1 < c.buttons.size(); ++i) {
            QWidget* left = dialog.Control(c.buttons[i]);
            QWidget* right = dialog.Control(c.buttons[i + 1]);
            ASSERT_TRUE(left && right);
            // Neighbouring buttons keep exactly kButtonGap pixels between them on one row.
            EXPECT_EQ(left->geometry().right() + 1 + CTErrorDialog::kButtonGap, right->x());
            EXPECT_EQ(left->y(), right->y());
        }
        QWidget* last = dialog.Control(c.buttons.back());
        // Styles with OK centre the last button; the others align its right edge to the right
        // margin. Every style puts it on the bottom margin.
        if (c.style & DLG_OK)
            EXPECT_EQ(last->x(), (dialog.width() - last->width()) / 2);
        else
            EXPECT_EQ(last->geometry().right() + 1, dialog.width() - dialog.Margins().right());
        EXPECT_EQ(last->geometry().bottom() + 1, dialog.height() - dialog.Margins().bottom());
        Click(dialog.Control(c.click), QPoint(5, 5));
        // The result is the id of the button clicked.
        EXPECT_EQ(dialog.result(), c.click);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(parent.isEnabled());
    }
    // Opening plays the sound named by the record's sounds attribute.
    EXPECT_NE(sounds.log.find("play WAV_ERROR;"), std::string::npos);
}

TEST_F(Dialogs, ShowMessageRunsModallyAndReturnsTheClick)
{
    CTErrorDialog dialog(&parent, file, "ErrorDlg", DLG_YES | DLG_NO);
    // The zero timer fires only once ShowMessage's modal loop processes events, so the click
    // happens while the dialog is running.
    QTimer::singleShot(0, &dialog, [&dialog] { Click(dialog.Control(CTErrorDialog::kNoId), QPoint(5, 5)); });
    EXPECT_EQ(dialog.ShowMessage("IDS_Q", "IDS_T"), CTErrorDialog::kNoId);
    EXPECT_EQ(dialog.MessageText(), "Save the changes?");
    EXPECT_EQ(dialog.TitleText(), "Question");
    EXPECT_TRUE(parent.isEnabled());
}

TEST_F(Dialogs, KeysAnswerAsTheButtonsDo)
{
    // Keys go where the keyboard focus is, as they would on a screen: the
    // default button has it when the box opens.
    auto press = [](CTErrorDialog& dialog, int key) {
        // If nothing has focus, the key goes to the dialog itself.
        QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        // Space carries " " as its text; other keys carry none.
        Key(target, key, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    };
    struct Case {
        const char* name;
        int style;
        bool cautious;
        std::vector<int> keys;
        int result;
    } cases[] = {
        { "Escape cancels a question", DLG_YES | DLG_NO | DLG_CANCEL, false, { Qt::Key_Escape }, CTErrorDialog::kCancelId },
        { "Escape cancels where no Cancel shows", DLG_YES | DLG_NO, false, { Qt::Key_Escape }, CTErrorDialog::kCancelId },
        { "Enter saves", DLG_SAVE_CHANGES, false, { Qt::Key_Return }, CTErrorDialog::kSaveId },
        { "Tab then Space: don't save", DLG_SAVE_CHANGES, false, { Qt::Key_Tab, Qt::Key_Space }, CTErrorDialog::kDontSaveId },
        { "Enter presses the focused button", DLG_SAVE_CHANGES, false, { Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Enter },
          CTErrorDialog::kCancelId },
        { "Shift+Tab goes back", DLG_SAVE_CHANGES, false, { Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space },
          CTErrorDialog::kDontSaveId },
        { "Escape never saves", DLG_SAVE_CHANGES, false, { Qt::Key_Escape }, CTErrorDialog::kCancelId },
        { "Enter answers yes", DLG_YES | DLG_NO, false, { Qt::Key_Return }, CTErrorDialog::kYesId },
        { "a cautious question defaults to Cancel", DLG_OK | DLG_CANCEL, true, { Qt::Key_Return }, CTErrorDialog::kCancelId },
        { "Space presses OK", DLG_OK, false, { Qt::Key_Space }, CTErrorDialog::kOkId },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTErrorDialog dialog(&parent, file, "ErrorDlg", c.style);
        // Must be set before open, since it decides which button holds focus first; here Return
        // then gives Cancel.
        dialog.SetCautiousDefault(c.cautious);
        dialog.open();
        ASSERT_TRUE(dialog.isVisible());
        for (int key : c.keys)
            press(dialog, key);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.result);
    }
    // Closing the window is Cancel too.
    CTErrorDialog closed(&parent, file, "ErrorDlg", DLG_SAVE_CHANGES);
    closed.open();
    closed.close();
    EXPECT_EQ(closed.result(), CTErrorDialog::kCancelId);
}

TEST_F(Dialogs, TheFocusRingIsDrawnAroundTheFocusedButton)
{
    CTErrorDialog dialog(&parent, file, "ErrorDlg", DLG_SAVE_CHANGES);
    dialog.open();
    QWidget* save = dialog.Control(CTErrorDialog::kSaveId);
    ASSERT_TRUE(save);
    ASSERT_EQ(dialog.focusWidget(), save);
    // The button already has focus; it is given focus again with a Tab reason before the picture
    // is taken.
    save->setFocus(Qt::TabFocusReason);
    const QImage shot = dialog.grab().toImage();
    // 3 px outside the button's left edge, half way down: the accent ring;
    // the same place beside a button without focus is not.
    const QColor accent(0x4c, 0xc2, 0xa8);
    // A pixel counts as the accent when each channel lies within 40 of 0x4C, 0xC2 and 0xA8.
    auto nearAccent = [&](QPoint p) {
        const QColor c = shot.pixelColor(p);
        return std::abs(c.red() - accent.red()) < 40 && std::abs(c.green() - accent.green()) < 40
            && std::abs(c.blue() - accent.blue()) < 40;
    };
    const QRect s = save->geometry();
    EXPECT_TRUE(nearAccent(QPoint(s.left() - 3, s.center().y())));
    const QRect d = dialog.Control(CTErrorDialog::kDontSaveId)->geometry();
    // The same 3-pixel distance outside the unfocused Don't save button must not match.
    EXPECT_FALSE(nearAccent(QPoint(d.right() + 3, d.center().y())));
}

TEST_F(Dialogs, CheckBoxIsReadAfterOk)
{
    CTErrorDialog dialog(&parent, file, "ErrorDlg", DLG_OK | DLG_DONTSHOW);
    dialog.open();
    EXPECT_FALSE(dialog.IsChecked());
    Click(dialog.Control(CTErrorDialog::kCheckId), QPoint(3, 3));
    EXPECT_TRUE(dialog.isVisible()); // the check box does not end the dialog
    Click(dialog.Control(CTErrorDialog::kOkId), QPoint(5, 5));
    EXPECT_EQ(dialog.result(), CTErrorDialog::kOkId);
    EXPECT_TRUE(dialog.IsChecked());
}

TEST_F(Dialogs, LongTextWrapsAndTheBackgroundIsRebuiltAtTheFinalSize)
{
    std::string text;
    // Sixty copies of the 16-character phrase give 960 characters, far more than one 400-pixel
    // line.
    for (int i = 0; i < 60; ++i)
        text += "words that wrap ";
    CTErrorDialog dialog(&parent, file, "ErrorDlg", DLG_OK);
    dialog.SetWrapWidth(400);
    dialog.SetDetail(text);
    dialog.open();
    // The dialog grows past the record's 140 rows, but its width stays within the wrap width plus
    // the margins.
    EXPECT_GT(dialog.height(), 140);
    EXPECT_LE(dialog.width(), 400 + dialog.Margins().left() + dialog.Margins().right());
    ASSERT_NE(dialog.Background(), nullptr);
    // Background and composed bitmap are both rebuilt to the final size, not left at 300 x 140.
    EXPECT_EQ(QSize(dialog.Background()->GetWidth(), dialog.Background()->GetHeight()), dialog.size());
    EXPECT_EQ(QSize(dialog.Composed()->GetWidth(), dialog.Composed()->GetHeight()), dialog.size());
    // The bottom stripe moved with the bottom edge.
    EXPECT_EQ(Pixel(*dialog.Background(), 100, dialog.height() - 1), kDlgBottom);
    const QRect message = dialog.MessageLabel()->geometry();
    EXPECT_LE(message.width(), 400 - CTErrorDialog::kTextMargin);
    EXPECT_TRUE(QRect(QPoint(0, 0), dialog.size()).contains(message));
    dialog.close();
}

TEST_F(Dialogs, ErrorCodesNameTheirMessages)
{
    // Known codes map to resource names; 0 and 21 have none and give an empty string.
    const std::pair<int, const char*> program[] = {
        { 1, "ERROR_FUNCTION_MISSING" }, { 15, "IDS_OPEN_FILE_ERROR" }, { 18, "ERROR_FILE_NAME" },
        { 20, "ERROR_INSUFFICIENT_FREE_MEMORY" }, { 0, "" }, { 21, "" },
    };
    for (const auto& [code, name] : program) {
        SCOPED_TRACE(code);
        EXPECT_EQ(CTErrorDialog::ErrorCodeName(code), name);
    }
    // Several library codes share one name, such as -30, -45 and -62, while neighbours like -29
    // and -70 give an empty string.
    const std::pair<int, const char*> library[] = {
        { -1, "ERROR_INSUFFICIENT_MEMORY" }, { -3, "ERROR_INSUFFICIENT_MEMORY" }, { -2, "ERROR_INVALID_BITMAP_HANDLE" },
        { -8, "ERROR_FILE_NAME" }, { -14, "IDS_OPEN_FILE_ERROR" }, { -23, "ERROR_INVALID_COMPRESSION" },
        { -20, "" }, { -29, "" }, { -30, "ERROR_LEADTOOLS" }, { -45, "ERROR_LEADTOOLS" }, { -62, "ERROR_LEADTOOLS" },
        { -70, "" }, { -79, "ERROR_TWAIN" }, { -90, "ERROR_TWAIN" }, { -101, "ERROR_FLASHPIX" }, { -131, "" },
    };
    for (const auto& [code, name] : library) {
        SCOPED_TRACE(code);
        EXPECT_EQ(CTErrorDialog::ImageLibraryErrorName(code), name);
    }

    CTErrorDialog dialog(&parent, file, "ErrorDlg", DLG_OK);
    EXPECT_EQ(dialog.MessageText(), "Default message");
    EXPECT_EQ(dialog.TitleText(), "Default title");
    dialog.SetErrorCode(18);
    EXPECT_EQ(dialog.MessageText(), "The file name is not accepted.");
    // Code 11's name, ERROR_FILE_SEEK, has no text in this container, so a placeholder naming it
    // is shown.
    dialog.SetErrorCode(11);
    EXPECT_EQ(dialog.MessageText(), "Resource missing: ERROR_FILE_SEEK");
    dialog.SetImageLibraryError(-45);
    EXPECT_EQ(dialog.MessageText(), "The picture could not be read.");
    dialog.SetImageLibraryError(-70);
    // A code with no name leaves the message empty.
    EXPECT_EQ(dialog.MessageText(), "");
    // Names not in the container are shown as they are.
    dialog.SetMessage("Plain words", "IDS_T");
    EXPECT_EQ(dialog.MessageText(), "Plain words");

    CTErrorDialog bare(&parent, nullptr, "ErrorDlg", DLG_OK);
    // Without a container, the title falls back to "Error:".
    EXPECT_EQ(bare.TitleText(), "Error:");
}

TEST_F(Dialogs, SkinnedPromptsAnswerCancelForEscape)
{
    CSkinPrompts prompts(file);
    CPromptMessage message;
    message.style = DLG_YES | DLG_NO | DLG_CANCEL | DLG_DONTSHOW;
    message.textKey = "IDS_Q";
    message.titleKey = "IDS_T";
    // The timer fires inside the modal loop that Message runs and finds the dialog as the active
    // modal widget.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            Key(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(prompts.Message(&parent, message).result, IDCANCEL_RESULT);

    QTimer::singleShot(0, [] {
        auto* modal = qobject_cast<CTErrorDialog*>(QApplication::activeModalWidget());
        if (modal) {
            // The check box is ticked before Yes, so the answer carries both the result and the
            // "don't show again" flag.
            Click(modal->Control(CTErrorDialog::kCheckId), QPoint(3, 3));
            Click(modal->Control(CTErrorDialog::kYesId), QPoint(5, 5));
        }
    });
    const CPromptAnswer answer = prompts.Message(&parent, message);
    EXPECT_EQ(answer.result, IDYES_RESULT);
    EXPECT_TRUE(answer.dontShowAgain);
}
