// SPDX-License-Identifier: GPL-3.0-or-later
// Image records (forms 1 and 2, with CMemObj object records) and packed
// bitmap resources from untrusted bytes. Whatever loads must store and load
// back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image/CKXDib.h"
#include "image/CMemObj.h"
#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"
#include "base/CClassRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CClassRegistry classes{&CMemObj::ClassInfo()};
    CKXDib image;
    try {
        CArchiveReader ar(data, size, classes);
        image.Load(ar);
    } catch (const CArchiveException&) {
        if (!image.IsEmpty())
            std::abort(); // a failed read leaves the image empty
    }
    if (!image.IsEmpty()) {
        CArchiveWriter out;
        image.Store(out);
        CArchiveReader back(out.Bytes().data(), out.Bytes().size(), classes);
        CKXDib copy;
        copy.Load(back);
        if (copy.GetImageSize() != image.GetImageSize()
            || std::memcmp(copy.GetBits(), image.GetBits(), size_t(image.GetImageSize())) != 0)
            std::abort();
    }

    CKXDib resource;
    if (resource.LoadFromResource(data, size) && resource.GetBitsPerPixel() == 32) {
        resource.CreateAlphaRegion(0);
        resource.Crop(CRect{-1, 1, resource.GetWidth() / 2 + 1, resource.GetHeight()});
    }
    return 0;
}
