// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CKXDC.h"

#include "image/CKXDib.h"

CKXDib* CKXDC::SelectBitmap(CKXDib* bitmap)
{
    CKXDib* before = m_selected;
    m_selected = bitmap;
    return before;
}

bool CKXDC::FillSelectedBitmap(uint32_t value)
{
    if (!m_selected || m_selected->IsEmpty() || m_selected->GetBitsPerPixel() != 32)
        return false;
    // The pixel operations pick the widest stores the processor offers.
    return m_selected->FillValue(value) != 0;
}
