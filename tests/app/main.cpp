// SPDX-License-Identifier: GPL-3.0-or-later
// The program's tests need an application object for their windows.

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>

#include "tests/app/AppTestUtil.h"
#include "tests/media/ClipTestUtil.h"

int main(int argc, char** argv)
{
    // Test discovery runs the program without the tests' environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(apptest::ScratchDir(), ignored);
    std::filesystem::remove_all(cliptest::ScratchDir(), ignored);
    return result;
}
