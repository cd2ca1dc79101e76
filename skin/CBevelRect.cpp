// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CBevelRect.h"

#include "image/CKXDib.h"
#include "skin/SkinResources.h"

// Nothing is loaded here; DrawFrame loads the pieces on first use.
CBevelRect::CBevelRect(CXRFile* file, std::string prefix)
    : m_strPrefix(std::move(prefix))
    , m_pFile(file)
{
}

CBevelRect::~CBevelRect() = default;

void CBevelRect::LoadPieces()
{
    // Piece n goes into slot n-1, so with the default prefix slot 0 holds "dlgframe_1".
    for (int n = 1; n <= m_nPieces; ++n)
        m_pieces[size_t(n - 1)] = LoadSkinBitmap(m_pFile, m_strPrefix + std::to_string(n));
    // The flag is set even when pieces are missing, so a failed load is not retried on every draw.
    m_loaded = true;
}

int CBevelRect::PieceWidth(int n) const
{
    const auto& piece = m_pieces[size_t(n - 1)];
    // A missing piece measures 0, so the frame offsets and the fit test treat it as absent.
    return piece ? piece->GetWidth() : 0;
}

int CBevelRect::PieceHeight(int n) const
{
    const auto& piece = m_pieces[size_t(n - 1)];
    return piece ? piece->GetHeight() : 0;
}

void CBevelRect::Put(int n, int x, int y, CKXDib& target) const
{
    if (const auto& piece = m_pieces[size_t(n - 1)])
        piece->BlendRect(target, x, y, piece->GetWidth(), piece->GetHeight(), 0, 0);
}

void CBevelRect::TileRow(int n, int from, int to, int y, CKXDib& target) const
{
    const auto& piece = m_pieces[size_t(n - 1)];
    if (!piece)
        return;
    const int w = piece->GetWidth();
    int x = from;
    // Whole tiles are blended while they fit, then one partial tile. For example, from 10 to 35
    // with a 10-px piece blends tiles at 10 and 20, then 5 px at 30.
    for (; x + w <= to; x += w)
        piece->BlendRect(target, x, y, w, piece->GetHeight(), 0, 0);
    if (x < to)
        piece->BlendRect(target, x, y, to - x, piece->GetHeight(), 0, 0);
}

void CBevelRect::TileColumn(int n, int from, int to, int x, CKXDib& target) const
{
    const auto& piece = m_pieces[size_t(n - 1)];
    if (!piece)
        return;
    const int h = piece->GetHeight();
    int y = from;
    for (; y + h <= to; y += h)
        piece->BlendRect(target, x, y, piece->GetWidth(), h, 0, 0);
    if (y < to)
        piece->BlendRect(target, x, y, piece->GetWidth(), to - y, 0, 0);
}

bool CBevelRect::DrawFrame(const CRect& rect, CKXDib* target)
{
    if (!target || target->IsEmpty())
        return false;
    if (!m_loaded)
        LoadPieces();
    // The target must be at least as wide as rect plus pieces 1 and 3, and as tall as rect plus
    // pieces 1 and 6. The position of rect is not checked.
    if (target->GetWidth() < rect.Width() + PieceWidth(1) + PieceWidth(3)
        || target->GetHeight() < rect.Height() + PieceHeight(1) + PieceHeight(6))
        return false;
    Put(1, rect.left - PieceWidth(1), rect.top - PieceHeight(1), *target);
    TileRow(2, rect.left, rect.right, rect.top - PieceHeight(1), *target);
    Put(3, rect.right, rect.top - PieceHeight(1), *target);
    Put(6, rect.left - PieceWidth(1), rect.bottom, *target);
    TileRow(7, rect.left, rect.right, rect.bottom, *target);
    Put(8, rect.right, rect.bottom, *target);
    // The left edge is placed using piece 4's own width, while the left corners are placed using
    // piece 1's width.
    TileColumn(4, rect.top, rect.bottom, rect.left - PieceWidth(4), *target);
    TileColumn(5, rect.top, rect.bottom, rect.right, *target);
    return true;
}
