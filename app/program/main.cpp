// SPDX-License-Identifier: GPL-3.0-or-later
// VTPlus: the program. CVTPlusApp does the start-up, the main window the rest.

#include <cstdio>
#include <cstring>

#include <QApplication>

#include "app/shell/CVTPlusApp.h"
#include "base/Licence.h"
#include "platform/CDisplayCheck.h"

// --version and --help answer on the terminal, before any window or display.
static bool AnsweredOnTerminal(int argc, char** argv, int& exitCode)
{
    if (argc != 2)
        return false;
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("vtplus %s\n%s\n", VTPLUS_VERSION, kLicenceLine);
        exitCode = 0;
        return true;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        std::printf("usage: vtplus [FILE.vtp]\n\n"
                    "Makes a textured 3D head from two photos. FILE.vtp opens that project\n"
                    "(in the running program when one is open already).\n\n"
                    "  --help       show this text\n"
                    "  --version    print the version\n");
        exitCode = 0;
        return true;
    }
    return false;
}

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (AnsweredOnTerminal(argc, argv, exitCode))
        return exitCode;
    // Said in one line, before Qt would abort without one.
    if (!CDisplayCheck::Available()) {
        std::fprintf(stderr, "vtplus: %s\n", CDisplayCheck::Message());
        return 1;
    }
    // Large blocks from the heap until the start is over (the head painted).
    CVTPlusApp::SetLargeBlocksDuringStart(true);
    QApplication app(argc, argv);
    CVTPlusApp::SetUpApplication();
    CVTPlusApp vtplus;
    return vtplus.Run(QApplication::arguments().mid(1));
}
