// VTPlus: the program. CVTPlusApp does the start-up, the main window the rest.

#include <QApplication>
#include <QIcon>

#include "app/CVTPlusApp.h"
#include "platform/CProfile.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromUtf8(CProfile::CompanyKey));
    QApplication::setApplicationName(QString::fromUtf8(CProfile::ApplicationTitle));
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::setWindowIcon(QIcon(QApplication::applicationDirPath() + QStringLiteral("/vtplus.svg")));
    CVTPlusApp vtplus;
    return vtplus.Run(QApplication::arguments().mid(1));
}
