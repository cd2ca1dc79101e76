// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A point of a hint curve or face description: position, three values the
// face builder carries along, texture coordinates and the point's height in
// the side photo.

#include "base/CSerialObject.h"

class CVertex : public CSerialObject {
public:
    CVertex() = default;
    CVertex(float x, float y, float z, float sideY, float f0, float f1, float f2, float u, float v)
        : x(x), y(y), z(z), f { f0, f1, f2 }, u(u), v(v), sideY(sideY)
    {
    }

    // Component-wise, all nine floats.
    CVertex& operator+=(const CVertex& other);

    static const CClassInfo& ClassInfo();
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    // Form 2: x, y, side-view y, z, the three further floats, u, v.
    void Store(CArchiveWriter& ar) const override;
    // Forms 2 and 1 (eight floats without the side-view y, which takes y).
    void Load(CArchiveReader& ar, uint16_t schema) override;

    float x = 0, y = 0, z = 0;
    float f[3] = { 0, 0, 0 };
    float u = 0, v = 0;
    float sideY = 0;
};
