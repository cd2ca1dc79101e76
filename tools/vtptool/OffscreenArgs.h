// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a command needs to make a Qt application without a display: the
// off-screen platform (unless one is set) and an argument list that lives
// as long as the application.
//   OffscreenArgs qtArgs;
//   QGuiApplication app(qtArgs.argc, qtArgs.argv);

#include <QtGlobal>

struct OffscreenArgs {
    int argc = 1;
    char name[8] = "vtptool";
    char* argv[2] = { name, nullptr };

    OffscreenArgs()
    {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};
