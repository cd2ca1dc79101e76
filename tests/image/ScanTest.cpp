// Scanning through SANE's "test" backend (a virtual scanner that comes with
// SANE), configured in a scratch directory so that /etc is never used.
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "DibTestUtil.h"
#include "image/CKXDib.h"
#include "image/ImageResult.h"
#include "image/qt/CBitmapLoader.h"
#include "base/CErrorLog.h"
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

    static CKXDib Acquire(CBitmapLoader& loader, int expected)
    {
        CKXDib image;
        EXPECT_EQ(loader.TwainLoad(&image), expected);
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
    CBitmapLoader loader;
    loader.SetScanDevice("test:0");
    loader.ScanSettings().options = {{"test-picture", "Color pattern"}};
    const CKXDib picture = Acquire(loader, 0);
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
        loader.ScanSettings().options = {{"test-picture", "Color pattern"}};
        loader.ScanSettings().options.insert(loader.ScanSettings().options.end(), variant.begin(), variant.end());
        const CKXDib again = Acquire(loader, 0);
        ASSERT_EQ(again.GetWidth(), picture.GetWidth());
        ASSERT_EQ(again.GetHeight(), picture.GetHeight());
        EXPECT_EQ(std::memcmp(again.GetBits(), picture.GetBits(), size_t(picture.GetImageSize())), 0);
    }

    // 16-bit samples (the backend draws another pattern at that depth).
    loader.ScanSettings().options = {{"test-picture", "Color pattern"}, {"depth", "16"}};
    const CKXDib deep = Acquire(loader, 0);
    EXPECT_EQ(deep.GetWidth(), picture.GetWidth());
    EXPECT_EQ(deep.GetHeight(), picture.GetHeight());
    EXPECT_TRUE(HasColour(deep));

    // White in gray mode: every channel full.
    loader.ScanSettings().options = {{"mode", "Gray"}, {"test-picture", "Solid white"}};
    const CKXDib white = Acquire(loader, 0);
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
        CBitmapLoader loader;
        loader.SetScanDevice("test:0");
        loader.ScanSettings().options = options;
        // A picture small enough to fit the backend's pipe whole: its reader
        // thread is then done before the failed scan is cancelled. Cancelling
        // that thread mid-picture can deadlock inside the test backend
        // (asynchronous thread cancellation while it holds a malloc lock).
        loader.ScanSettings().options.push_back({ "br-x", "8" });
        loader.ScanSettings().options.push_back({ "br-y", "8" });
        CKXDib image(2, 2, 32);
        image.FillValue(0x01020304);
        const unsigned long logged = CErrorLog::Instance().Count();
        EXPECT_EQ(loader.TwainLoad(&image), 6);
        EXPECT_EQ(loader.GetLastResult(), ImageResult::Scanner);
        EXPECT_GT(CErrorLog::Instance().Count(), logged);
        EXPECT_EQ(image.GetWidth(), 2);
        EXPECT_EQ(PixelAt(image, 1, 1), 0x01020304u);
    }
    CBitmapLoader loader;
    loader.SetScanDevice("nosuchbackend:0");
    CKXDib image;
    EXPECT_EQ(loader.TwainLoad(&image), 6);
    EXPECT_EQ(loader.TwainLoad(nullptr), 3);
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
    CKXDib image;
    EXPECT_EQ(loader.TwainLoad(&image), 0);

    UseDevices(false);
    EXPECT_EQ(loader.TwainSelect([](const std::vector<CSaneDevice>&) { return 0; }), 6);
}
