// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer layer under CBitmapLoader::SaveAs: the save formats by file
// extension, one write at an exact depth, and the depth fallback.
//
// Depths each format takes (anything else answers ImageResult::InvalidBps):
//   .bmp 32, 24, 16, 8 (fixed palette)     .tga 32, 24
//   .png .tif 32, 24                        .jpg 24
//   .gif 8 (fixed palette)                  .fpx none (no codec here)
// A 16-bit image is also taken at 16 by .png, .tif, .jpg and .tga, which
// store it at 24 bits (nothing of it is lost). At 32 bits an image without
// alpha values is written opaque (CKXDib::HasAlphaValues).

#include <functional>
#include <string>

class CKXDib;

class CImageWriter {
public:
    // The format values of the extension table.
    enum Format { kGif = 2, kTif = 3, kTga = 4, kBmp = 6, kJpg = 10, kPng = 75, kFpx = 82 };

    // The format of the path's extension (compared without regard to case,
    // dot included), or 0 when the extension is not in the table.
    static int FormatOf(const std::string& path);

    // Writes the image at exactly bitsPerPixel. qualityFactor (2 best ..
    // 255 smallest) matters for .jpg only. ImageResult::Success, InvalidBps,
    // or another ImageResult failure.
    static int Write(int format, const CKXDib& image, const std::string& path, int bitsPerPixel,
                     int qualityFactor);

    // Calls write(depth) for depth = bitsPerPixel and, while it answers
    // InvalidBps, for the next lower depth of 32, 24, 16, 8, 4, 2, 1. A
    // depth outside that sequence fails with InvalidBps. Returns the last
    // answer; usedDepth receives the depth that was written.
    static int WriteWithFallback(const std::function<int(int)>& write, int bitsPerPixel, int* usedDepth = nullptr);

    // The JPEG quality (100 best .. 0) of a quality factor 2 .. 255.
    static int JpegQuality(int qualityFactor);
};
