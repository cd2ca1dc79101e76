// SPDX-License-Identifier: GPL-3.0-or-later
// Hint drawing and cursors need a GUI application object for bitmaps and
// cursors.

#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv)
{
    // Test discovery runs the program without the tests' environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
