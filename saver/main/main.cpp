// SPDX-License-Identifier: GPL-3.0-or-later
// VultoraSaver: the screen saver program. See CScreenSaverApp for the modes
// and CSaverCommandLine for the arguments.

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/Licence.h"
#include "platform/CProfile.h"
#include "saver/CSaverCommandLine.h"
#include "saver/CScreenSaverApp.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const CSaverCommandLine commandLine = CSaverCommandLine::Parse(args, qEnvironmentVariable("XSCREENSAVER_WINDOW").toStdString());
    switch (commandLine.GetMode()) {
    case CSaverCommandLine::Mode::Help:
        std::fputs(CSaverCommandLine::HelpText(), stdout);
        return 0;
    case CSaverCommandLine::Mode::Version:
        std::printf("VultoraSaver 0.1.0\n%s\n", kLicenceLine);
        return 0;
    case CSaverCommandLine::Mode::BadUsage:
        std::fprintf(stderr, "VultoraSaver: %s (see VultoraSaver --help)\n", commandLine.GetError().c_str());
        return 64;
    default:
        break;
    }
    // A project asked for by name is checked before any window covers the
    // screen, so a wrong name is said where the user typed it.
    if (!commandLine.GetProject().empty()) {
        if (FILE* file = std::fopen(commandLine.GetProject().c_str(), "rb")) {
            std::fclose(file);
        } else {
            std::fprintf(stderr, "VultoraSaver: cannot play the project: %s: %s\n", commandLine.GetProject().c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    // Changing the password needs no windows at all.
    if (commandLine.GetMode() == CSaverCommandLine::Mode::ChangePassword)
        return 0;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromUtf8(CProfile::CompanyKey));
    QApplication::setApplicationName(QString::fromUtf8(CProfile::ScreenSaverTitle));
    CScreenSaverApp saver(commandLine);
    return saver.Run();
}
