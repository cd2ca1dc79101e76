#include "saver/CSaverCommandLine.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// A whole decimal number (base 10) or, with base 0, also 0x hexadecimal;
// 0 for anything else (0 means "no window").
uint64_t ParseHandle(const std::string& text, int base)
{
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    if (start == text.size() || text[start] == '-' || text[start] == '+')
        return 0;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str() + start, &end, base);
    if (errno != 0 || end == text.c_str() + start || *end != '\0')
        return 0;
    return value;
}

bool IsMode(const std::string& mode, char letter)
{
    return mode.size() == 1 && std::tolower(static_cast<unsigned char>(mode[0])) == letter;
}

} // namespace

CSaverCommandLine CSaverCommandLine::Parse(const std::vector<std::string>& args,
                                           const std::string& xscreensaverWindow)
{
    CSaverCommandLine result;
    // XScreenSaver's options come first: "-root" would otherwise read as
    // the unknown mode "r".
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-root") {
            result.m_mode = Mode::Run;
        } else if (args[i] == "-window-id" && i + 1 < args.size()) {
            result.m_mode = Mode::Run;
            result.m_window = ParseHandle(args[i + 1], 0);
            result.m_embedded = result.m_window != 0;
            return result;
        }
    }
    if (result.m_mode == Mode::Run) {
        result.m_window = ParseHandle(xscreensaverWindow, 0);
        result.m_embedded = result.m_window != 0;
        return result;
    }

    if (args.empty())
        return result;
    std::string mode = args[0].substr(0, 2);
    if (!mode.empty() && (mode[0] == '-' || mode[0] == '/'))
        mode.erase(0, 1);
    if (IsMode(mode, 'a'))
        result.m_mode = Mode::ChangePassword;
    else if (IsMode(mode, 'p'))
        result.m_mode = Mode::Preview;
    else if (IsMode(mode, 's'))
        result.m_mode = Mode::Run;

    if (args.size() >= 2) {
        result.m_window = ParseHandle(args[1], 10);
    } else {
        const size_t colon = args[0].find(':');
        if (colon != std::string::npos)
            result.m_window = ParseHandle(args[0].substr(colon + 1), 10);
    }
    if (result.m_mode == Mode::Run) {
        if (const uint64_t window = ParseHandle(xscreensaverWindow, 0)) {
            result.m_window = window;
            result.m_embedded = true;
        }
    }
    return result;
}
