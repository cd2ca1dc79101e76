// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How strongly an object reflects ambient and diffuse light per colour
// channel. Every coefficient is 1.0 unless a file says otherwise.

class CArchiveReader;
class CArchiveWriter;

class CMaterial {
public:
    enum Channel { Red = 0, Green = 1, Blue = 2 };

    float Diffuse(Channel c) const { return m_values[3 * c]; }
    float Ambient(Channel c) const { return m_values[3 * c + 1]; }
    float Third(Channel c) const { return m_values[3 * c + 2]; }
    void Set(Channel c, float diffuse, float ambient, float third);

    // Per channel: diffuse, third, ambient (the order files have always used).
    void Store(CArchiveWriter& ar) const;
    void Load(CArchiveReader& ar);

private:
    // Per channel red, green, blue: diffuse, ambient, third.
    float m_values[9] = { 1, 1, 1, 1, 1, 1, 1, 1, 1 };
};
