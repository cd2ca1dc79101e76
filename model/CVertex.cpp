// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CVertex.h"

#include <string>

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

CVertex& CVertex::operator+=(const CVertex& o)
{
    // Every component adds, sideY and the texture coordinates included.
    x += o.x;
    y += o.y;
    z += o.z;
    for (int i = 0; i < 3; ++i)
        f[i] += o.f[i];
    u += o.u;
    v += o.v;
    sideY += o.sideY;
    return *this;
}

const CClassInfo& CVertex::ClassInfo()
{
    static const CClassInfo info { "CVertex", 1, false, [] { return std::unique_ptr<CSerialObject>(new CVertex); } };
    return info;
}

void CVertex::Store(CArchiveWriter& ar) const
{
    // Form tag 2 goes first; sideY sits between y and z, the order Load's form 2 expects.
    ar.WriteDword(2);
    ar.WriteFloat(x);
    ar.WriteFloat(y);
    ar.WriteFloat(sideY);
    ar.WriteFloat(z);
    for (float value : f)
        ar.WriteFloat(value);
    ar.WriteFloat(u);
    ar.WriteFloat(v);
}

void CVertex::Load(CArchiveReader& ar, uint16_t)
{
    uint32_t form = ar.ReadDword();
    // Any other form throws before a float is read.
    if (form != 1 && form != 2)
        throw CArchiveException(CArchiveException::Cause::BadData, "CVertex: unknown point form " + std::to_string(form));
    x = ar.ReadFloat();
    y = ar.ReadFloat();
    // Form 2 carries sideY before z; form 1 carries z right after y.
    if (form == 2) {
        sideY = ar.ReadFloat();
        z = ar.ReadFloat();
    } else {
        z = ar.ReadFloat();
        // Form 1 has no side height, so the point takes its own y.
        sideY = y;
    }
    // Both forms end with the three f values, then u and v.
    for (float& value : f)
        value = ar.ReadFloat();
    u = ar.ReadFloat();
    v = ar.ReadFloat();
}
