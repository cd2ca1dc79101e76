// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ziruruz/CStripPictures.h"

#include <cmath>
#include <functional>
#include <string_view>

#include "app/room/CKeyframePictures.h"
#include "image/CKXDib.h"
#include "render/qt/C3DWindow.h"

// What a stored picture holds, to notice that it was drawn anew (a store, a
// head built again, another project).
static size_t Fingerprint(const CKXDib& picture)
{
    // An empty picture always gives 0.
    if (picture.IsEmpty())
        return 0;
    const std::string_view pixels(reinterpret_cast<const char*>(picture.GetBits()), size_t(picture.GetImageSize()));
    // The hash of the pixel bytes is mixed with the width shifted up 16 bits and the height. A
    // store that changes the pixels or the size changes the result.
    return std::hash<std::string_view>()(pixels) ^ (size_t(picture.GetWidth()) << 16) ^ size_t(picture.GetHeight());
}

static std::unique_ptr<CKXDib> CopyOf(const CKXDib& picture)
{
    auto copy = std::make_unique<CKXDib>();
    // Null when the copy fails.
    if (!copy->CopyFrom(picture))
        return nullptr;
    return copy;
}

CStripPictures::CStripPictures() = default;
CStripPictures::~CStripPictures() = default;

void CStripPictures::SetScale(double scale)
{
    // A scale of zero or below falls back to 1.0.
    m_scale = scale > 0 ? scale : 1.0;
}

std::unique_ptr<CKXDib> CStripPictures::Picture(C3DWindow* view, const C3DEffectArray& strip, int slot)
{
    const CKXDib* stored = strip.GetThumbnail(slot);
    if (!stored || stored->IsEmpty())
        return nullptr;
    // At a scale of 1 or less, with no view or head, or for an unfilled slot, the stored picture
    // is copied as it is.
    if (m_scale <= 1.0 || !view || !view->Object() || !strip.IsFilled(slot))
        return CopyOf(*stored);
    // The entry index is slot - 1, so slot must be 1..kSlots.
    const Entry& entry = m_entries[size_t(slot - 1)];
    // The kept picture is reused only when scale, head pointer and stored fingerprint all still
    // match.
    const bool current = entry.picture && entry.scale == m_scale && entry.head == view->Object()
        && entry.stored == Fingerprint(*stored);
    // If drawing fails, the stored picture is returned instead.
    if (!current && !Render(*view, strip, slot, false))
        return CopyOf(*stored);
    return CopyOf(*m_entries[size_t(slot - 1)].picture);
}

void CStripPictures::TakeCurrent(C3DWindow& view, const C3DEffectArray& strip, int slot)
{
    // Nothing is drawn at a scale of 1 or less, without a head, or for an unfilled slot.
    if (m_scale > 1.0 && view.Object() && strip.IsFilled(slot))
        Render(view, strip, slot, true);
}

bool CStripPictures::Render(C3DWindow& view, const C3DEffectArray& strip, int slot, bool asShown)
{
    const CKXDib* stored = strip.GetThumbnail(slot);
    Entry& entry = m_entries[size_t(slot - 1)];
    // The entry is cleared first, so a failed draw leaves no stale picture and the next Picture()
    // draws again.
    entry.picture.reset();
    auto picture = std::make_unique<CKXDib>();
    // Each size is the stored picture's size times the scale, rounded to the nearest pixel.
    const int width = int(std::lround(CKeyframePictures::kWidth * m_scale));
    const int height = int(std::lround(CKeyframePictures::kHeight * m_scale));
    if (!stored || !picture->Create(width, height, 32))
        return false;
    // asShown copies the view's current rendering. Otherwise DrawPose draws the slot's pose.
    const bool drawn = asShown ? view.RenderToBitmap(picture.get(), 0) != 0
                               : CKeyframePictures::DrawPose(view, strip, slot, *picture);
    if (!drawn)
        return false;
    picture->SetScale(m_scale);
    entry.picture = std::move(picture);
    entry.scale = m_scale;
    entry.head = view.Object();
    // The fingerprint of the stored picture at draw time lets Picture() see when the stored
    // picture changes.
    entry.stored = Fingerprint(*stored);
    return true;
}
