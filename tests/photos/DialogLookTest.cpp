// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing of the desktop's own look is left in the dialogs built on Qt
// widgets: tips come from the skin's tooltip window, the file dialogs'
// toolbar carries our line icons, the spin box has its arrows, buttons
// stand 8 px apart, and no label or compressor name is cut short. Run at
// 1x and, by ctest, at 2x (QT_SCALE_FACTOR=2), where text is laid out at
// the screen's pixels and may need more room.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <cstdlib>
#include <functional>
#include <memory>

#include "app/look/CDialogIcons.h"
#include "app/look/CDialogTips.h"
#include "app/files/CPreviewOpenDlg.h"
#include "app/files/CPreviewSaveDlg.h"
#include "app/files/CSaveVideoDlg.h"
#include "app/photos/CTGetImageDialog.h"
#include "app/photos/CTRotateDialog.h"
#include "image/CKXDib.h"
#include "skin/CScriptedPrompts.h"
#include "skin/CToolTipWnd.h"
#include "tests/skin/SkinTestUtil.h"

namespace {

CFileChoice Choice()
{
    CFileChoice choice;
    choice.directory = QDir::tempPath();
    choice.filters = QStringList { QStringLiteral("Projects and videos (*.vtp *.avi *.mp4)"), QStringLiteral("Any file (*)") };
    return choice;
}

// The share of a picture's pixels in the given rectangle that are light
// (the icons' and arrows' strokes are drawn in the text colour).
int LightPixels(const QImage& image, const QRect& area)
{
    int light = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            light += qGray(image.pixel(x, y)) > 170;
    return light;
}

// Whether every drawn pixel of an icon is in our ink (the text colour, the
// accent) rather than the desktop theme's colours.
bool InOurInk(const QImage& icon)
{
    const QImage image = icon.convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) < 96)
                continue;
            ++drawn;
            const auto near = [p](QRgb ink) {
                return std::abs(qRed(p) - qRed(ink)) + std::abs(qGreen(p) - qGreen(ink)) + std::abs(qBlue(p) - qBlue(ink)) < 60;
            };
            if (!near(qRgb(0xe8, 0xed, 0xf4)) && !near(qRgb(0x4c, 0xc2, 0xa8)))
                return false;
        }
    return drawn > 10;
}

// Every label that shows one line of text has room for all of it.
void ExpectLabelsWhole(QWidget* dialog)
{
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty() || label->text().contains(QLatin1Char('<')))
            continue;
        const QString text = QString(label->text()).remove(QLatin1Char('&'));
        EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->contentsRect().width())
            << label->objectName().toStdString() << ": \"" << text.toStdString() << "\"";
    }
}

class DialogLook : public testing::Test {
protected:
    void SetUp() override { m_prompts = CUiPrompts::Install(std::make_unique<CScriptedPrompts>()); }
    void TearDown() override { CUiPrompts::Install(std::move(m_prompts)); }
    std::unique_ptr<CUiPrompts> m_prompts;
};

TEST_F(DialogLook, TipsAreTheSkinsInEveryDialog)
{
    using Make = std::function<std::unique_ptr<QDialog>(QWidget*)>;
    const CKXDib noPhoto;
    const CFileChoice choice = Choice();
    const struct {
        const char* name;
        Make make;
    } dialogs[] = {
        { "photo", [](QWidget* p) { return std::make_unique<CTGetImageDialog>(CTGetImageDialog::Mode::Front, CTGetImageDialog::Sources {}, p); } },
        { "rotate", [&](QWidget* p) { return std::make_unique<CTRotateDialog>(CRotateSlider::Tilt, noPhoto, p); } },
        { "open", [&](QWidget* p) { return std::make_unique<CPreviewOpenDlg>(choice, p); } },
        { "save video", [&](QWidget* p) { return std::make_unique<CSaveVideoDlg>(choice, p); } },
    };
    QWidget parent;
    parent.show();
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        std::unique_ptr<QDialog> dialog = d.make(&parent);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        for (QWidget* w : dialog->findChildren<QWidget*>())
            EXPECT_TRUE(w->toolTip().isEmpty()) << w->objectName().toStdString() << " keeps a system tip";
        ASSERT_NE(CDialogTips::Of(dialog.get()), nullptr);
    }
    // The photo dialog's source button shows its words in the skin's tip.
    CTGetImageDialog photo(CTGetImageDialog::Mode::Front, {}, &parent);
    photo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&photo));
    CToolTipWnd* tips = CDialogTips::Of(&photo);
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->TextFor(photo.Control(CTGetImageDialog::IdFile)), QStringLiteral("Load the photo from a file"));
    // Tips added after the dialog first showed move over when it shows again.
    photo.Control(CTGetImageDialog::IdFlip)->setToolTip(QStringLiteral("A later tip"));
    photo.hide();
    photo.show();
    EXPECT_TRUE(photo.Control(CTGetImageDialog::IdFlip)->toolTip().isEmpty());
}

TEST_F(DialogLook, PhotoDialogButtonsStandEightPixelsApart)
{
    CTGetImageDialog photo(CTGetImageDialog::Mode::Front, {}, nullptr);
    photo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&photo));
    const auto gap = [&](int a, int b, bool across) {
        const QRect first = photo.Control(a)->geometry(), second = photo.Control(b)->geometry();
        return across ? second.left() - first.right() - 1 : second.top() - first.bottom() - 1;
    };
    // The tools under the photo, side by side; the sources and the turns,
    // one under the other.
    EXPECT_EQ(gap(CTGetImageDialog::IdCrop, CTGetImageDialog::IdMagicWand, true), 8);
    EXPECT_EQ(gap(CTGetImageDialog::IdMagicWand, CTGetImageDialog::IdMask, true), 8);
    EXPECT_EQ(gap(CTGetImageDialog::IdFile, CTGetImageDialog::IdTwain, false), 8);
    EXPECT_EQ(gap(CTGetImageDialog::IdFlip, CTGetImageDialog::IdZRotate, false), 8);
    EXPECT_EQ(gap(CTGetImageDialog::IdYRotate, CTGetImageDialog::IdReset, false), 8);
    EXPECT_EQ(gap(CTGetImageDialog::IdOk, CTGetImageDialog::IdCancel, true), 8);
}

TEST_F(DialogLook, VideoDialogShowsEveryNameWholeAndTheQualityArrows)
{
    CSaveVideoDlg dialog(Choice());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ExpectLabelsWhole(&dialog);

    // Every compressor's name fits the box's text field.
    QComboBox* compressor = dialog.Compressor();
    QStyleOptionComboBox option;
    option.initFrom(compressor);
    option.editable = false;
    const QRect field = compressor->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, compressor);
    ASSERT_GT(compressor->count(), 1);
    for (int i = 0; i < compressor->count(); ++i)
        EXPECT_LE(compressor->fontMetrics().horizontalAdvance(compressor->itemText(i)), field.width())
            << compressor->itemText(i).toStdString();

    // The quality box has its two arrows, drawn in the text colour.
    QSpinBox* quality = dialog.Quality();
    quality->setEnabled(true);
    quality->setValue(50);
    QStyleOptionSpinBox spin;
    spin.initFrom(quality);
    spin.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    spin.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = quality->style()->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp, quality);
    const QRect down = quality->style()->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxDown, quality);
    ASSERT_FALSE(up.isEmpty());
    ASSERT_FALSE(down.isEmpty());
    const QImage face = quality->grab().toImage().scaled(quality->size());
    EXPECT_GE(LightPixels(face, up), 4) << "an up arrow";
    EXPECT_GE(LightPixels(face, down), 4) << "a down arrow";
}

TEST_F(DialogLook, FileDialogsWearOurIconsAndShowNamesWhole)
{
    // A folder with one long name in it.
    const QString folder = QString::fromStdString(skintest::ScratchDir()) + QStringLiteral("/names");
    QDir().mkpath(folder);
    const QString longName = QStringLiteral("my head with the rounder chin, second try.vtp");
    {
        QFile file(folder + QLatin1Char('/') + longName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CFileChoice choice = Choice();
    choice.directory = folder;
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        std::unique_ptr<QFileDialog> dialog;
        if (kind == 0)
            dialog = std::make_unique<CPreviewOpenDlg>(choice);
        else if (kind == 1)
            dialog = std::make_unique<CPreviewSaveDlg>(choice);
        else
            dialog = std::make_unique<CSaveVideoDlg>(choice);
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        ExpectLabelsWhole(dialog.get());
        for (const char* name : { "backButton", "forwardButton", "toParentButton", "newFolderButton", "listModeButton", "detailModeButton" }) {
            auto* button = dialog->findChild<QToolButton*>(QLatin1String(name));
            ASSERT_TRUE(button) << name;
            const QImage icon = button->icon().pixmap(CDialogIcons::kIconSize).toImage();
            EXPECT_TRUE(InOurInk(icon)) << name << ": our icon, drawn in the text colour";
            EXPECT_EQ(button->iconSize(), QSize(CDialogIcons::kIconSize, CDialogIcons::kIconSize)) << name;
        }
        // The file's name shows whole in the list.
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(list);
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }, 5000));
        const int needed = list->fontMetrics().horizontalAdvance(longName) + list->iconSize().width() + 16;
        EXPECT_GE(list->header()->sectionSize(0), needed);
        // The list's scroll bars are ours too: dark, no light desktop track.
        for (QScrollBar* bar : { list->horizontalScrollBar(), list->verticalScrollBar() }) {
            bar->resize(std::max(bar->width(), 120), std::max(bar->height(), 10));
            const QImage look = bar->grab().toImage();
            int lightest = 0;
            for (int y = 0; y < look.height(); ++y)
                for (int x = 0; x < look.width(); ++x)
                    lightest = std::max(lightest, qGray(look.pixel(x, y)));
            EXPECT_LT(lightest, 0x80) << (bar->orientation() == Qt::Horizontal ? "horizontal" : "vertical");
        }
    }
}

} // namespace
