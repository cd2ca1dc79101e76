// SPDX-License-Identifier: GPL-3.0-or-later
// The Head room's tests need an application object for their windows.

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>

#include "tests/headroom/HeadRoomTestUtil.h"

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(headtest::ScratchDir(), ignored);
    return result;
}
