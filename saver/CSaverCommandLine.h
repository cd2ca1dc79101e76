// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saver's command line. Two conventions are understood:
// - the classic one: the first argument gives the mode by its first two
//   characters, a leading '-' or '/' skipped, compared without regard to
//   case with "a" (change password), "p" (preview) and "s" (run); no
//   argument or anything else opens the settings. The window handle is the
//   second argument as a decimal number, or, with one argument only, the
//   number after a ':' in it ("/c:1234"); otherwise none (the desktop).
// - XScreenSaver's: "-root" runs full-screen, "-window-id ID" (decimal or
//   0x hexadecimal) runs inside that X window. When running, the window in
//   $XSCREENSAVER_WINDOW is used the same way, so the saver draws where
//   XScreenSaver wants it.
// Before either: "--help" (or "-h") and "--version" ask for those texts,
// "--project FILE" (or "--project=FILE") plays FILE instead of the
// configured project and runs the saver unless the rest asks for another
// mode; any other word starting with "--" is a usage error.

#include <cstdint>
#include <string>
#include <vector>

class CSaverCommandLine {
public:
    enum class Mode { Settings, ChangePassword, Preview, Run, Help, Version, BadUsage };

    // args without the program name; xscreensaverWindow is the value of
    // $XSCREENSAVER_WINDOW (empty when unset).
    static CSaverCommandLine Parse(const std::vector<std::string>& args,
                                   const std::string& xscreensaverWindow = std::string());

    Mode GetMode() const { return m_mode; }
    // The window handle of the command line; 0 when none was given.
    uint64_t GetWindow() const { return m_window; }
    // Run inside GetWindow() instead of a full-screen window of our own.
    bool IsEmbedded() const { return m_embedded; }
    // The project of --project; empty when the configured one plays.
    const std::string& GetProject() const { return m_project; }
    // What was wrong with the command line (Mode::BadUsage).
    const std::string& GetError() const { return m_error; }

    // What --help prints.
    static const char* HelpText();

private:
    Mode m_mode = Mode::Settings;
    uint64_t m_window = 0;
    bool m_embedded = false;
    std::string m_project;
    std::string m_error;
};
