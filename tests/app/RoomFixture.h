// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window on the program's own container with a head in the
// project, shown and active, for the keyboard and accessibility tests of
// the rooms.

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <memory>
#include <string>

#include "app/shell/CAppAccessible.h"
#include "app/settings/CAppSettings.h"
#include "app/room/CCameraState.h"
#include "app/shell/CVTMainWnd.h"
#include "app/room/CVTRoom.h"
#include "app/room/CZiruruzValues.h"
#include "container/CXRFile.h"
#include "platform/CProfile.h"
#include "project/C3DEffectArray.h"
#include "render/qt/C3DWindow.h"
#include "skin/CScriptedPrompts.h"
#include "tests/app/AppTestUtil.h"
#include "tests/video/VideoTestHead.h"

namespace apptest {

// Fixture that gives each test a fresh main window on the program's container, with the Head room
// up, shown and active; SetUp's steps run in order because later ones read what earlier ones
// prepared.
class RoomFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // The profile location is redirected before anything asks for its path, so the remove
        // below and every profile write go to this test's scratch directory.
        setenv("XDG_CONFIG_HOME", Scratch("config").c_str(), 1);
        QFile::remove(CProfile::FilePath(CProfile::ApplicationTitle));
        CAppAccessible::Install();
        auto file = std::make_unique<CXRFile>();
        ASSERT_EQ(file->Open(VT_BINARY_DIR "/app/VTPlus.xrf"), CXRFile::Ok) << "the program's container";
        std::string why;
        ASSERT_TRUE(m_head.Build(why)) << why;
        // The strip starts empty, so keyframe counts and the first free slot in the tests start
        // from nothing stored.
        m_head.project.GetEffectArray().ClearAll();
        m_prompts = new CScriptedPrompts;
        // Ownership passes to the prompt registry while m_prompts keeps a plain pointer for the
        // test; the prompts that were installed before come back in TearDown.
        m_previous = CUiPrompts::Install(std::unique_ptr<CUiPrompts>(m_prompts));
        // Video, sound and the help prompt are switched off in the settings before the window,
        // which keeps a pointer to them, is made.
        m_settings.gui.playVideo = 0;
        m_settings.gui.playSound = 0;
        m_settings.gui.showHelpHelpDlg = 0;
        // These shared states outlive each test, so they are reset here: the arrow key tests count
        // camera steps from zero.
        CZiruruzValues::Shared().InitialiseOnce();
        CZiruruzValues::Shared().ResetEffects();
        CCameraState::Shared().Reset();
        // The window takes the container and keeps pointers to the project and the settings, both
        // members that outlive m_wnd.
        m_wnd = std::make_unique<CVTMainWnd>(std::move(file), &m_head.project, &m_settings);
        ASSERT_TRUE(m_wnd->SwitchRoom("HeadRoom"));
        m_wnd->Room()->ShowProject();
        m_wnd->show();
        m_wnd->activateWindow();
        // Key clicks go to the focus widget, so the window must be active before a test sends any.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_wnd.get()));
    }
    void TearDown() override
    {
        // The window goes first, while the prompts it may use are still installed; after the next
        // line m_prompts no longer points at a live object.
        m_wnd.reset();
        CUiPrompts::Install(std::move(m_previous));
    }

    // Makes the room again, so it decides its tools from the head it finds.
    void Enter(const char* room)
    {
        ASSERT_TRUE(m_wnd->SwitchRoom(room));
        // A fatal assertion in a void helper only leaves the helper, so callers wrap Enter in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(m_wnd->Room() && !m_wnd->Room()->IsPlainFrame());
    }
    QWidget* Focus() const { return m_wnd->focusWidget(); }

    VideoTestHead m_head;
    CScriptedPrompts* m_prompts = nullptr;
    std::unique_ptr<CUiPrompts> m_previous;
    CAppSettings m_settings;
    std::unique_ptr<CVTMainWnd> m_wnd;
};

} // namespace apptest
