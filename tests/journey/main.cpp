// SPDX-License-Identifier: GPL-3.0-or-later
// The journey runs in a display of its own (xvfb-run), with a profile, data
// and runtime folder of its own under the build tree, made empty first.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/CVTPlusApp.h"
#include "tests/journey/JourneyPaths.h"

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const fs::path run = journey::RunDir().toStdString();
    std::error_code ignored;
    fs::remove_all(run, ignored);
    fs::remove_all(journey::ShotDir().toStdString(), ignored);
    for (const char* name : { "config", "data", "runtime", "cache", "out" })
        fs::create_directories(run / name);
    fs::permissions(run / "runtime", fs::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (run / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (run / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (run / "runtime").c_str(), 1);
    setenv("XDG_CACHE_HOME", (run / "cache").c_str(), 1);
    // No secret service and no desktop: passwords stay in the session.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    setenv("VTPLUS_ERRORLOG", "1", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("VTPLUS_CONTAINER");

    QApplication app(argc, argv);
    CVTPlusApp::SetUpApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
