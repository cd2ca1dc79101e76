// SPDX-License-Identifier: GPL-3.0-or-later
// VultoraSaver: the screen saver program. See CScreenSaverApp for the modes
// and CSaverCommandLine for the arguments.

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

#include "base/CFileFailure.h"
#include "base/CInputFile.h"
#include "base/Licence.h"
#include "platform/CDisplayCheck.h"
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
    // It is looked at as every input is (a regular file within the size a
    // project may have; a pipe or a device is refused at once, never waited
    // on), and the status is that route's result (15 cannot be opened ...).
    if (!commandLine.GetProject().empty()) {
        CFileFailure::Clear();
        if (const int result = CInputFile::Check(commandLine.GetProject(), CInputFile::kProjectLimit)) {
            std::fprintf(stderr, "VultoraSaver: cannot play the project: %s\n", CFileFailure::Last().Text().c_str());
            return result;
        }
    }
    // Changing the password needs no windows at all.
    if (commandLine.GetMode() == CSaverCommandLine::Mode::ChangePassword)
        return 0;
    // Its connection stays open until Qt has its own.
    CDisplayCheck display;
    if (!display.Available()) {
        std::fprintf(stderr, "VultoraSaver: %s\n", CDisplayCheck::Message());
        return 1;
    }
    QApplication app(argc, argv);
    display.Close();
    QApplication::setOrganizationName(QString::fromUtf8(CProfile::CompanyKey));
    QApplication::setApplicationName(QString::fromUtf8(CProfile::ScreenSaverTitle));
    CScreenSaverApp saver(commandLine);
    return saver.Run();
}
