// SPDX-License-Identifier: GPL-3.0-or-later
// Scanning through SANE's "test" backend (a virtual scanner that comes with
// SANE), configured in a scratch directory so that /etc is never used. The
// scans run in the helper program, as they do in the program: a backend
// that hangs is killed there and cannot hang the test.
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "tests/image/DibTestUtil.h"
#include "image/CKXDib.h"
#include "image/ImageResult.h"
#include "image/qt/CBitmapLoader.h"
#include "base/CErrorLog.h"
#include "image/qt/CScanHelper.h"
#include "platform/CProfile.h"
#include "image/CSaneSource.h"

namespace {

class Scan : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("SANE_CONFIG_DIR");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        UseDevices(true);
    }
    void TearDown() override
    {
        if (m_hadOld)
            setenv("SANE_CONFIG_DIR", m_old.c_str(), 1);
        else
            unsetenv("SANE_CONFIG_DIR");
    }

    // A SANE configuration with the test backend (two virtual devices), or
    // with no backend at all. SANE looks the directory up once per process,
    // but reads the backend list again at every start, so one directory per
    // process (tests may run side by side) serves all its tests and only
    // its list changes.
    static void UseDevices(bool present)
    {
        const std::string dir = std::string(VT_TEST_SCRATCH_DIR) + "/sane_" + std::to_string(getpid());
        QDir().mkpath(QString::fromStdString(dir));
        std::ofstream(dir + "/dll.conf") << (present ? "test\n" : "");
        // The backend's own defaults as Debian ships them, when present.
        const QString conf = QString::fromStdString(dir + "/test.conf");
        if (!QFile::exists(conf))
            QFile::copy("/etc/sane.d/test.conf", conf);
        setenv("SANE_CONFIG_DIR", dir.c_str(), 1);
    }

    static CScanHelper Helper(int timeLimitMs = 60000)
    {
        CScanHelper helper;
        helper.SetProgram(QStringLiteral(VT_BINARY_DIR "/tools/vtptool"), {QStringLiteral("scan")});
        helper.SetTimeLimit(timeLimitMs);
        return helper;
    }

    static CKXDib Acquire(const CSaneSource::Settings& settings, int expected)
    {
        CScanHelper helper = Helper();
        CKXDib image;
        EXPECT_EQ(helper.Acquire("test:0", settings, image), expected) << helper.LastError().toStdString();
        return image;
    }

private:
    bool m_hadOld = false;
    std::string m_old;
};

bool HasColour(const CKXDib& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const uint32_t p = PixelAt(image, x, y);
            if (((p >> 16) & 0xff) != (p & 0xff) || ((p >> 8) & 0xff) != (p & 0xff))
                return true;
        }
    return false;
}

} // namespace

// 80 x 100 mm at 150 dpi, in colour; the same picture whether the device
// sends it in one pass or three, or with 16-bit samples.
TEST_F(Scan, AcquiresColourPicture)
{
    CSaneSource::Settings settings;
    settings.options = {{"test-picture", "Color pattern"}};
    const CKXDib picture = Acquire(settings, CScanHelper::Ok);
    ASSERT_EQ(picture.GetBitsPerPixel(), 32);
    EXPECT_EQ(picture.GetWidth(), 472);
    EXPECT_EQ(picture.GetHeight(), 590);
    EXPECT_TRUE(HasColour(picture));
    EXPECT_EQ(PixelAt(picture, 100, 100) >> 24, 255u);

    const std::vector<std::pair<std::string, std::string>> variants[] = {
        {{"three-pass", "yes"}},
        {{"read-limit", "yes"}, {"read-limit-size", "1000"}},
    };
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.front().first);
        settings.options = {{"test-picture", "Color pattern"}};
        settings.options.insert(settings.options.end(), variant.begin(), variant.end());
        const CKXDib again = Acquire(settings, CScanHelper::Ok);
        ASSERT_EQ(again.GetWidth(), picture.GetWidth());
        ASSERT_EQ(again.GetHeight(), picture.GetHeight());
        EXPECT_EQ(std::memcmp(again.GetBits(), picture.GetBits(), size_t(picture.GetImageSize())), 0);
    }

    // 16-bit samples (the backend draws another pattern at that depth).
    settings.options = {{"test-picture", "Color pattern"}, {"depth", "16"}};
    const CKXDib deep = Acquire(settings, CScanHelper::Ok);
    EXPECT_EQ(deep.GetWidth(), picture.GetWidth());
    EXPECT_EQ(deep.GetHeight(), picture.GetHeight());
    EXPECT_TRUE(HasColour(deep));

    // White in gray mode: every channel full.
    settings.options = {{"mode", "Gray"}, {"test-picture", "Solid white"}};
    const CKXDib white = Acquire(settings, CScanHelper::Ok);
    EXPECT_EQ(PixelAt(white, 0, 0), 0xffffffffu);
    EXPECT_EQ(PixelAt(white, 471, 589), 0xffffffffu);
}

// A jam, a cancel, an empty feeder or an unknown option is a clean failure
// that leaves the target as it was.
TEST_F(Scan, FailureStatusesAreCleanFailures)
{
    const std::vector<std::pair<std::string, std::string>> cases[] = {
        {{"read-return-value", "SANE_STATUS_JAMMED"}},
        {{"read-return-value", "SANE_STATUS_CANCELLED"}},
        {{"read-return-value", "SANE_STATUS_NO_DOCS"}},
        {{"read-return-value", "SANE_STATUS_IO_ERROR"}},
        {{"no-such-option", "1"}},
        {{"resolution", "many"}},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options.front().second);
        CSaneSource::Settings settings;
        settings.options = options;
        // The backend's reader thread can deadlock in its own cancel after
        // a failed scan; the helper is then stopped at the limit, which is
        // a failure too.
        CScanHelper helper = Helper(15000);
        CKXDib image(2, 2, 32);
        image.FillValue(0x01020304);
        const unsigned long logged = CErrorLog::Instance().Count();
        const int result = helper.Acquire("test:0", settings, image);
        EXPECT_TRUE(result == CScanHelper::Failed || result == CScanHelper::TimedOut) << result;
        EXPECT_FALSE(helper.LastError().isEmpty());
        EXPECT_GT(CErrorLog::Instance().Count(), logged);
        EXPECT_EQ(image.GetWidth(), 2);
        EXPECT_EQ(PixelAt(image, 1, 1), 0x01020304u);
    }
    CScanHelper helper = Helper();
    CKXDib image;
    EXPECT_EQ(helper.Acquire("nosuchbackend:0", {}, image), CScanHelper::Failed);
    helper.SetProgram(QStringLiteral("/nonexistent/vtptool"));
    EXPECT_EQ(helper.Acquire("test:0", {}, image), CScanHelper::NoHelper);
    EXPECT_EQ(image.GetWidth(), 0);
}

// A scanner that never finishes (the test backend pausing after every
// buffer of a large picture) is killed at the time limit, and a Cancel
// kills it at once; both are reported and nothing is left running.
TEST_F(Scan, HangingScannerIsKilledAtTheLimitOrOnCancel)
{
    CSaneSource::Settings settings;
    settings.dpi = 600;
    settings.options = {{"read-delay", "yes"}, {"read-delay-duration", "200000"}};
    CKXDib image;
    {
        CScanHelper helper = Helper(1500);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(helper.Acquire("test:0", settings, image), CScanHelper::TimedOut);
        // Ended by its limit of 1.5 s, not by the scan's end many minutes on
        // (the margin is for a loaded machine, not a speed to meet).
        EXPECT_LT(clock.elapsed(), 60000);
        EXPECT_TRUE(helper.LastError().contains("did not answer"));
    }
    {
        CScanHelper helper = Helper(60000);
        QTimer::singleShot(300, [&helper] { helper.Cancel(); });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(helper.Acquire("test:0", settings, image), CScanHelper::Cancelled);
        EXPECT_LT(clock.elapsed(), 60000);
    }
    EXPECT_EQ(image.GetWidth(), 0);
}

// The helper lists the devices the configuration names, and none when
// there is no backend.
TEST_F(Scan, HelperListsDevices)
{
    CScanHelper helper = Helper();
    std::vector<CSaneDevice> devices;
    ASSERT_EQ(helper.ListDevices(devices), CScanHelper::Ok) << helper.LastError().toStdString();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, "test:0");
    EXPECT_EQ(devices[1].name, "test:1");
    EXPECT_EQ(devices[0].type, "virtual device");
    UseDevices(false);
    EXPECT_EQ(helper.ListDevices(devices), CScanHelper::Ok);
    EXPECT_TRUE(devices.empty());
}

// The answer is asked for once: a scanner that appears later is not seen
// by the same loader.
TEST_F(Scan, AvailabilityIsAskedOnce)
{
    UseDevices(false);
    CBitmapLoader without;
    EXPECT_EQ(without.IsTwainAvailable(), 8);

    UseDevices(true);
    EXPECT_EQ(without.IsTwainAvailable(), 8);
    CBitmapLoader with;
    EXPECT_EQ(with.IsTwainAvailable(), 0);
    UseDevices(false);
    EXPECT_EQ(with.IsTwainAvailable(), 0);
}

TEST_F(Scan, SelectStoresTheChoiceInTheProfile)
{
    CBitmapLoader loader;
    std::vector<std::string> offered;
    ASSERT_EQ(loader.TwainSelect([&](const std::vector<CSaneDevice>& devices) {
        for (const CSaneDevice& d : devices)
            offered.push_back(d.name);
        return 1;
    }),
              0);
    EXPECT_EQ(offered, (std::vector<std::string>{"test:0", "test:1"}));
    EXPECT_EQ(CProfile().GetProfileString(CBitmapLoader::ScanSection, CBitmapLoader::ScanDeviceValue), "test:1");

    // Keeping the choice changes nothing; the chosen device is used.
    ASSERT_EQ(loader.TwainSelect([](const std::vector<CSaneDevice>&) { return -1; }), 0);
    EXPECT_EQ(CProfile().GetProfileString(CBitmapLoader::ScanSection, CBitmapLoader::ScanDeviceValue), "test:1");
    CScanHelper helper = Helper();
    CKXDib image;
    EXPECT_EQ(helper.Acquire({}, {}, image), CScanHelper::Ok) << helper.LastError().toStdString();

    UseDevices(false);
    EXPECT_EQ(loader.TwainSelect([](const std::vector<CSaneDevice>&) { return 0; }), 6);
}
