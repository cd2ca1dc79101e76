// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Neighbourhood filters on a 32-bit image, for text effects and
// disabled-looking controls. The image is borrowed, not owned.

#include <array>
#include <cstdint>

class CKXDib;

// Weights of the 3 x 3 neighbourhood, row-major from the memory row below
// to the memory row above, left to right; then the thresholds a pixel's sum
// must exceed, by where the pixel lies.
struct FilterKernel {
    std::array<int16_t, 9> weights;
    int16_t cornerThreshold;
    int16_t endRowThreshold;     // first and last memory row
    int16_t endColumnThreshold;  // first and last column of the rows between
    int16_t innerThreshold;

    // Keeps only the outline of key-coloured shapes.
    static const FilterKernel& Hollow();
    // Surrounds key-coloured shapes with a halo.
    static const FilterKernel& Halo();
};

class CFilterDib {
public:
    explicit CFilterDib(CKXDib* image = nullptr)
        : m_image(image)
    {
    }

    void SetImage(CKXDib* image) { m_image = image; }
    void SetKeyColor(uint32_t value) { m_keyColor = value; }
    void SetBackColor(uint32_t value) { m_backColor = value; }

    // Each returns 1, or 0 without a 32-bit image.
    int ApplyKernel(const FilterKernel& kernel);
    int DropShadow();
    int Grayscale();

    uint8_t haloAlpha = 255;
    uint8_t haloBlue = 0;
    uint8_t haloGreen = 0;
    uint8_t haloRed = 0;

private:
    bool HasImage() const;

    CKXDib* m_image;
    uint32_t m_keyColor = 0xff000000u;
    uint32_t m_backColor = 0;
};
