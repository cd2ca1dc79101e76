// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// General pixel algorithms over CKXDib images: pixel access, brightness and
// colour corrections, rotation, mirroring, smoothed rescaling and depth
// conversion. The work that reads a head out of a photo (magic wand,
// silhouette measures, illumination, turn) is CFaceBitmapProcessor in face/.
// The object has no state; construct one where it is needed.
//
// Unless said otherwise operations work on 32-bit images and return 1 on
// success and 0 on failure (a null, empty or wrongly deep image, a position
// outside the image, memory that cannot be had).
//
// Pixels come in two forms:
//   quad   - the raw pixel: alpha << 24 | red << 16 | green << 8 | blue;
//   colour - red and blue exchanged: alpha << 24 | blue << 16 | green << 8 | red.
// Positions (x, y) are top-down: y = 0 is the top row.
//
// The mask colour: a pixel whose red, green and blue are 255, 0, 255
// (whatever its alpha) is removed background; rotation keeps it.

#include <cstddef>
#include <cstdint>
#include <vector>

class CKXDib;

class CBitmapProcessor {
public:
    // What the magic wand and the masking operations write.
    static constexpr uint32_t kMaskQuad = 0x00ff00ff;
    static bool IsMask(uint32_t pixel) { return (pixel & 0xffffff) == 0xff00ff; }

    // A non-empty 32-bit image; a position inside the image.
    static bool Is32(const CKXDib& image);
    static bool Inside(const CKXDib& image, int x, int y);
    // The 32-bit pixels of top-down row y (no checks).
    static uint32_t* Row32(CKXDib& image, int y);
    static const uint32_t* Row32(const CKXDib& image, int y);

    // 0 for an invalid image or position.
    uint32_t GetPixelColor(const CKXDib& image, int x, int y) const;
    uint32_t GetPixelQuad(const CKXDib& image, int x, int y) const;
    int SetPixelQuad(CKXDib& image, int x, int y, uint32_t quad) const;
    // The alpha byte is the argument's top byte.
    int SetPixelColor(CKXDib& image, int x, int y, uint32_t colour) const;
    // The pixel at column floor((width - 1) u) and memory row
    // floor((height - 1) v) (v counts from the bottom row) as
    // red | green << 8 | blue << 16; 0 outside the image.
    uint32_t GetTexel(const CKXDib& image, float u, float v) const;
    // One top-down row of any depth, at most a row's bytes. A failed read
    // zero-fills the buffer.
    int ReadRow(const CKXDib& image, void* buffer, int y, size_t bytes) const;
    int WriteRow(CKXDib& image, const void* buffer, int y, size_t bytes) const;




    // Every pixel whose low 24 bits equal those of colour (a quad) becomes
    // value.
    int ReplaceColor(CKXDib& image, uint32_t colour, uint32_t value) const;
    int Mirror(CKXDib& image) const;
    // For gamma > 1.01 each of blue, green and red becomes
    // round(255 (c / 255)^(1 / gamma)); smaller gammas change nothing.
    int ApplyGamma(CKXDib& image, float gamma) const;

    // Hue in degrees (-1 for grays), saturation and value in [0, 1], from
    // channel bytes.
    static void RgbToHsv(int red, int green, int blue, double& hue, double& saturation, double& value);
    // Channel bytes; hue 360 counts as 0, a negative hue gives gray.
    static void HsvToRgb(double hue, double saturation, double value, int& red, int& green, int& blue);

    // In-plane rotation by angle degrees about the image centre into a new
    // 32-bit destination (which may be the source); pixels from outside the
    // source get fill. With smooth, bilinear interpolation; a mask pixel
    // among the four neighbours gives kMaskQuad.
    int Rotate(const CKXDib& source, CKXDib& destination, double angle, uint32_t fill, bool smooth) const;
    // Smoothed rescale in place (16, 24 or 32 bits); images or targets
    // narrower than 4 pixels are rescaled by nearest neighbour.
    int Resample(CKXDib& image, int width, int height) const;
    // The pixels at 8, 16 (5-5-5), 24 or 32 bits per pixel, bottom-up rows
    // padded to 4 bytes; at 8 bits, indices into the fixed palette
    // (CFixedPalette), dithered.
    int ConvertBits(const CKXDib& image, int bitsPerPixel, std::vector<uint8_t>& out) const;
    // Copies source over the destination at every multiple of its size.
    int Tile(CKXDib& destination, const CKXDib& source) const;
    // Blends black over every pixel with the constant alpha.
    int Darken(CKXDib& image, uint8_t alpha) const;
};
