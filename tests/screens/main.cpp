// SPDX-License-Identifier: GPL-3.0-or-later
// The screenshots run in a display of their own (xvfb-run) with a profile,
// data and runtime folder of their own under the build tree, made empty
// first; QT_SCALE_FACTOR says the scale they are taken at.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell/CVTPlusApp.h"
#include "tests/journey/IsolatedRun.h"
#include "tests/screens/ScreenPaths.h"

int main(int argc, char** argv)
{
    const std::filesystem::path run = screens::RunDir().toStdString();
    journey::IsolateRun(run, screens::ShotDir().toStdString());
    std::filesystem::create_directories(run / "config/Quovix Systems");
    setenv("VTPLUS_NO_FILE_TYPE", "1", 1);

    // No transition clips between the rooms: the pictures are of the rooms.
    if (std::FILE* ini = std::fopen((run / "config/Quovix Systems/Quovix Vultora.ini").c_str(), "w")) {
        std::fputs("[GUI]\nPlayVideo=0\n", ini);
        std::fclose(ini);
    }
    QApplication app(argc, argv);
    CVTPlusApp::SetUpApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
