#include "image/qt/CBitmapLoader.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <string>

#include "image/CKXDib.h"
#include "image/CTgaReader.h"
#include "image/ImageResult.h"
#include "image/qt/CDibPainter.h"
#include "image/qt/CImageWriter.h"
#include "base/CErrorLog.h"
#include "base/CProgressSink.h"
#include "base/ErrorCodes.h"
#include "platform/CProfile.h"

namespace {

constexpr int kOk = 0;

// Files larger than this are not read into memory whole (TGA).
constexpr qint64 kMaxTgaFileSize = 1ll << 30;

// The progress of one operation on an optional sink.
class ProgressBar {
public:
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
        const long long span = m_middle - m_start;
        const long long pos = m_start + span * std::clamp(numerator, 0ll, denominator) / denominator;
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
    const size_t n = std::strlen(suffix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)text[text.size() - n + i]) != suffix[i])
            return false;
    return true;
}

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
        const QString file = QString::fromStdString(path);
        CKXDib image;
        if (EndsWithNoCase(path, ".tga")) {
            // Qt reads uncompressed TGA files only; ours reads them all.
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly))
                return Fail("Load", in.exists() ? ImageResult::FileRead : ImageResult::FileNotFound, ERR_IMAGE_LIBRARY);
            if (in.size() > kMaxTgaFileSize)
                return Fail("Load", ImageResult::FileFormat, ERR_IMAGE_LIBRARY);
            const QByteArray bytes = in.readAll();
            bar.ReadingDone();
            const int read = CTgaReader::Read(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), image);
            if (read != ImageResult::Success)
                return Fail("Load", read, ERR_IMAGE_LIBRARY);
            bar.Step();
        } else {
            QImageReader reader(file);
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
            bar.ReadingDone();
            if (!CDibPainter::FromQImage(picture, image))
                return Fail("Load", ImageResult::NoMemory, ERR_UNKNOWN);
            bar.Step();
        }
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
        if (format == CImageWriter::kBmp && m_limitBitmapDepth && depth > 24)
            depth = 24;
        if (qualityFactor > 255 || qualityFactor <= 1)
            qualityFactor = 2;
        const int result = CImageWriter::WriteWithFallback(
            [&](int d) { return CImageWriter::Write(format, *image, path, d, qualityFactor); }, depth);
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
    if (CSaneSource::ListDevices(devices) != CSaneSource::Ok || devices.empty())
        return Fail("TwainSelect", ImageResult::Scanner, ERR_IMAGE_LIBRARY);
    const int index = choose(devices);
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
    if (m_twainAvailable < 0) {
        std::vector<CSaneDevice> devices;
        const bool present = CSaneSource::ListDevices(devices) == CSaneSource::Ok && !devices.empty();
        m_twainAvailable = present ? 1 : 0;
        if (!present)
            Fail("IsTwainAvailable", ImageResult::Scanner, ERR_UNKNOWN);
    }
    return m_twainAvailable ? kOk : ERR_UNKNOWN;
}
