// SPDX-License-Identifier: GPL-3.0-or-later
// CSaverCommandLine: the classic modes and handles, and XScreenSaver's
// options and window variable.

#include <gtest/gtest.h>

#include "saver/CSaverCommandLine.h"

namespace {

using Mode = CSaverCommandLine::Mode;

// Each row gives the arguments after the program name, the value of the window variable, and the
// expected mode, window handle (0 for none) and embedded flag. A row's handle comes either from
// the classic arguments as a decimal number, or from "-window-id" or the variable, which also take
// hexadecimal. Embedded is true only in rows whose handle came from "-window-id" or the variable.
TEST(SaverCommandLine, ModesWindowsAndXScreenSaverOptions)
{
    const struct {
        std::vector<std::string> args;
        std::string env;  // $XSCREENSAVER_WINDOW
        Mode mode;
        // Expected handle; 0 stands for no handle, which is also what a malformed one gives.
        uint64_t window;
        // True only when the window came from "-window-id" or the variable; a handle given with
        // "/p" or "/a" is never embedded.
        bool embedded;
    } cases[] = {
        { {}, "", Mode::Settings, 0, false },
        { { "/s" }, "", Mode::Run, 0, false },
        { { "-s" }, "", Mode::Run, 0, false },
        { { "s" }, "", Mode::Run, 0, false },
        { { "/S" }, "", Mode::Run, 0, false },
        { { "/p", "5678" }, "", Mode::Preview, 5678, false },
        { { "-P", "5678" }, "", Mode::Preview, 5678, false },
        { { "/c:1234" }, "", Mode::Settings, 1234, false },
        { { "/c" }, "", Mode::Settings, 0, false },
        { { "c" }, "", Mode::Settings, 0, false },
        { { "/a", "77" }, "", Mode::ChangePassword, 77, false },
        { { "a" }, "", Mode::ChangePassword, 0, false },
        // Only the first two characters count: "/save" is "/s", "sx" is no mode.
        { { "/save" }, "", Mode::Run, 0, false },
        { { "sx" }, "", Mode::Settings, 0, false },
        { { "" }, "", Mode::Settings, 0, false },
        // A handle that is not a whole decimal number is no handle.
        { { "/p", "56x" }, "", Mode::Preview, 0, false },
        { { "/p", "-5" }, "", Mode::Preview, 0, false },
        { { "/p", "0x10" }, "", Mode::Preview, 0, false },
        { { "/c:" }, "", Mode::Settings, 0, false },
        // XScreenSaver.
        { { "-root" }, "", Mode::Run, 0, false },
        { { "-root" }, "0x2a00007", Mode::Run, 0x2a00007, true },
        { { "-window-id", "0x1c00003" }, "", Mode::Run, 0x1c00003, true },
        { { "-window-id", "12345" }, "0x99", Mode::Run, 12345, true },
        { { "-window-id", "junk" }, "", Mode::Run, 0, false },
        { { "/s" }, "0x400001", Mode::Run, 0x400001, true },
        // The variable only matters when running.
        { {}, "0x400001", Mode::Settings, 0, false },
        { { "/p", "5678" }, "0x400001", Mode::Preview, 5678, false },
        { { "-root" }, "nonsense", Mode::Run, 0, false },
    };
    // The rows also show which source wins: "-window-id 12345" with the variable set to 0x99 gives
    // 12345, so the option comes before the variable.
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += "[" + a + "]";
        // Each argument is bracketed, so an empty argument shows as "[]" and the row {""} can be
        // told apart from the row {} in a failure message.
        SCOPED_TRACE(shown + " env " + c.env);
        // The vector holds no program name: an empty vector parses as Settings, and "/s" as the
        // first element already gives Run.
        const CSaverCommandLine cl = CSaverCommandLine::Parse(c.args, c.env);
        EXPECT_EQ(cl.GetMode(), c.mode);
        EXPECT_EQ(cl.GetWindow(), c.window);
        EXPECT_EQ(cl.IsEmbedded(), c.embedded);
    }
}

// A help word wins over a mode given before it ("/s --help" gives Help). "--project" sets Run only
// when no mode is named; otherwise the named mode stays and only the project is taken. A
// "--project" without a value is BadUsage.
TEST(SaverCommandLine, HelpVersionAndAProjectToPlay)
{
    const struct {
        std::vector<std::string> args;
        Mode mode;
        std::string project;
        uint64_t window;
    } cases[] = {
        { { "--help" }, Mode::Help, "", 0 },
        { { "-h" }, Mode::Help, "", 0 },
        { { "/s", "--help" }, Mode::Help, "", 0 },
        { { "--version" }, Mode::Version, "", 0 },
        // A project alone runs the saver; with a mode it goes with the mode.
        { { "--project", "me.vtp" }, Mode::Run, "me.vtp", 0 },
        { { "--project=my head.vtp" }, Mode::Run, "my head.vtp", 0 },
        { { "-root", "--project", "me.vtp" }, Mode::Run, "me.vtp", 0 },
        { { "--project", "me.vtp", "-window-id", "0x1c00003" }, Mode::Run, "me.vtp", 0x1c00003 },
        { { "--project", "me.vtp", "/p", "5678" }, Mode::Preview, "me.vtp", 5678 },
        { { "--project", "me.vtp", "/c" }, Mode::Settings, "me.vtp", 0 },
        // Long words of neither convention are mistakes, not the settings.
        { { "--project" }, Mode::BadUsage, "", 0 },
        { { "--project=" }, Mode::BadUsage, "", 0 },
        { { "--frobnicate" }, Mode::BadUsage, "", 0 },
        { { "--" }, Mode::BadUsage, "", 0 },
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const CSaverCommandLine cl = CSaverCommandLine::Parse(c.args, "");
        EXPECT_EQ(cl.GetMode(), c.mode);
        EXPECT_EQ(cl.GetProject(), c.project);
        EXPECT_EQ(cl.GetWindow(), c.window);
        // An error text is present exactly for BadUsage, so Help and Version carry none.
        EXPECT_EQ(cl.GetError().empty(), c.mode != Mode::BadUsage);
    }
    const std::string help = CSaverCommandLine::HelpText();
    // rfind with position 0 only matches at the start, so this checks that the help text begins
    // with the usage line.
    EXPECT_EQ(help.rfind("usage: VultoraSaver", 0), 0u);
    EXPECT_NE(help.find("--project FILE"), std::string::npos);
}

} // namespace
