// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the face builder's texture shows what: per description row the
// heights of its two rings, the x span of its front-sector cells, and per
// cell the ranges of front and side photo u its block was painted from.
// Recorded when the texture is painted; used to paint the back of the head
// and to give nose and ear corners the texture coordinates of the texels
// painted from the photo pixels they lie on.

#include <vector>

#include "model/CVertex.h"

class CFaceDescription;

class CTexturePlacement {
public:
    static constexpr int kCells = 64;
    static constexpr int kFrontFirst = 24, kFrontEnd = 40;   // the front-sector cells [first, end)

    // Reads the description as BuildTexture sees it (corners with front u
    // in u and side u in f[1]); sideWidth is the side photo's width.
    void Record(const CFaceDescription& description, float sideWidth);
    int Rows() const { return int(m_rows.size()); }
    // The side photo u range cell j of row r is painted from.
    void SideRange(int r, int j, float& from, float& to) const;
    // Sets corner's u and v to the texel painted from the photo pixel
    // under it; photo holds the corner's photo coordinates (front u in u,
    // side u in f[1]). False before Record.
    bool Place(CVertex& corner, const CVertex& photo) const;

private:
    struct Cell {
        float frontU0 = 0, frontU1 = 0, sideU0 = 0, sideU1 = 0;
    };
    struct Row {
        float top = 0, bottom = 0;
        float frontLeft = 0, frontRight = 0;
        Cell cells[kCells];
    };
    static void SpreadBack(Row& row, float margin);

    std::vector<Row> m_rows;
};
