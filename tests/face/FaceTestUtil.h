#pragma once
// Helpers for the bitmap processor tests: 32-bit pixels by column and
// top-down row, images drawn from text, and PNG files read through QImage.

#include <QImage>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "image/CKXDib.h"

namespace facetest {

inline uint32_t At(const CKXDib& image, int x, int y)
{
    uint32_t v;
    std::memcpy(&v, image.GetRow(image.GetHeight() - 1 - y) + x * 4, 4);
    return v;
}

inline void Put(CKXDib& image, int x, int y, uint32_t v)
{
    std::memcpy(image.GetRow(image.GetHeight() - 1 - y) + x * 4, &v, 4);
}

// alpha << 24 | red << 16 | green << 8 | blue
inline uint32_t Quad(int r, int g, int b, int a = 255)
{
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

constexpr uint32_t kOpaqueMask = 0xffff00ff;

// One string per top-down row; each character becomes the quad its entry in
// the legend gives.
template <class Legend>
CKXDib Draw(const std::vector<std::string>& rows, Legend legend)
{
    CKXDib image(int(rows[0].size()), int(rows.size()), 32);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            Put(image, int(x), int(y), legend(rows[y][x]));
    return image;
}

// A 32-bit copy of a PNG file of the test data; empty when it cannot be read.
inline CKXDib LoadPng(const std::string& name)
{
    CKXDib image;
    QImage file(QString::fromStdString(std::string(VT_TEST_DATA_DIR) + "/" + name));
    if (file.isNull())
        return image;
    // ARGB32 words in memory are the bytes blue, green, red, alpha.
    const QImage argb = file.convertToFormat(QImage::Format_ARGB32);
    image.Create(argb.width(), argb.height(), 32);
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(image.GetRow(argb.height() - 1 - y), argb.constScanLine(y), size_t(argb.width()) * 4);
    return image;
}

} // namespace facetest
