// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/photos/CPhotoEdit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/photos/CPhotoFit.h"
#include "face/CCutTouchUp.h"
#include "face/CFaceBitmapProcessor.h"
#include "face/CHeadFrame.h"
#include "image/CBitmapProcessor.h"

// Intersects r with the picture's 0..w and 0..h; an empty intersection becomes the empty rect. For
// example, (-10, 5, 50, 200) in a 40 by 100 picture gives (0, 5, 40, 100).
static CRect Clip(const CRect& r, int w, int h)
{
    CRect c{std::max(0, r.left), std::max(0, r.top), std::min(w, r.right), std::min(h, r.bottom)};
    return c.IsEmpty() ? CRect{} : c;
}

// An empty photo is refused and nothing changes. Otherwise the photo is fitted, gamma-corrected
// when gamma is above 1.01, and kept both as the edited picture and as a copy for Reset. The crop,
// the changed flag and both histories start afresh.
bool CPhotoEdit::Load(CKXDib&& photo, float gamma)
{
    if (photo.IsEmpty())
        return false;
    CPhotoFit::Apply(photo);
    if (gamma > 1.01f)
        CFaceBitmapProcessor().ApplyGamma(photo, gamma);
    m_photo = std::move(photo);
    m_loaded.CopyFrom(m_photo);
    m_crop = {};
    m_changed = false;
    m_undo.clear();
    m_redo.clear();
    m_stepOpen = false;
    return true;
}

void CPhotoEdit::SetCrop(const CRect& rect)
{
    // No undo step is opened here, so a crop set this way enters the history only inside a step
    // begun with BeginStep.
    m_crop = Clip(rect, m_photo.GetWidth(), m_photo.GetHeight());
}

void CPhotoEdit::Flip()
{
    if (!HasPhoto())
        return;
    const bool opened = Open();
    CFaceBitmapProcessor().Mirror(m_photo);
    if (!m_crop.IsEmpty()) {
        const int w = m_photo.GetWidth();
        // The frame is mirrored along with the picture: in a 100-pixel-wide picture, left 10 right
        // 30 becomes left 70 right 90.
        m_crop = {w - m_crop.right, m_crop.top, w - m_crop.left, m_crop.bottom};
    }
    m_changed = true;
    Close(opened);
}

void CPhotoEdit::Tilt(double degrees)
{
    if (!HasPhoto() || degrees == 0.0)
        return;
    CKXDib turned;
    // The rotation happens before Open, so when it fails no undo step is left behind.
    if (!CFaceBitmapProcessor().Rotate(m_photo, turned, degrees, 0xff00ff, true))
        return;
    // Width and height are taken from before the rotation; the crop centre is turned about their
    // middle and then clipped to them.
    const int w = m_photo.GetWidth(), h = m_photo.GetHeight();
    const bool opened = Open();
    m_photo = std::move(turned);
    m_changed = true;
    if (m_crop.IsEmpty()) {
        Close(opened);
        return;
    }
    // The rotation turns the picture about (w / 2, h / 2) counted in
    // bottom-up rows; the frame's centre goes where its content went, and
    // the frame keeps its size.
    const double a = degrees * 0.017453292;
    const double cx = w / 2.0, cy = h / 2.0;
    const double x = (m_crop.left + m_crop.right) / 2.0 - cx;
    const double y = (h - (m_crop.top + m_crop.bottom) / 2.0) - cy;
    const double nx = cx + x * std::cos(a) - y * std::sin(a);
    const double ny = h - (cy + x * std::sin(a) + y * std::cos(a));
    const int cw = m_crop.Width(), ch = m_crop.Height();
    // Example: w 100, h 80, a 20 by 20 frame centred at (70, 40), turned 90 degrees. Then x is 20
    // and y is 0, so nx is 50 and ny is 80 - (40 + 20) = 20, and the frame becomes (40, 10, 60,
    // 30).
    const int left = int(std::lround(nx - cw / 2.0)), top = int(std::lround(ny - ch / 2.0));
    m_crop = Clip(CRect{left, top, left + cw, top + ch}, w, h);
    Close(opened);
}

bool CPhotoEdit::Warp(double degrees)
{
    if (!HasPhoto() || degrees == 0.0)
        return false;
    CKXDib turned;
    // As in Tilt, Turn runs before a step opens, and on false the picture is unchanged.
    if (!CFaceBitmapProcessor().Turn(m_photo, turned, degrees))
        return false;
    const bool opened = Open();
    m_photo = std::move(turned);
    m_changed = true;
    Close(opened);
    return true;
}

void CPhotoEdit::MagicWand(int x, int y)
{
    if (!HasPhoto() || x < 0 || y < 0 || x >= m_photo.GetWidth() || y >= m_photo.GetHeight())
        return;
    // What is head now stands for the cut's judgement; a photo with no
    // background taken yet has none, and the wand floods as far as the
    // colours reach.
    std::vector<uint8_t> cut = CCutTouchUp::HeadOf(m_photo);
    // A cut in which every entry marks head is treated as no cut at all and zeroed; an empty
    // vector also passes this test but has nothing to clear.
    if (std::all_of(cut.begin(), cut.end(), [](uint8_t head) { return head != 0; }))
        std::fill(cut.begin(), cut.end(), uint8_t(0));
    const std::vector<uint8_t> region = CCutTouchUp::WandRegion(m_photo, cut, x, y, m_tolerance);
    const bool opened = Open();
    const int w = m_photo.GetWidth();
    // The region holds one byte per pixel, row by row, at index row * w + column; every marked
    // pixel becomes kMask.
    for (int row = 0; row < m_photo.GetHeight(); ++row) {
        uint32_t* pixels = CBitmapProcessor::Row32(m_photo, row);
        for (int column = 0; column < w; ++column)
            if (region[size_t(row) * size_t(w) + size_t(column)])
                pixels[column] = kMask;
    }
    m_changed = true;
    Close(opened);
}

void CPhotoEdit::Brush(int x0, int y0, int x1, int y1, int diameter)
{
    if (!HasPhoto() || diameter < 1)
        return;
    const bool opened = Open();
    const CFaceBitmapProcessor processor;
    const double r = diameter / 2.0;
    // One stamp per pixel along the longer axis. From (0, 0) to (3, 1), steps is 3 and the centres
    // are (0, 0), (1, 0.33), (2, 0.67) and (3, 1). When both ends match, steps is 0 and only the
    // start is stamped.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int s = 0; s <= steps; ++s) {
        const double cx = steps ? x0 + double(x1 - x0) * s / steps : x0;
        const double cy = steps ? y0 + double(y1 - y0) * s / steps : y0;
        // The pixels whose centres lie inside the disc (at least the one
        // under the point).
        for (int y = int(std::floor(cy - r)); y <= int(std::ceil(cy + r)); ++y)
            for (int x = int(std::floor(cx - r)); x <= int(std::ceil(cx + r)); ++x) {
                // The half-pixel offsets cancel, so this is the distance from pixel (x, y) to the
                // point. For diameter 1 (r 0.5), only pixels within 0.5 pass, and the second
                // clause adds the pixel under a fractional point.
                const double dx = x + 0.5 - (cx + 0.5), dy = y + 0.5 - (cy + 0.5);
                if (dx * dx + dy * dy <= r * r || (x == int(cx) && y == int(cy)))
                    processor.SetPixelQuad(m_photo, x, y, kMask);
            }
    }
    m_changed = true;
    Close(opened);
}

bool CPhotoEdit::RemoveBackground(CBackgroundRemover::View view)
{
    if (!HasPhoto())
        return false;
    // The step opens before removal; if pixels and crop come back unchanged, EndStep drops the
    // entry again.
    const bool opened = Open();
    CBackgroundRemover::Found found;
    const bool removed = CBackgroundRemover().Remove(m_photo, view, &found);
    if (removed) {
        // Head and shoulders, framed as vtptool build and mask frame them: a
        // phone's whole frame becomes a portrait of the head.
        const CHeadFrame::Head head = CHeadFrame::Find(m_photo, view == CBackgroundRemover::View::Side);
        const CRect frame =
            head.Found() ? CHeadFrame::Frame(head, m_photo.GetWidth(), m_photo.GetHeight()) : found.frame;
        const CRect whole{0, 0, m_photo.GetWidth(), m_photo.GetHeight()};
        // The head frame becomes the crop only when no crop was set and the frame is neither empty
        // nor the whole picture.
        if (m_crop.IsEmpty() && !frame.IsEmpty() && !(frame == whole))
            m_crop = frame;
        m_changed = true;
    }
    Close(opened);
    return removed;
}

void CPhotoEdit::Reset()
{
    // Without a loaded photo there is nothing to go back to; going back to the loaded picture is
    // itself an undoable step.
    if (m_loaded.IsEmpty())
        return;
    const bool opened = Open();
    m_photo.CopyFrom(m_loaded);
    m_crop = {};
    m_changed = false;
    Close(opened);
}

CPhotoEdit::State CPhotoEdit::Snapshot() const
{
    State state;
    state.photo.CopyFrom(m_photo);
    state.crop = m_crop;
    state.changed = m_changed;
    return state;
}

void CPhotoEdit::Restore(State&& state)
{
    m_photo = std::move(state.photo);
    m_crop = state.crop;
    m_changed = state.changed;
}

static bool SamePixels(const CKXDib& a, const CKXDib& b)
{
    // Two empty pictures of equal size count as the same without their bytes being compared.
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetImageSize() == b.GetImageSize()
           && a.GetBitsPerPixel() == b.GetBitsPerPixel()
           && (a.IsEmpty() || std::memcmp(a.GetBits(), b.GetBits(), size_t(a.GetImageSize())) == 0);
}

void CPhotoEdit::BeginStep()
{
    if (!HasPhoto() || m_stepOpen)
        return;
    m_undo.push_back(Snapshot());
    // The history is capped at kUndoSteps, and the oldest snapshot is dropped first.
    if (m_undo.size() > kUndoSteps)
        m_undo.erase(m_undo.begin());
    m_stepOpen = true;
}

void CPhotoEdit::EndStep()
{
    if (!m_stepOpen)
        return;
    m_stepOpen = false;
    const State& before = m_undo.back();
    // A step that changed neither the crop nor the pixels leaves no undo entry, and one that
    // changed something clears the redo list. The changed flag is not compared.
    if (before.crop == m_crop && SamePixels(before.photo, m_photo))
        m_undo.pop_back();
    else
        m_redo.clear();
}

bool CPhotoEdit::Open()
{
    // Returns true only when this call opened the step, so an edit made inside a step the caller
    // began does not close it early. With no photo, BeginStep opens nothing and the result is
    // false.
    if (m_stepOpen)
        return false;
    BeginStep();
    return m_stepOpen;
}

void CPhotoEdit::Close(bool opened)
{
    // Only the call that opened the step ends it.
    if (opened)
        EndStep();
}

bool CPhotoEdit::Undo()
{
    // A step still open is ended first, so its change becomes the entry being undone, or vanishes
    // if nothing changed.
    EndStep();
    if (m_undo.empty())
        return false;
    // The present state moves to the redo list before the last undo entry is restored, the changed
    // flag included.
    m_redo.push_back(Snapshot());
    Restore(std::move(m_undo.back()));
    m_undo.pop_back();
    return true;
}

bool CPhotoEdit::Redo()
{
    EndStep();
    if (m_redo.empty())
        return false;
    // Mirrors Undo: the present state goes to the undo list and the last redo entry is restored.
    m_undo.push_back(Snapshot());
    Restore(std::move(m_redo.back()));
    m_redo.pop_back();
    return true;
}

bool CPhotoEdit::Result(CKXDib& out) const
{
    if (!HasPhoto())
        return false;
    CKXDib copy;
    // The crop is applied to a copy, so the edited picture and its frame stay as they are; out is
    // written only on success.
    if (!copy.CopyFrom(m_photo))
        return false;
    if (!m_crop.IsEmpty() && !copy.Crop(m_crop))
        return false;
    out = std::move(copy);
    return true;
}

int CPhotoEdit::BrushDiameter(int pictureSet)
{
    // Sets 0, 1, 2 are the large, middle and small brush.
    static constexpr int kDiameters[] = {18, 12, 6};
    // Out-of-range sets are clamped, so -1 gives 18 and 5 gives 6.
    return kDiameters[std::clamp(pictureSet, 0, 2)];
}
