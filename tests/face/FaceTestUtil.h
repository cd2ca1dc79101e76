// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the bitmap processor tests: 32-bit pixels by column and
// top-down row, images drawn from text, and PNG files read through QImage.

#include <QImage>
#include <sstream>
#include <memory>
#include <fstream>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "face/CEarHint.h"
#include "face/CFaceBitmapProcessor.h"
#include "face/CNoseHint.h"
#include "image/CKXDib.h"
#include "model/CVArray.h"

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


// Hint points (x, y, z, side-view y each) as a hint's point list.
inline std::unique_ptr<CVArray> Points(const std::vector<std::array<float, 4>>& list)
{
    auto points = std::make_unique<CVArray>();
    for (const auto& p : list)
        points->Add(CVertex(p[0], p[1], p[2], p[3], 0, 0, 0, 0, 0));
    return points;
}

// The hints of the bundled renders, as placed by hand (tests/data/head).
inline bool ReadHandHints(CNoseHint& nose, CEarHint& first, CEarHint& second)
{
    std::ifstream file(std::string(VT_TEST_DATA_DIR) + "/head/lps_hints.txt");
    std::vector<std::array<float, 4>> lists[3];
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string name;
        float p[4];
        if (line.empty() || line[0] == '#' || !(in >> name >> p[0] >> p[1] >> p[2] >> p[3]))
            continue;
        lists[name == "nose" ? 0 : name == "ear1" ? 1 : 2].push_back({ p[0], p[1], p[2], p[3] });
    }
    if (lists[0].size() != 5 || lists[1].size() != 9 || lists[2].size() != 9)
        return false;
    nose.SetPointList(Points(lists[0]));
    first.SetPointList(Points(lists[1]));
    second.SetPointList(Points(lists[2]));
    return true;
}

// One pass over a photo's pixels: edit(x, y, onEdge, onHead, source, head)
// may change each; onEdge marks a head pixel on the outline or a background
// pixel beside it, source is the photo as it was before the pass.
template <typename Edit> void EditMaskEdge(CKXDib& photo, Edit edit)
{
    const CFaceBitmapProcessor bp;
    const int w = photo.GetWidth(), h = photo.GetHeight();
    CKXDib source;
    source.CopyFrom(photo);
    auto head = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && !CFaceBitmapProcessor::IsMask(bp.GetPixelQuad(source, x, y));
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool in = head(x, y);
            const int around = head(x - 1, y) + head(x + 1, y) + head(x, y - 1) + head(x, y + 1);
            edit(x, y, (in && around < 4) || (!in && around > 0), in, source, head);
        }
}

// A ragged mask edge: every head pixel on the outline dropped and every
// background pixel beside it grown (in a fixed pattern of about one in two).
inline void RaggedEdge(CKXDib& photo)
{
    const CFaceBitmapProcessor bp;
    EditMaskEdge(photo, [&](int x, int y, bool onEdge, bool onHead, const CKXDib&, const auto&) {
        if (onEdge && ((x * 7 + y * 13) % 5) < 2)
            bp.SetPixelQuad(photo, x, y, onHead ? 0xffff00ffu : 0xff406080u);
    });
}

// A ragged mask edge as a matting tool leaves it: twice over, about half of
// the head pixels on the outline dropped at random and about two in five of
// the background pixels beside it grown (taking a neighbour's colour);
// the same edge for the same seed.
inline void RandomRaggedEdge(CKXDib& photo, uint32_t seed)
{
    const CFaceBitmapProcessor bp;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    for (int round = 0; round < 2; ++round)
        EditMaskEdge(photo, [&](int x, int y, bool onEdge, bool onHead, const CKXDib& source, const auto& head) {
            const double draw = next();
            if (!onEdge)
                return;
            if (onHead && draw < 0.5)
                bp.SetPixelQuad(photo, x, y, 0xffff00ffu);
            else if (!onHead && draw < 0.4)
                bp.SetPixelQuad(photo, x, y,
                    bp.GetPixelQuad(source, head(x - 1, y) ? x - 1 : head(x + 1, y) ? x + 1 : x,
                        head(x, y - 1) ? y - 1 : head(x, y + 1) ? y + 1 : y));
        });
}

} // namespace facetest
