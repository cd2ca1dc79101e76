// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool mask: a photo of a head with its background in the mask colour,
// by the same step as the photo dialog's "Remove background"; the head's
// box and the proposed frame on standard output.

#include <cstdio>
#include <string>

#include "base/CFileFailure.h"
#include "base/ErrorCodes.h"
#include "face/CBackgroundRemover.h"
#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/OutputFormats.h"

static int Report(const char* what, const std::string& path, int result)
{
    if (CFileFailure::Last().result != 0)
        return Diagnostics::Fail("mask", what, result);
    return Diagnostics::Fail("mask", what, path + ": " + Diagnostics::Describe(result), result);
}

int RunMask(const CommandArgs& args)
{
    std::string in, out;
    bool side = false, quiet = false, usage = true;
    for (const std::string& word : args) {
        if (word == "--side")
            side = true;
        else if (word == "-q" || word == "--quiet")
            quiet = true;
        else if (word.rfind("--", 0) == 0)
            usage = false;
        else if (in.empty())
            in = word;
        else if (out.empty())
            out = word;
        else
            usage = false;
    }
    if (!usage || in.empty() || out.empty()) {
        std::fprintf(stderr, "vtptool mask: wrong usage: needs PHOTO and OUT (see vtptool mask --help)\n");
        return kUsageExit;
    }
    if (!CheckOutputExtension("mask", out))
        return kUsageExit;
    CBitmapLoader loader;
    CKXDib photo;
    if (const int r = loader.Load(in, &photo))
        return Report("reading the photo failed", in, r);
    if (CBackgroundRemover::HasMaskedBackground(photo)) {
        std::fprintf(stderr, "vtptool mask: %s: the background is already in the mask colour: written as it is\n",
                     in.c_str());
    } else {
        CBackgroundRemover::Found found;
        const auto view = side ? CBackgroundRemover::View::Side : CBackgroundRemover::View::Front;
        if (!CBackgroundRemover().Remove(photo, view, &found)) {
            std::fprintf(stderr, "vtptool mask: no head found: %s: no head stands out from the background where a "
                         "portrait has it (the head upright, about in the middle)\n", in.c_str());
            return 1;
        }
        if (!quiet)
            std::printf("%s: head %d,%d %dx%d; proposed frame %d,%d %dx%d\n", out.c_str(), found.head.left,
                        found.head.top, found.head.Width(), found.head.Height(), found.frame.left, found.frame.top,
                        found.frame.Width(), found.frame.Height());
    }
    if (const int r = loader.SaveAs(&photo, out, 0))
        return Report("writing the photo failed", out, r);
    return 0;
}
