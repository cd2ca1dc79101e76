// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/qt/CImageWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "image/CBmpWriter.h"
#include "image/CGifWriter.h"
#include "image/CImageFile.h"
#include "image/CKXDib.h"
#include "image/CTgaWriter.h"
#include "image/ImageResult.h"
#include "image/qt/CDibPainter.h"

namespace {

struct Extension {
    const char* text;
    int format;
};

// Lookup compares the lowercased extension including its dot, so the table order does not matter.
constexpr std::array<Extension, 7> kExtensions = {{
    {".gif", CImageWriter::kGif},
    {".tif", CImageWriter::kTif},
    {".tga", CImageWriter::kTga},
    {".bmp", CImageWriter::kBmp},
    {".jpg", CImageWriter::kJpg},
    {".fpx", CImageWriter::kFpx},
    {".png", CImageWriter::kPng},
}};

// The descending order that WriteWithFallback walks from the requested depth.
constexpr std::array<int, 7> kDepths = {32, 24, 16, 8, 4, 2, 1};

// Writes through Qt's image writers: .png and .tif at 32 or 24 bits, .jpg
// at 24.
int WriteWithQt(int format, const CKXDib& image, const std::string& path, int bitsPerPixel, int qualityFactor)
{
    // A request for 16 bits is accepted only when the image itself is 16-bit. It is then stored as
    // 24-bit RGB888, like every depth other than 32.
    const bool widened16 = bitsPerPixel == 16 && image.GetBitsPerPixel() == 16;
    const bool allowed = widened16 || bitsPerPixel == 24 || (bitsPerPixel == 32 && format != CImageWriter::kJpg);
    if (!allowed)
        return ImageResult::InvalidBps;
    // Alpha is kept only when the image has alpha values, so 32-bit output without them is opaque.
    QImage picture = CDibPainter::ToQImage(image, image.HasAlphaValues());
    if (picture.isNull())
        return ImageResult::NoMemory;
    if (bitsPerPixel != 32)
        picture = picture.convertToFormat(QImage::Format_RGB888);
    // Encoded in memory (a TIFF plugin that ignores a failed strip cannot
    // fail there), then written through one checked route.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    // Only .png, .tif and .jpg reach this point, so the last branch of the choice means JPEG.
    QImageWriter writer(&buffer, format == CImageWriter::kPng ? "png" : format == CImageWriter::kTif ? "tiff" : "jpeg");
    if (format == CImageWriter::kJpg)
        writer.setQuality(CImageWriter::JpegQuality(qualityFactor));
    // Neither failure is InvalidBps, so the depth fallback stops here instead of trying a lower
    // depth.
    if (!writer.write(picture))
        return writer.error() == QImageWriter::UnsupportedFormatError ? ImageResult::NotSupported
                                                                       : ImageResult::FileWrite;
    buffer.close();
    const std::vector<uint8_t> bytes(encoded.begin(), encoded.end());
    // The path is touched only after encoding has succeeded. An encoding failure returns before
    // this point.
    return CImageFile::Commit(path, bytes);
}

} // namespace

int CImageWriter::FormatOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of('/');
    // The dot must come after the last slash, so in "dir.old/file" the ".old/file" is not taken as
    // an extension and the result is 0.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return 0;
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const Extension& e : kExtensions)
        if (extension == e.text)
            return e.format;
    return 0;
}

int CImageWriter::Write(int format, const CKXDib& image, const std::string& path, int bitsPerPixel,
                        int qualityFactor)
{
    // Rejected before any format dispatch, whatever the format.
    if (image.IsEmpty() || path.empty())
        return ImageResult::InvalidParameter;
    switch (format) {
    case kBmp:
        return CBmpWriter::Write(image, path, bitsPerPixel);
    case kTga:
        return CTgaWriter::Write(image, path, bitsPerPixel);
    case kGif:
        return CGifWriter::Write(image, path, bitsPerPixel);
    case kPng:
    case kTif:
    case kJpg:
        return WriteWithQt(format, image, path, bitsPerPixel, qualityFactor);
    case kFpx:
        // No FlashPix codec exists on this system: every depth is refused,
        // so the fallback runs out and the save fails.
        return ImageResult::InvalidBps;
    default:
        return ImageResult::InvalidParameter;
    }
}

int CImageWriter::WriteWithFallback(const std::function<int(int)>& write, int bitsPerPixel, int* usedDepth)
{
    // A depth missing from kDepths leaves it at end, so the loop never runs and InvalidBps comes
    // back. For .jpg asked at 32: write(32) gives InvalidBps and write(24) succeeds, so usedDepth
    // is 24. For .gif, 32, 24 and 16 are refused and 8 is used.
    const auto* it = std::find(kDepths.begin(), kDepths.end(), bitsPerPixel);
    int result = ImageResult::InvalidBps;
    for (; it != kDepths.end(); ++it) {
        result = write(*it);
        if (result != ImageResult::InvalidBps) {
            // usedDepth is set only on Success. Any other failure ends the walk and leaves it as
            // it was.
            if (usedDepth && result == ImageResult::Success)
                *usedDepth = *it;
            break;
        }
    }
    return result;
}

int CImageWriter::JpegQuality(int qualityFactor)
{
    const int factor = std::clamp(qualityFactor, 2, 255);
    // Linear from factor 2 to 100 down to factor 255 to 0. For example, factor 129 gives 100 -
    // 127*100/253 ≈ 49.8, which rounds to 50.
    return int(std::lround(100.0 - (factor - 2) * 100.0 / 253.0));
}
