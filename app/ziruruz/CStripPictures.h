// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The film strip's pictures as the screen shows them. The project keeps each
// keyframe's picture at one size (CKeyframePictures); on a screen of more
// device pixels per point the keyframe's pose is drawn again from the head at
// that many times the size, so the strip is as sharp as the rest of the
// room. Those pictures are for the screen only, never stored, and each is
// kept until its stored picture, the head or the ratio changes.

#include <array>
#include <cstddef>
#include <memory>

#include "project/C3DEffectArray.h"

class C3DWindow;
class C3DObject;
class CKXDib;

class CStripPictures {
public:
    CStripPictures();
    ~CStripPictures();

    // Device pixels per point of the screen the strip is on.
    void SetScale(double scale);
    double Scale() const { return m_scale; }

    // The slot's picture for the screen; null when the slot holds none. At
    // a scale of 1, or for a slot without a keyframe or a view without a
    // head, a copy of the stored picture; else the pose drawn at the scale.
    std::unique_ptr<CKXDib> Picture(C3DWindow* view, const C3DEffectArray& strip, int slot);
    // The view shows the slot's pose now (it was just stored there): its
    // picture for the screen is drawn from the view as it stands.
    void TakeCurrent(C3DWindow& view, const C3DEffectArray& strip, int slot);

private:
    struct Entry {
        size_t stored = 0;               // what the stored picture held
        const C3DObject* head = nullptr; // the head it was drawn from
        double scale = 0;
        std::unique_ptr<CKXDib> picture;
    };
    bool Render(C3DWindow& view, const C3DEffectArray& strip, int slot, bool asShown);

    std::array<Entry, C3DEffectArray::kSlots> m_entries;
    double m_scale = 1.0;
};
