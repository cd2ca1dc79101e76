// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CGifWriter.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "image/CFixedPalette.h"
#include "image/CFilePixels.h"
#include "image/CImageFile.h"
#include "image/CKXDib.h"
#include "image/ImageResult.h"

namespace {

// GIF stores each side in 16 bits.
constexpr int kMaxSide = 65535;

// Closes on early returns; the error code is ignored there.
struct CloseGif {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct FreeMap {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// giflib output callback: appends to the byte vector given to EGifOpen and reports the whole
// length as written.
int Append(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Encodes the whole file into bytes; false on any giflib failure.
bool Encode(std::vector<uint8_t>& bytes, int w, int h, std::vector<uint8_t>& rows, size_t stride)
{
    // The fixed palette becomes the global colour table, so each index byte maps straight to its
    // entry.
    std::unique_ptr<ColorMapObject, FreeMap> map(GifMakeMapObject(256, nullptr));
    if (!map)
        return false;
    for (int i = 0; i < 256; ++i) {
        const CFixedPalette::Rgb& c = CFixedPalette::Entries()[size_t(i)];
        map->Colors[i] = GifColorType{c.red, c.green, c.blue};
    }
    int error = 0;
    std::unique_ptr<GifFileType, CloseGif> gif(EGifOpen(&bytes, Append, &error));
    if (!gif)
        return false;
    // Colour resolution 8 and background index 0; one image covering the whole screen, not
    // interlaced, with no local table.
    if (EGifPutScreenDesc(gif.get(), w, h, 8, 0, map.get()) == GIF_ERROR
        || EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) == GIF_ERROR)
        return false;
    // GIF rows run from the top.
    for (int y = 0; y < h; ++y)
        if (EGifPutLine(gif.get(), rows.data() + size_t(h - 1 - y) * stride, w) == GIF_ERROR)
            return false;
    // Released first so the deleter does not close it a second time; this close flushes what is
    // left, and its result decides success.
    GifFileType* raw = gif.release();
    return EGifCloseFile(raw, &error) != GIF_ERROR;
}

} // namespace

// Nothing touches the file until the whole encoding is in memory: checks, reduction to 8-bit rows
// by CFilePixels, encoding, then a single Commit.
int CGifWriter::Write(const CKXDib& image, const std::string& path, int bitsPerPixel)
{
    if (bitsPerPixel != 8)
        return ImageResult::InvalidBps;
    if (image.IsEmpty() || image.GetWidth() > kMaxSide || image.GetHeight() > kMaxSide)
        return ImageResult::InvalidParameter;
    std::vector<uint8_t> rows;
    size_t stride = 0;
    // A failure to produce the indexed rows is reported as NoMemory.
    if (!CFilePixels::Get(image, 8, rows, stride))
        return ImageResult::NoMemory;
    std::vector<uint8_t> bytes;
    if (Encode(bytes, image.GetWidth(), image.GetHeight(), rows, stride))
        return CImageFile::Commit(path, bytes);
    return ImageResult::FileWrite;
}
