// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CDeflateLibrary.h"

#include <libdeflate.h>

#include "base/CLazyLibrary.h"

// Function-local static, so the CLazyLibrary is built once, on the first call from Load or any
// forwarder. Every later call returns that same object, and C++ makes the first construction
// thread-safe.
static CLazyLibrary& Deflate()
{
    static CLazyLibrary library({ "libdeflate.so.0" }, "fast compression needs libdeflate installed");
    return library;
}

bool CDeflateLibrary::Load(std::string* why)
{
    // Load and every forwarder below go through the same Deflate() instance, so they share one
    // loaded library.
    return Deflate().Load(why);
}

// One forwarder per libdeflate function the tree calls.
#define VT_DEFLATE_FORWARD(ret, name, params, args) VT_LAZY_FORWARD(Deflate, ret, name, params, args)

// Each expansion defines the named libdeflate function with the given return type and parameters
// and passes the argument list on through Deflate(). The prototypes therefore have to match
// libdeflate.h.
VT_DEFLATE_FORWARD(struct libdeflate_compressor*, libdeflate_alloc_compressor, (int compression_level), (compression_level))
VT_DEFLATE_FORWARD(size_t, libdeflate_deflate_compress_bound, (struct libdeflate_compressor * compressor, size_t in_nbytes),
                   (compressor, in_nbytes))
VT_DEFLATE_FORWARD(size_t, libdeflate_deflate_compress,
                   (struct libdeflate_compressor * compressor, const void* in, size_t in_nbytes, void* out, size_t out_nbytes_avail),
                   (compressor, in, in_nbytes, out, out_nbytes_avail))
VT_DEFLATE_FORWARD(void, libdeflate_free_compressor, (struct libdeflate_compressor * compressor), (compressor))
