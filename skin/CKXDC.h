// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing target over one selected 32-bit bitmap, for the few places
// that clear or fill a whole composed bitmap at once.

#include <cstdint>

class CKXDib;

class CKXDC {
public:
    explicit CKXDC(CKXDib* selected = nullptr)
        : m_selected(selected)
    {
    }

    // Returns the bitmap selected before.
    CKXDib* SelectBitmap(CKXDib* bitmap);
    CKXDib* SelectedBitmap() const { return m_selected; }
    // Every 32-bit pixel of the selected bitmap becomes value; false without
    // a selected 32-bit bitmap.
    bool FillSelectedBitmap(uint32_t value);

private:
    CKXDib* m_selected;  // not owned
};
