// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bevelled frame drawn around dialogs and panels: eight pictures named
// prefix + 1..8 (corners top-left, top-right, bottom-left, bottom-right as
// 1, 3, 6, 8; edges top 2, left 4, right 5, bottom 7). Edges are tiled; a
// last partial tile uses the left (or top) part of the piece.

#include <array>
#include <memory>
#include <string>

#include "image/CRect.h"

class CKXDib;
class CXRFile;

class CBevelRect {
public:
    static constexpr int kPieces = 8;

    explicit CBevelRect(CXRFile* file = nullptr, std::string prefix = "dlgframe_");
    ~CBevelRect();

    // Loads the eight pieces; a missing piece stays empty.
    void LoadPieces();
    // Draws the frame outside rect into target, blending every piece.
    // False, drawing nothing, without a target or when the frame does not
    // fit in the target.
    bool DrawFrame(const CRect& rect, CKXDib* target);

    const std::string& Prefix() const { return m_strPrefix; }

private:
    int PieceWidth(int n) const;
    int PieceHeight(int n) const;
    // Tiles piece n along [from, to) at the fixed other coordinate.
    void TileRow(int n, int from, int to, int y, CKXDib& target) const;
    void TileColumn(int n, int from, int to, int x, CKXDib& target) const;
    void Put(int n, int x, int y, CKXDib& target) const;

    std::string m_strPrefix;
    int m_nPieces = kPieces;
    CXRFile* m_pFile;  // not owned
    std::array<std::unique_ptr<CKXDib>, kPieces> m_pieces;
    bool m_loaded = false;
};
