// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/vtptool/GltfFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cstring>
#include <filesystem>
#include <new>

#include "base/CFileSet.h"
#include "base/CFileTarget.h"
#include "base/ErrorCodes.h"
#include "mesh/CGltfWriter.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    // Little-endian 32-bit read; the caller must have checked that at+3 lies inside b.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

constexpr uint32_t kMagic = 0x46546C67;   // "glTF"
constexpr uint32_t kJsonChunk = 0x4E4F534A;
constexpr uint32_t kBinChunk = 0x004E4942;

} // namespace

bool SplitGlb(const std::vector<uint8_t>& glb, const std::string& binName, const std::string& pngName,
    std::string& json, std::vector<uint8_t>& bin, std::vector<uint8_t>& png, std::string& why)
{
    // The 20 bytes cover the 12-byte header and the first chunk's length and type; the first chunk
    // must be JSON, its length at 12 and its data from 20.
    if (glb.size() < 20 || U32(glb, 0) != kMagic || U32(glb, 16) != kJsonChunk) {
        why = "not a glTF binary";
        return false;
    }
    const size_t jsonLength = U32(glb, 12);
    // The binary chunk follows the JSON directly: length at binAt, type at binAt+4, data from
    // binAt+8, all inside glb; e.g. jsonLength 100 puts it at 120 with data from 128.
    const size_t binAt = 20 + jsonLength;
    if (binAt + 8 > glb.size() || U32(glb, binAt + 4) != kBinChunk || binAt + 8 + U32(glb, binAt) > glb.size()) {
        why = "the binary chunk is missing";
        return false;
    }
    const uint8_t* source = glb.data() + binAt + 8;
    const size_t sourceLength = U32(glb, binAt);
    // JSON that does not parse gives an empty object, which then fails as not one embedded image.
    QJsonObject root = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(glb.data() + 20), qsizetype(jsonLength))).object();
    QJsonArray views = root["bufferViews"].toArray();
    QJsonArray images = root["images"].toArray();
    if (views.isEmpty() || images.size() != 1 || !images[0].toObject().contains("bufferView")) {
        why = "not one embedded image";
        return false;
    }
    // The image's view leaves the buffer; the views after it move down one.
    const int imageView = images[0].toObject()["bufferView"].toInt(-1);
    if (imageView < 0 || imageView >= views.size()) {
        why = "the image's buffer view is missing";
        return false;
    }
    QJsonArray kept;
    bin.clear();
    // Every view, the image's included, is checked against the binary chunk's length before any
    // bytes are copied from it.
    for (int n = 0; n < views.size(); ++n) {
        QJsonObject view = views[n].toObject();
        const size_t offset = size_t(view["byteOffset"].toInteger(0)), length = size_t(view["byteLength"].toInteger(0));
        if (offset + length > sourceLength) {
            why = "a buffer view lies outside the buffer";
            return false;
        }
        if (n == imageView) {
            png.assign(source + offset, source + offset + length);
            continue;
        }
        // Kept views are repacked back to back, each starting on a 4-byte boundary: after 6 bytes,
        // two zero bytes are added and the next view starts at 8.
        while (bin.size() % 4)
            bin.push_back(0);
        view["byteOffset"] = qint64(bin.size());
        bin.insert(bin.end(), source + offset, source + offset + length);
        kept.append(view);
    }
    QJsonArray accessors = root["accessors"].toArray();
    for (int n = 0; n < accessors.size(); ++n) {
        QJsonObject accessor = accessors[n].toObject();
        const int view = accessor["bufferView"].toInt(-1);
        // Accessors past the removed view move down one to match kept: with the image at view 1,
        // an accessor on view 2 now points at 1; lower views and a missing view (-1) stay as they
        // were.
        if (view > imageView)
            accessor["bufferView"] = view - 1;
        accessors[n] = accessor;
    }
    QJsonObject image;
    image["uri"] = QString::fromStdString(pngName);
    image["mimeType"] = QStringLiteral("image/png");
    // The image now names the PNG file instead of a buffer view, and the single buffer becomes the
    // external .bin of exactly bin.size() bytes.
    root["images"] = QJsonArray { image };
    root["accessors"] = accessors;
    root["bufferViews"] = kept;
    QJsonObject buffer;
    buffer["byteLength"] = qint64(bin.size());
    buffer["uri"] = QString::fromStdString(binName);
    root["buffers"] = QJsonArray { buffer };
    json = QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
    return true;
}

std::string GltfCompanion(const std::string& path, const char* extension)
{
    // E.g. "out/head.gltf" with ".bin" gives "out/head.bin"; a path without an extension just
    // gains one.
    return std::filesystem::path(path).replace_extension(extension).string();
}

int ExportGltfFiles(const std::string& path, const C3DObject* object, const CKXDib* texture,
                    const CGltfWriter::Motion& motion)
{
    // The target is checked before anything is built, so a path that cannot be written fails
    // before the export work.
    if (const int status = CFileTarget::Check(path))
        return status;
    const std::string binPath = GltfCompanion(path, ".bin"), pngPath = GltfCompanion(path, ".png");
    std::vector<uint8_t> glb, bin, png;
    std::string json, why;
    try {
        if (!CGltfWriter::Write(object, texture, glb, motion))
            return ERR_WRONG_ARGUMENT;
        // A URI is relative to the JSON file and escapes what is not plain.
        const auto uri = [](const std::string& file) {
            // Only the file name goes into the URI, percent-encoded, e.g. "my head.bin" becomes
            // "my%20head.bin", since the three files sit side by side.
            return QString::fromUtf8(QUrl::toPercentEncoding(
                QString::fromStdString(std::filesystem::path(file).filename().string()))).toStdString();
        };
        // A writer failure and a GLB that cannot be split both answer ERR_WRONG_ARGUMENT.
        if (!SplitGlb(glb, uri(binPath), uri(pngPath), json, bin, png, why))
            return ERR_WRONG_ARGUMENT;
    } catch (const std::bad_alloc&) {
        // Running out of memory while building or splitting answers a status instead of throwing.
        return ERR_INSUFFICIENT_MEMORY;
    }
    CFileSet set;
    // The three files are staged in one set and written together by CommitAll; the JSON is added
    // last, after the two files it names.
    if (const int status = set.AddBytes(binPath, bin.data(), bin.size()))
        return status;
    if (const int status = set.AddBytes(pngPath, png.data(), png.size()))
        return status;
    if (const int status = set.AddBytes(path, json.data(), json.size()))
        return status;
    return set.CommitAll();
}
