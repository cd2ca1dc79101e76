// VultoraSaver: the screen saver program. See CScreenSaverApp for the modes
// and CSaverCommandLine for the arguments.

#include <QApplication>

#include <string>
#include <vector>

#include "platform/CProfile.h"
#include "saver/CSaverCommandLine.h"
#include "saver/CScreenSaverApp.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const CSaverCommandLine commandLine = CSaverCommandLine::Parse(args, qEnvironmentVariable("XSCREENSAVER_WINDOW").toStdString());
    // Changing the password needs no windows at all.
    if (commandLine.GetMode() == CSaverCommandLine::Mode::ChangePassword)
        return 0;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromUtf8(CProfile::CompanyKey));
    QApplication::setApplicationName(QString::fromUtf8(CProfile::ScreenSaverTitle));
    CScreenSaverApp saver(commandLine);
    return saver.Run();
}
