// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/CMaterial.h"

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

// Stores nine reflection coefficients, three per channel, and archives them. Files order each
// channel as diffuse, third, ambient, while memory holds diffuse, ambient, third.
void CMaterial::Set(Channel c, float diffuse, float ambient, float third)
{
    m_values[3 * c] = diffuse;
    m_values[3 * c + 1] = ambient;
    m_values[3 * c + 2] = third;
}

void CMaterial::Store(CArchiveWriter& ar) const
{
    for (int c = 0; c < 3; ++c) {
        ar.WriteFloat(m_values[3 * c]);
        // Index 3c + 2 (third) is written before 3c + 1 (ambient); Load reads them back in the
        // same swapped order.
        ar.WriteFloat(m_values[3 * c + 2]);
        ar.WriteFloat(m_values[3 * c + 1]);
    }
}

void CMaterial::Load(CArchiveReader& ar)
{
    ar.Require(9 * 4);
    for (int c = 0; c < 3; ++c) {
        m_values[3 * c] = ar.ReadFloat();
        m_values[3 * c + 2] = ar.ReadFloat();
        m_values[3 * c + 1] = ar.ReadFloat();
    }
}
