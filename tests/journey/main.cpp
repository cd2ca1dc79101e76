// SPDX-License-Identifier: GPL-3.0-or-later
// The journey runs in a display of its own (xvfb-run), with a profile, data
// and runtime folder of its own under the build tree, made empty first.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell/CVTPlusApp.h"
#include "tests/journey/IsolatedRun.h"
#include "tests/journey/JourneyPaths.h"

int main(int argc, char** argv)
{
    journey::IsolateRun(journey::RunDir().toStdString(), journey::ShotDir().toStdString());
    setenv("VTPLUS_ERRORLOG", "1", 1);

    QApplication app(argc, argv);
    CVTPlusApp::SetUpApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
