// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed 256-colour palette of 8-bit output, and the reduction of rows of
// colours to it with Floyd-Steinberg error diffusion (rows top-down, each
// pixel's error spread 7/16 to the right, 3/16, 5/16 and 1/16 to the row
// below).
//
// Entries: 0-15 grays i x 16; 16-231 the 6 x 6 x 6 cube, 16 + 36r + 6g + b
// being (51r, 51g, 51b); 232-247 the sixteen basic colours; 248-255 grays
// equal to the entry number.

#include <array>
#include <cstdint>
#include <vector>

class CFixedPalette {
public:
    struct Rgb {
        uint8_t red, green, blue;
    };

    static const std::array<Rgb, 256>& Entries();
    // The entry nearest to the colour (squared distance), the lowest index
    // among equally near ones.
    static int Nearest(int red, int green, int blue);

    // A reduction of an image width pixels wide, row after row.
    explicit CFixedPalette(int width);
    // Reduces the next row (red, green, blue bytes per pixel) to indices.
    void ReduceRow(const uint8_t* rgb, uint8_t* indices);

private:
    int m_width;
    // Diffused error per pixel and channel, in sixteenths, for this row and
    // the next, with one pixel of room at either end.
    std::vector<int> m_thisRow;
    std::vector<int> m_nextRow;
};
