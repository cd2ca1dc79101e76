// SPDX-License-Identifier: GPL-3.0-or-later
#include "saver/CSaverCommandLine.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// A whole decimal number (base 10) or, with base 0, also 0x hexadecimal;
// 0 for anything else (0 means "no window").
uint64_t ParseHandle(const std::string& text, int base)
{
    // Leading white space is skipped, so " 42" still reads as 42, but trailing white space fails
    // the end check below.
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    // strtoull would accept a sign and wrap a negative number to a huge value, so any sign gives 0
    // before parsing.
    if (start == text.size() || text[start] == '-' || text[start] == '+')
        return 0;
    // errno is cleared so that an out-of-range value (ERANGE) can be told apart from a leftover
    // error.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str() + start, &end, base);
    // The whole rest must be a number: with base 10, "0x1a" stops at 'x' and gives 0; with base 0
    // it gives 26.
    if (errno != 0 || end == text.c_str() + start || *end != '\0')
        return 0;
    return value;
}

bool IsMode(const std::string& mode, char letter)
{
    // Only a one-character mode matches, in either case; the letter passed in must be lower case.
    return mode.size() == 1 && std::tolower(static_cast<unsigned char>(mode[0])) == letter;
}

} // namespace

const char* CSaverCommandLine::HelpText()
{
    return "usage: VultoraSaver [--project FILE] [MODE [WINDOW]]\n"
           "       VultoraSaver [--project FILE] -root | -window-id ID\n"
           "\n"
           "Play a head project's keyframe animation as a screen saver.\n"
           "\n"
           "Modes (only the first letter counts; '/' or '-' before it may be left out):\n"
           "  (none), c       open the settings dialog\n"
           "  s               run full-screen (inside $XSCREENSAVER_WINDOW when set)\n"
           "  p WINDOW        show the preview inside the X window WINDOW (decimal)\n"
           "  a               change the password (nothing to do on Linux)\n"
           "\n"
           "Options:\n"
           "  --project FILE  play FILE (a .vtp project) instead of the configured one;\n"
           "                  runs the saver when no mode is given\n"
           "  -root           run full-screen (XScreenSaver)\n"
           "  -window-id ID   run inside the X window ID, decimal or 0x hexadecimal\n"
           "  -h, --help      print this help and exit\n"
           "  --version       print the version and exit\n"
           "\n"
           "Example:\n"
           "  VultoraSaver --project ~/heads/me.vtp\n"
           "\n"
           "Exit status:\n"
           "  0 ended normally (or another copy runs); 1 the window to draw into or the\n"
           "  project cannot be used; 64 wrong usage.\n";
}

CSaverCommandLine CSaverCommandLine::Parse(const std::vector<std::string>& all,
                                           const std::string& xscreensaverWindow)
{
    CSaverCommandLine result;
    // Our own long options first; what remains follows the two conventions.
    std::vector<std::string> args;
    bool projectGiven = false;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& a = all[i];
        if (a == "--help" || a == "-h") {
            result.m_mode = Mode::Help;
            return result;
        }
        if (a == "--version") {
            result.m_mode = Mode::Version;
            return result;
        }
        // Takes both "--project FILE" and "--project=FILE"; "--project" is 9 characters, so a
        // longer word carries the file after the '=' at index 10.
        if (a == "--project" || a.rfind("--project=", 0) == 0) {
            const bool inWord = a.size() > 9;
            if (!inWord && i + 1 >= all.size()) {
                result.m_mode = Mode::BadUsage;
                result.m_error = "--project needs a file";
                return result;
            }
            // The separate form consumes the next argument, so the loop skips it; "--project="
            // with nothing after it gives an empty name and is refused.
            result.m_project = inWord ? a.substr(10) : all[++i];
            if (result.m_project.empty()) {
                result.m_mode = Mode::BadUsage;
                result.m_error = "--project needs a file";
                return result;
            }
            projectGiven = true;
            continue;
        }
        // Only double-dash words are checked here; single-dash ones such as "-root" go on to the
        // mode and XScreenSaver parsing.
        if (a.rfind("--", 0) == 0) {
            result.m_mode = Mode::BadUsage;
            result.m_error = "unknown option '" + a + "'";
            return result;
        }
        args.push_back(a);
    }
    // A project with no mode runs the saver, as if "/s" had been given.
    if (projectGiven && args.empty())
        args.push_back("/s");
    // XScreenSaver's options come first: "-root" would otherwise read as
    // the unknown mode "r".
    for (size_t i = 0; i < args.size(); ++i) {
        // "-root" keeps scanning, so a later "-window-id ID" still sets the window and returns.
        if (args[i] == "-root") {
            result.m_mode = Mode::Run;
        } else if (args[i] == "-window-id" && i + 1 < args.size()) {
            result.m_mode = Mode::Run;
            result.m_window = ParseHandle(args[i + 1], 0);
            result.m_embedded = result.m_window != 0;
            return result;
        }
    }
    // Full-screen under "-root": the window comes from the XSCREENSAVER_WINDOW text, and is
    // embedded only when it reads as non-zero.
    if (result.m_mode == Mode::Run) {
        result.m_window = ParseHandle(xscreensaverWindow, 0);
        result.m_embedded = result.m_window != 0;
        return result;
    }

    if (args.empty())
        return result;
    // Only the first two characters count: "/p:1234" and "-p" both give "p", "/sx" gives "s", but
    // "sx" stays two letters and matches nothing, leaving the mode as it was.
    std::string mode = args[0].substr(0, 2);
    if (!mode.empty() && (mode[0] == '-' || mode[0] == '/'))
        mode.erase(0, 1);
    if (IsMode(mode, 'a'))
        result.m_mode = Mode::ChangePassword;
    else if (IsMode(mode, 'p'))
        result.m_mode = Mode::Preview;
    else if (IsMode(mode, 's'))
        result.m_mode = Mode::Run;

    // The window is a separate decimal argument, or else the part after a colon in the first one
    // ("/p:1234" gives 1234).
    if (args.size() >= 2) {
        result.m_window = ParseHandle(args[1], 10);
    } else {
        const size_t colon = args[0].find(':');
        if (colon != std::string::npos)
            result.m_window = ParseHandle(args[0].substr(colon + 1), 10);
    }
    // For a run, a non-zero XSCREENSAVER_WINDOW replaces any window given in the arguments and
    // marks the saver embedded.
    if (result.m_mode == Mode::Run) {
        if (const uint64_t window = ParseHandle(xscreensaverWindow, 0)) {
            result.m_window = window;
            result.m_embedded = true;
        }
    }
    return result;
}
