// SPDX-License-Identifier: GPL-3.0-or-later
// The skin tests need an application object for their widgets.

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>

#include "tests/skin/SkinTestUtil.h"

int main(int argc, char** argv)
{
    // Test discovery runs the program without the tests' environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The pictures and containers this process made.
    std::error_code ignored;
    std::filesystem::remove_all(skintest::ScratchDir(), ignored);
    return result;
}
