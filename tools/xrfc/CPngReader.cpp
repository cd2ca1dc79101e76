// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/xrfc/CPngReader.h"

#include <cstring>
#include <png.h>

#include "image/CKXDib.h"

bool CPngReader::Read(const std::string& path, CKXDib& dib, std::string& error)
{
    png_image image;
    // The simplified API expects a zeroed png_image with only the version set before the header is
    // read.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": not a readable PNG (" + image.message + ")";
        png_image_free(&image);
        return false;
    }
    // The size is rejected before any pixel memory is allocated. At the 16384 limit one image
    // takes 16384 × 16384 × 4 bytes, which is 1 GiB.
    if (image.width == 0 || image.height == 0 || image.width > unsigned(kMaxSide) || image.height > unsigned(kMaxSide)) {
        error = path + ": " + std::to_string(image.width) + " x " + std::to_string(image.height) + " pixels is no skin bitmap";
        png_image_free(&image);
        return false;
    }
    // Straight (not premultiplied) alpha, as the compositors expect.
    image.format = PNG_FORMAT_BGRA;
    CKXDib out;
    if (!out.Create(int(image.width), int(image.height), 32)) {
        error = path + ": no memory for the image";
        png_image_free(&image);
        return false;
    }
    // A negative stride fills the rows bottom-up.
    const png_int_32 stride = -png_int_32(out.GetStride());
    if (!png_image_finish_read(&image, nullptr, out.GetBits(), stride, nullptr)) {
        error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    // dib changes only on success. Every failure returns before this move, after first freeing the
    // libpng state.
    dib = std::move(out);
    return true;
}
