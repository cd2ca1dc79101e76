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

#include "app/CVTPlusApp.h"
#include "tests/screens/ScreenPaths.h"

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const fs::path run = screens::RunDir().toStdString();
    std::error_code ignored;
    fs::remove_all(run, ignored);
    fs::remove_all(screens::ShotDir().toStdString(), ignored);
    for (const char* name : { "config/Quovix Systems", "data", "runtime", "cache", "out" })
        fs::create_directories(run / name);
    fs::permissions(run / "runtime", fs::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (run / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (run / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (run / "runtime").c_str(), 1);
    setenv("XDG_CACHE_HOME", (run / "cache").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    setenv("VTPLUS_NO_FILE_TYPE", "1", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("VTPLUS_CONTAINER");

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
