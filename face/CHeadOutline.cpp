#include "face/CHeadOutline.h"

#include "face/CFaceBitmapProcessor.h"

bool CHeadOutline::Make(const CKXDib& photo)
{
    const CFaceBitmapProcessor bp;
    if (photo.IsEmpty() || photo.GetBitsPerPixel() != 32 || !m_masked.CopyFrom(photo))
        return false;
    bp.MagicWand(m_masked, 10, 10);
    m_width = m_masked.GetWidth();
    m_height = m_masked.GetHeight();
    m_inside.assign(size_t(m_width) * size_t(m_height), 0);
    m_left.assign(size_t(m_height), -1);
    m_right.assign(size_t(m_height), -1);
    m_top = -1;
    for (int r = 0; r < m_height; ++r)
        for (int c = 0; c < m_width; ++c) {
            if (CFaceBitmapProcessor::IsMask(bp.GetPixelQuad(m_masked, c, r)))
                continue;
            m_inside[size_t(r) * size_t(m_width) + size_t(c)] = 1;
            if (m_left[size_t(r)] < 0)
                m_left[size_t(r)] = c;
            m_right[size_t(r)] = c;
            if (m_top < 0)
                m_top = r;
        }
    return m_top >= 0;
}

int CHeadOutline::Neck() const
{
    int widest = 0, widestRow = m_top, neck = -1, neckWidth = 0, last = m_top;
    for (int r = m_top; r >= 0 && r < m_height; ++r) {
        if (m_left[size_t(r)] < 0)
            break;
        last = r;
        const int w = m_right[size_t(r)] - m_left[size_t(r)] + 1;
        if (neck < 0) {
            if (w >= widest) {
                widest = w;
                widestRow = r;
            } else if (r > widestRow + 2 && w < widest * 0.9) {
                neck = r;
                neckWidth = w;
            }
            continue;
        }
        if (w > widest * 1.5)
            break;
        if (w < neckWidth) {
            neck = r;
            neckWidth = w;
        }
    }
    return neck < 0 ? last : neck;
}
