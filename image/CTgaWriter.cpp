#include "image/CTgaWriter.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "image/CFilePixels.h"
#include "image/CKXDib.h"
#include "image/ImageResult.h"

namespace {

constexpr uint8_t kTypeTrueColour = 2;
constexpr int kMaxSide = 65535;

} // namespace

int CTgaWriter::Write(const CKXDib& image, const std::string& path, int bitsPerPixel)
{
    if (bitsPerPixel == 16 && image.GetBitsPerPixel() == 16)
        bitsPerPixel = 24;
    if (bitsPerPixel != 32 && bitsPerPixel != 24)
        return ImageResult::InvalidBps;
    if (image.IsEmpty() || image.GetWidth() > kMaxSide || image.GetHeight() > kMaxSide)
        return ImageResult::InvalidParameter;
    std::vector<uint8_t> rows;
    size_t stride = 0;
    if (!CFilePixels::Get(image, bitsPerPixel, rows, stride))
        return ImageResult::NoMemory;

    const int w = image.GetWidth(), h = image.GetHeight();
    std::array<uint8_t, 18> header{};
    header[2] = kTypeTrueColour;
    header[12] = uint8_t(w);
    header[13] = uint8_t(w >> 8);
    header[14] = uint8_t(h);
    header[15] = uint8_t(h >> 8);
    header[16] = uint8_t(bitsPerPixel);
    // Alpha bits per pixel; origin bits 0: the first row is the bottom one,
    // as our rows lie in memory.
    header[17] = bitsPerPixel == 32 ? 8 : 0;

    const size_t rowBytes = size_t(w) * size_t(bitsPerPixel / 8);
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (file) {
            file.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
            for (int row = 0; row < h && file; ++row)
                file.write(reinterpret_cast<const char*>(rows.data() + size_t(row) * stride),
                           std::streamsize(rowBytes));
            file.close();
            if (file)
                return ImageResult::Success;
        }
    }
    std::remove(path.c_str());
    return ImageResult::FileWrite;
}
