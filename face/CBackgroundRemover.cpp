// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CBackgroundRemover.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/CLazyLibrary.h"
#include "face/CCrownTrim.h"
#include "face/headcut/HeadCutModule.h"
#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"

// The graph cut needs OpenCV, which with the libraries it brings (threads,
// linear algebra, Fortran's run time) would be loaded by every start: it
// lives in a module of its own, loaded the first time a head is looked for.
static CLazyLibrary& HeadCut()
{
    static CLazyLibrary library({CLazyLibrary::BesideProgram(VT_MODULE_DIR_FROM_PROGRAM "/libvtplus-headcut.so")},
                                "removing the background needs it (reinstall VTPlus)");
    return library;
}

VT_LAZY_FORWARD(HeadCut, int, vtplus_find_head,
                (const VtHeadCutPhoto* photo, int front, uint8_t* mask, VtHeadCutFound* found),
                (photo, front, mask, found))

bool CBackgroundRemover::FindHead(const CKXDib& photo, View view, std::vector<uint8_t>& mask, Found& found) const
{
    if (!CBitmapProcessor::Is32(photo) || photo.GetWidth() < 16 || photo.GetHeight() < 16)
        return false;
    if (std::string why; !HeadCut().Load(&why)) {
        std::fprintf(stderr, "No background removal: %s\n", why.c_str());
        return false;
    }
    const int w = photo.GetWidth(), h = photo.GetHeight();
    const VtHeadCutPhoto input { photo.GetBits(), w, h, photo.GetStride() };
    std::vector<uint8_t> cut(size_t(w) * size_t(h));
    VtHeadCutFound box {};
    if (!vtplus_find_head(&input, view == View::Front, cut.data(), &box))
        return false;
    // What the cut left above a profile's crown goes (the box then starts
    // lower). A front view's outline is no dome to read its top from: its
    // widest rows are the ears'.
    if (const int cleared = view == View::Side ? CCrownTrim::Trim(cut, w, h) : 0; cleared > box.top) {
        box.top = cleared;
        while (box.top < box.bottom
               && std::none_of(cut.begin() + std::ptrdiff_t(box.top) * w, cut.begin() + std::ptrdiff_t(box.top + 1) * w,
                               [](uint8_t m) { return m != 0; }))
            ++box.top;
    }
    mask = std::move(cut);
    found.head = CRect { box.left, box.top, box.right, box.bottom };
    found.frame = FrameAround(found.head, w, h);
    found.secondCut = box.secondCut != 0;
    return true;
}

bool CBackgroundRemover::Remove(CKXDib& photo, View view, Found* found) const
{
    std::vector<uint8_t> mask;
    Found f;
    if (!FindHead(photo, view, mask, f))
        return false;
    const int w = photo.GetWidth();
    for (int y = 0; y < photo.GetHeight(); ++y) {
        uint32_t* row = CBitmapProcessor::Row32(photo, y);
        const uint8_t* m = mask.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            if (!m[x])
                row[x] = CBitmapProcessor::kMaskQuad;
    }
    photo.SetModified(1);
    if (found)
        *found = f;
    return true;
}

bool CBackgroundRemover::HasMaskedBackground(const CKXDib& photo)
{
    if (!CBitmapProcessor::Is32(photo))
        return false;
    const int w = photo.GetWidth(), h = photo.GetHeight();
    long masked = 0, all = 0;
    auto count = [&](uint32_t pixel) {
        masked += CBitmapProcessor::IsMask(pixel);
        ++all;
    };
    for (int x = 0; x < w; ++x) {
        count(CBitmapProcessor::Row32(photo, 0)[x]);
        count(CBitmapProcessor::Row32(photo, h - 1)[x]);
    }
    for (int y = 1; y + 1 < h; ++y) {
        count(CBitmapProcessor::Row32(photo, y)[0]);
        count(CBitmapProcessor::Row32(photo, y)[w - 1]);
    }
    return all > 0 && masked * 2 >= all;
}

CRect CBackgroundRemover::FrameAround(const CRect& head, int w, int h)
{
    if (head.IsEmpty())
        return {};
    const int margin = head.Height() / 5;
    CRect frame { std::max(0, head.left - margin), std::max(0, head.top - margin), std::min(w, head.right + margin),
                  std::min(h, head.bottom) };
    return frame.IsEmpty() ? CRect {} : frame;
}
