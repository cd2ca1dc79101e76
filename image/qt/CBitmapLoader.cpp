// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/qt/CBitmapLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <unistd.h>

#include "image/CKXDib.h"
#include "image/CTgaReader.h"
#include "image/ImageResult.h"
#include "image/qt/CDibPainter.h"
#include "image/qt/CImageWriter.h"
#include "base/CErrorLog.h"
#include "base/CFileFailure.h"
#include "base/CInputFile.h"
#include "base/CProgressSink.h"
#include "base/ErrorCodes.h"
#include "platform/CProfile.h"

namespace {

// Loads and saves images and takes them from scanners, reporting through two channels: the return
// value is kOk or an ErrorCodes value, while m_lastResult keeps the finer ImageResult value. Fail
// sets that value, logs the operation and returns the code. Files are read whole and decoded from
// memory, TGA by CTgaReader and everything else by Qt. Scanner work goes through CSaneSource, with
// the chosen device kept in the profile. A ProgressBar drives the optional sink, and reading fills
// the first half of its range.
constexpr int kOk = 0;

// The progress of one operation on an optional sink.
class ProgressBar {
public:
    // A range with start equal to end is replaced by 0 to 100, which is also set on the sink.
    // Steps are a quarter of the range: 0 to 100 gives a middle of 50 and steps of 25.
    ProgressBar(CProgressSink* sink, int start, int end)
        : m_sink(sink)
    {
        if (!m_sink)
            return;
        if (start == end) {
            m_sink->SetRange(0, 100);
            start = 0;
            end = 100;
        }
        m_start = start;
        m_middle = start + (end - start) / 2;
        m_end = end;
        m_sink->SetStep((end - start) / 4);
        m_sink->SetPos(start);
        m_sink->Show(true);
    }

    // Reading has come numerator / denominator of the way: the first half.
    void Reading(long long numerator, long long denominator)
    {
        if (!m_sink || denominator <= 0)
            return;
        // Maps the fraction onto start to middle: with 0 to 100, 30 of 60 gives 0 + 50 * 30 / 60 =
        // 25. An unknown total of 0 leaves the bar where it is.
        const long long span = m_middle - m_start;
        const long long pos = m_start + span * std::clamp(numerator, 0ll, denominator) / denominator;
        // The min and max let the range run downwards as well.
        m_sink->SetPos(int(std::clamp<long long>(pos, std::min(m_start, m_middle), std::max(m_start, m_middle))));
    }
    void ReadingDone()
    {
        if (m_sink)
            m_sink->SetPos(m_middle);
    }
    void Step()
    {
        if (m_sink)
            m_sink->StepIt();
    }
    void Done()
    {
        if (m_sink)
            m_sink->SetPos(m_end);
    }

private:
    CProgressSink* m_sink;
    int m_start = 0;
    int m_middle = 0;
    int m_end = 0;
};

bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    // Only the text is lowered, so suffix must be given in lower case.
    const size_t n = std::strlen(suffix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)text[text.size() - n + i]) != suffix[i])
            return false;
    return true;
}

// Anything but a missing file or a device failure counts as a bad format.
int ResultOf(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError:
        return ImageResult::FileNotFound;
    case QImageReader::DeviceError:
        return ImageResult::FileRead;
    default:
        return ImageResult::FileFormat;
    }
}

} // namespace

// Records result for the caller to query, writes one log line naming the operation and returns
// code.
int CBitmapLoader::Fail(const char* operation, int result, int code)
{
    m_lastResult = result;
    CErrorLog::Instance().Add(std::string("Exception in CBitmapLoader::") + operation);
    return code;
}

int CBitmapLoader::Load(const std::string& path, CKXDib* target, CProgressSink* progress, int start, int end)
{
    if (path.empty() || !target)
        return ERR_WRONG_ARGUMENT;
    try {
        ProgressBar bar(progress, start, end);
        CKXDib image;
        // Regular files only, within the size an image may have; read whole,
        // then decoded from memory.
        std::vector<uint8_t> bytes;
        CFileFailure::Clear();
        // Any nonzero read result fails; whether the path exists at all decides between
        // FileNotFound and FileRead.
        if (const int read = CInputFile::Read(path, CInputFile::kImageLimit, bytes))
            return Fail("Load", ::access(path.c_str(), F_OK) != 0 ? ImageResult::FileNotFound : ImageResult::FileRead,
                        ERR_IMAGE_LIBRARY);
        bar.ReadingDone();
        if (EndsWithNoCase(path, ".tga")) {
            // Qt reads uncompressed TGA files only; ours reads them all.
            const int read = CTgaReader::Read(bytes.data(), bytes.size(), image);
            if (read != ImageResult::Success)
                return Fail("Load", read, ERR_IMAGE_LIBRARY);
            bar.Step();
        } else {
            // fromRawData does not copy, so bytes must outlive data, device and reader, as it does
            // within this block.
            QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
            QBuffer device(&data);
            device.open(QIODevice::ReadOnly);
            QImageReader reader(&device);
            // Photos are shown the way their camera says they stand.
            reader.setAutoTransform(true);
            if (!reader.canRead())
                return Fail("Load", ResultOf(reader.error()), ERR_IMAGE_LIBRARY);
            // Animations and multi-page files count their frames or pages.
            if (reader.imageCount() > 1) {
                m_lastResult = ImageResult::Success;
                return ERR_FILE_FORMAT;
            }
            const QImage picture = reader.read();
            if (picture.isNull())
                return Fail("Load", ResultOf(reader.error()), ERR_IMAGE_LIBRARY);
            if (!CDibPainter::FromQImage(picture, image))
                return Fail("Load", ImageResult::NoMemory, ERR_UNKNOWN);
            bar.Step();
        }
        // The shared step and Done run only once a picture was made; target changes only after
        // this.
        bar.Step();
        *target = std::move(image);
        bar.Done();
        m_lastResult = ImageResult::Success;
        return kOk;
    } catch (const std::exception&) {
        return Fail("Load", ImageResult::NoMemory, ERR_UNKNOWN);
    }
}

int CBitmapLoader::SaveAs(const CKXDib* image, const std::string& path, int qualityFactor, CProgressSink* progress,
                          int start, int end)
{
    const int format = CImageWriter::FormatOf(path);
    if (!image || image->IsEmpty() || path.empty() || format == 0)
        return ERR_WRONG_ARGUMENT;
    try {
        ProgressBar bar(progress, start, end);
        int depth = image->GetBitsPerPixel();
        // When bitmap depth is limited, a BMP is written at no more than 24 bits.
        if (format == CImageWriter::kBmp && m_limitBitmapDepth && depth > 24)
            depth = 24;
        // Quality outside 2 to 255 becomes 2.
        if (qualityFactor > 255 || qualityFactor <= 1)
            qualityFactor = 2;
        CFileFailure::Clear();
        // The lambda writes the chosen format at whatever depth d it is handed.
        const int result = CImageWriter::WriteWithFallback(
            [&](int d) { return CImageWriter::Write(format, *image, path, d, qualityFactor); }, depth);
        // A failure of the file itself (read-only, full disk, no folder)
        // answers that file's error code.
        if (result == ImageResult::FileWrite && CFileFailure::Last().result != 0)
            return Fail("SaveAs", result, CFileFailure::Last().result);
        if (result != ImageResult::Success)
            return Fail("SaveAs", result, ERR_IMAGE_LIBRARY);
        bar.Done();
        m_lastResult = result;
        return kOk;
    } catch (const std::exception&) {
        return Fail("SaveAs", ImageResult::NoMemory, ERR_UNKNOWN);
    }
}

int CBitmapLoader::TwainSelect(const std::function<int(const std::vector<CSaneDevice>&)>& choose)
{
    if (!choose)
        return ERR_WRONG_ARGUMENT;
    std::vector<CSaneDevice> devices;
    // An empty device list counts as a scanner failure, as does SANE not starting.
    if (CSaneSource::ListDevices(devices) != CSaneSource::Ok || devices.empty())
        return Fail("TwainSelect", ImageResult::Scanner, ERR_IMAGE_LIBRARY);
    const int index = choose(devices);
    // An index out of range saves nothing, yet the call still returns kOk.
    if (index >= 0 && size_t(index) < devices.size()) {
        CProfile profile;
        profile.WriteProfileString(ScanSection, ScanDeviceValue, QString::fromStdString(devices[size_t(index)].name));
        profile.Sync();
    }
    m_lastResult = ImageResult::Success;
    return kOk;
}

int CBitmapLoader::TwainLoad(CKXDib* target, CProgressSink* progress, int start, int end)
{
    if (!target)
        return ERR_WRONG_ARGUMENT;
    try {
        // The device is chosen in order: m_scanDevice, then the one TwainSelect saved in the
        // profile, then the first that SANE lists.
        std::string device = m_scanDevice;
        if (device.empty())
            device = CProfile().GetProfileString(ScanSection, ScanDeviceValue).toStdString();
        if (device.empty()) {
            std::vector<CSaneDevice> devices;
            if (CSaneSource::ListDevices(devices) != CSaneSource::Ok || devices.empty())
                return Fail("TwainLoad", ImageResult::Scanner, ERR_IMAGE_LIBRARY);
            device = devices.front().name;
        }
        ProgressBar bar(progress, start, end);
        CKXDib image;
        std::string error;
        const int result = CSaneSource::Acquire(
            device, m_scanSettings, image,
            [&bar](long long done, long long total) { bar.Reading(done, total); }, error);
        if (result != CSaneSource::Ok) {
            CErrorLog::Instance().Add("scanner " + device + ": " + error);
            // Only NoMemory keeps its meaning; every other SANE failure becomes Scanner, with the
            // detail left in the log.
            return Fail("TwainLoad", result == CSaneSource::NoMemory ? ImageResult::NoMemory : ImageResult::Scanner,
                        ERR_IMAGE_LIBRARY);
        }
        bar.ReadingDone();
        bar.Step();
        *target = std::move(image);
        bar.Done();
        m_lastResult = ImageResult::Success;
        return kOk;
    } catch (const std::exception&) {
        return Fail("TwainLoad", ImageResult::NoMemory, ERR_UNKNOWN);
    }
}

int CBitmapLoader::IsTwainAvailable()
{
    // A negative m_twainAvailable means not yet asked; SANE is queried only on the first call, so
    // a scanner attached later is not seen by this object.
    if (m_twainAvailable < 0) {
        std::vector<CSaneDevice> devices;
        const bool present = CSaneSource::ListDevices(devices) == CSaneSource::Ok && !devices.empty();
        m_twainAvailable = present ? 1 : 0;
        if (!present)
            Fail("IsTwainAvailable", ImageResult::Scanner, ERR_UNKNOWN);
    }
    return m_twainAvailable ? kOk : ERR_UNKNOWN;
}
