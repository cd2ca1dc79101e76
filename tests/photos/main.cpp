// The photo tests need an application object for their dialogs and for
// the event loop that waits on helper processes.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    // Test discovery runs the program without the tests' environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A profile of this process's own: the dialogs and the scanner choice
    // write settings and read them back, while ctest runs the other tests of
    // this program beside it in processes of their own.
    const std::string config = std::string(VT_TEST_SCRATCH_DIR) + "/photos_config_" + std::to_string(::getpid());
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
    return result;
}
