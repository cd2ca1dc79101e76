// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/vtptool/ImageInput.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/CFileFailure.h"
#include "base/CInputFile.h"
#include "base/ErrorCodes.h"
#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"
#include "image/qt/CDibPainter.h"
#include "tools/glb/GlbMesh.h"
#include "tools/vtptool/Diagnostics.h"

namespace {

// True only when the buffer holds at least n bytes and they match the magic, so a file shorter
// than the signature never reads past its end.
bool StartsWith(const std::vector<uint8_t>& bytes, const char* magic, size_t n)
{
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// Whether the bytes near the end hold the marker (a few bytes of padding
// after the end are common).
bool EndsNear(const std::vector<uint8_t>& bytes, const char* marker, size_t n)
{
    // Only the last 64 bytes are searched, or the whole buffer when it is shorter: for 1000 bytes
    // the search starts at 936.
    const size_t from = bytes.size() > 64 ? bytes.size() - 64 : 0;
    return std::search(bytes.begin() + long(from), bytes.end(), marker, marker + n) != bytes.end();
}

// A JPEG without its end-of-image marker, a PNG without its end chunk.
bool CutShort(const std::vector<uint8_t>& bytes)
{
    if (StartsWith(bytes, "\xFF\xD8\xFF", 3))
        return !EndsNear(bytes, "\xFF\xD9", 2);
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8))
        return !EndsNear(bytes, "IEND", 4);
    // Any other kind of file (GIF, TIFF, BMP ...) is never called cut short, so this check refuses
    // nothing for those kinds.
    return false;
}

// Why a file the loader refused cannot be read, with the result to report.
// Each question gets a reader of its own: a reader that met an error (a
// frame count read through a damaged file) answers nothing more.
int Diagnose(const std::vector<uint8_t>& bytes, std::string& reason)
{
    // The array points into bytes without owning them, so it is only good while the caller's
    // vector lives, which covers this whole call.
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    // Each question opens its own buffer and reader at the start of the data, so an error one
    // reader met cannot silence the next question.
    const auto ask = [&data](const auto& question) {
        QByteArray copy = data;
        QBuffer device(&copy);
        device.open(QIODevice::ReadOnly);
        QImageReader reader(&device);
        return question(reader);
    };
    // The checks run in this order and the first that holds gives the reason: unknown kind, too
    // large, several frames, cut short, then a decoding error.
    if (!ask([](QImageReader& r) { return r.canRead(); })) {
        reason = "not a picture of a kind this program reads (BMP, GIF, JPEG, PNG, TIFF, TGA ...)";
        return ERR_FILE_FORMAT;
    }
    const QSize size = ask([](QImageReader& r) { return r.size(); });
    const long long megabytes = QImageReader::allocationLimit();
    // Memory is estimated at four bytes a pixel: 10000 x 10000 needs 400,000,000 bytes, above a
    // 256 MB limit (268,435,456). An invalid size or a limit of 0 skips the check.
    if (size.isValid() && megabytes > 0 && 4LL * size.width() * size.height() > megabytes * 1024 * 1024) {
        reason = std::to_string(size.width()) + " x " + std::to_string(size.height()) + " pixels, larger than the "
            + std::to_string(megabytes) + " MB a picture may take in memory";
        return ERR_FILE_READ;
    }
    // Readers that cannot count frames answer 0 or less; only a count above one is taken as an
    // animation.
    const int count = ask([](QImageReader& r) { return r.imageCount(); });
    if (count > 1) {
        reason = "an animation or a file of several pictures (" + std::to_string(count) + "); a single picture is needed";
        return ERR_FILE_FORMAT;
    }
    if (CutShort(bytes)) {
        reason = "the file is cut short";
        return ERR_FILE_FORMAT;
    }
    // The picture is decoded once more: if it fails, the reader's own message is the reason; if it
    // decodes here though the loader refused it, a general sentence stands in.
    reason = "damaged: " + ask([](QImageReader& r) { return r.read().isNull() ? r.errorString().toStdString()
                                                                              : std::string("it could not be decoded"); });
    return ERR_FILE_FORMAT;
}

} // namespace

int ReadImage(const std::string& command, const std::string& what, const std::string& path, CKXDib& image, ImageUse use)
{
    std::vector<uint8_t> bytes;
    // Cleared before the read and again before the load, so any failure recorded belongs to the
    // step just taken.
    CFileFailure::Clear();
    if (const int result = CInputFile::Read(path, CInputFile::kImageLimit, bytes))
        return Diagnostics::Fail(command, what, result);
    // Measured once from the bytes in memory: kExact refuses the file before any decoding,
    // kLenient loads it and warns only once loading has worked.
    const bool cut = CutShort(bytes);
    if (cut && use == kExact)
        return Diagnostics::Fail(command, what, path + ": the file is cut short (its end is missing)", ERR_FILE_FORMAT);
    CFileFailure::Clear();
    if (CBitmapLoader().Load(path, &image) != 0) {
        std::string reason;
        // The diagnosis works on the bytes already read, so the file is not opened a second time.
        const int result = Diagnose(bytes, reason);
        return Diagnostics::Fail(command, what, path + ": " + reason, result);
    }
    if (cut)
        std::fprintf(stderr, "vtptool %s: warning: %s: the file is cut short; the missing part of the picture is filler\n",
                     command.c_str(), path.c_str());
    return 0;
}

int ReadMesh(const std::string& command, const std::string& path, C3DObject& object)
{
    CFileFailure::Clear();
    // The size limit is checked before the mesh is parsed at all.
    if (const int result = CInputFile::Check(path, CInputFile::kMeshLimit))
        return Diagnostics::Fail(command, "reading the mesh failed", result);
    GlbMesh::Mesh mesh;
    const std::string error = GlbMesh::Read(path, mesh);
    if (!error.empty()) {
        // A result left by the file layer during parsing is passed on; without one, the failure
        // counts as a format error.
        const int result = CFileFailure::Last().result ? CFileFailure::Last().result : ERR_FILE_FORMAT;
        // When the reader's message already begins with the path, it is used as it is, so the path
        // is not printed twice.
        return Diagnostics::Fail(command, "reading the mesh failed", error.rfind(path, 0) == 0 ? error : path + ": " + error,
                                 result);
    }
    GlbMesh::Fill(mesh, object);
    return 0;
}

bool EncodePng(const CKXDib& picture, std::vector<uint8_t>& png)
{
    const QImage image = CDibPainter::ToQImage(picture, picture.HasAlphaValues());
    if (image.isNull())
        return false;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Pictures of 32 bits keep their alpha channel; all others are written as RGB888, so the PNG
    // has no alpha.
    if (!writer.write(picture.GetBitsPerPixel() == 32 ? image : image.convertToFormat(QImage::Format_RGB888)))
        return false;
    // png is filled only after the writer succeeded; on false it is left untouched.
    png.assign(encoded.begin(), encoded.end());
    return true;
}
