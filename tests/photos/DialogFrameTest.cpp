// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs built on plain Qt widgets wear the skinned dialogs' frame:
// no system title bar, the window clipped to the rounded outline, the
// title in the title bar (following the window title), moved by dragging
// the title bar, and Escape cancels them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

#include "app/look/CDialogFrame.h"
#include "app/photos/CFrameCaptureDlg.h"
#include "app/files/CPreviewOpenDlg.h"
#include "app/files/CPreviewSaveDlg.h"
#include "app/files/CSaveVideoDlg.h"
#include "app/photos/CScannerChooser.h"
#include "app/photos/CTGetImageDialog.h"
#include "app/photos/CTRotateDialog.h"
#include "image/CKXDib.h"
#include "platform/CProfile.h"
#include "skin/CScriptedPrompts.h"
#include "skin/CTBackWnd.h"
#include "skin/CTRootWnd.h"
#include "tests/skin/SkinTestUtil.h"

TEST(DialogFrame, EveryQtBuiltDialogIsFramedClippedMovedAndCancelled)
{
    auto prompts = CUiPrompts::Install(std::make_unique<CScriptedPrompts>());
    const CCaptureDevice camera{"lavfi", "testsrc=size=640x480:rate=25", "test source"};
    const std::vector<CSaneDevice> scanners = {{"test:0", "Noname", "frontend-tester", "virtual device"}};
    CFileChoice choice;
    choice.directory = QDir::tempPath();
    choice.filters = QStringList{"Pictures (*.png)"};
    const CKXDib noPhoto;
    using Make = std::function<std::unique_ptr<QDialog>(QWidget*)>;
    const struct {
        const char* name;
        Make make;
    } dialogs[] = {
        {"photo", [](QWidget* p) { return std::make_unique<CTGetImageDialog>(CTGetImageDialog::Mode::Side, CTGetImageDialog::Sources{}, p); }},
        {"rotate", [&](QWidget* p) { return std::make_unique<CTRotateDialog>(CRotateSlider::Warp, noPhoto, p); }},
        {"scanner", [&](QWidget* p) { return std::make_unique<CScannerChooser>(scanners, p); }},
        {"capture", [&](QWidget* p) { return std::make_unique<CFrameCaptureDlg>(&camera, p); }},
        {"open", [&](QWidget* p) { return std::make_unique<CPreviewOpenDlg>(choice, p); }},
        {"save picture", [&](QWidget* p) { return std::make_unique<CPreviewSaveDlg>(choice, p); }},
        {"save video", [&](QWidget* p) { return std::make_unique<CSaveVideoDlg>(choice, p); }},
    };
    QWidget parent;
    parent.show();
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        std::unique_ptr<QDialog> dialog = d.make(&parent);
        EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
        // A caption given after the dialog is made (as the rooms do) is
        // the one in the title bar.
        dialog->setWindowTitle(QStringLiteral("Caption %1").arg(d.name));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        const CDialogFrame* frame = CDialogFrame::Of(dialog.get());
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->Title()->text(), dialog->windowTitle());
        EXPECT_TRUE(frame->Title()->isVisible());
        EXPECT_LT(frame->Title()->geometry().bottom(), CDialogFrame::kTitleHeight);
        // Nothing of the dialog's own sits in the title bar.
        for (QWidget* w : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w != frame && w->isVisible() && !w->isWindow()) {
                EXPECT_GE(w->y(), CDialogFrame::kTitleHeight) << w->metaObject()->className();
            }
        }

        // Clipped to the rounded outline; the corners show nothing.
        const QSize size = dialog->size();
        const QRegion mask = dialog->mask();
        for (QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                              QPoint(size.width() - 1, size.height() - 1), QPoint(2, 2)})
            EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
        for (QPoint inside : {QPoint(CDialogFrame::kRadius, 0), QPoint(0, CDialogFrame::kRadius),
                              QPoint(size.width() / 2, size.height() / 2), QPoint(size.width() - 4, size.height() - 4 - 8)})
            EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();

        // Dragging the title bar moves the dialog.
        const QPoint before = dialog->pos(), grip(size.width() / 2, 10);
        QWidget* bar = dialog->childAt(grip);
        ASSERT_EQ(bar, frame);
        QTest::mousePress(bar, Qt::LeftButton, {}, grip);
        QTest::mouseMove(bar, grip + QPoint(-30, 20));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(-30, 20));
        EXPECT_EQ(dialog->pos(), before + QPoint(-30, 20));

        // Escape where the keyboard focus is cancels the dialog.
        QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    CUiPrompts::Install(std::move(prompts));
}

// Opening plays the skinned dialogs' opening sound, once, from the
// container of the skinned window the dialog sits over (through another
// framed dialog too); over plain windows there is no container to play from.
TEST(DialogFrame, OpeningSoundComesFromTheSkinnedWindowBeneath)
{
    CXRFile file;
    skintest::WriteSolidPng("frame_room.png", 40, 30, qRgba(40, 80, 120, 255));
    ASSERT_TRUE(skintest::Compile("dialog_frame",
                                  "dib RoomBg stored file=frame_room.png\n"
                                  "wnd Room stored rect=0,0,1,1 images=RoomBg\n",
                                  file));
    CProfile().WriteProfileInt("GUI", "PlaySound", 1);
    skintest::RecordingPlayer sounds;
    CTRootWnd root;
    CTBackWnd room;
    ASSERT_EQ(room.Create(&file, "Room", CTWnd::kVisible, &root), CTWnd::kOk);
    CTGetImageDialog photo(CTGetImageDialog::Mode::Front, {}, &room);
    photo.show();
    CTRotateDialog rotate(CRotateSlider::Tilt, CKXDib(), &photo);
    rotate.show();
    rotate.hide();
    rotate.show();
    EXPECT_EQ(sounds.log, "play WAV_DLG_OPEN;play WAV_DLG_OPEN;");

    sounds.log.clear();
    QWidget plain;
    CScannerChooser chooser({}, &plain);
    chooser.show();
    EXPECT_EQ(sounds.log, "");
}
