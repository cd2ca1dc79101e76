// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool mask: a photo of a head with its background in the mask colour,
// by the same step as the photo dialog's "Remove background"; the head's
// box and the head-and-shoulders crop vtptool build makes on standard
// output.

#include <cstdio>
#include <string>

#include "base/CFileFailure.h"
#include "base/ErrorCodes.h"
#include "face/CBackgroundRemover.h"
#include "face/CHeadFrame.h"
#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/ImageInput.h"
#include "tools/vtptool/OutputFormats.h"

int RunMask(const CommandArgs& args)
{
    CommandLine line("mask");
    if (!line.Parse(args, 2, 2))
        return kUsageExit;
    const std::string& in = line.Operand(0);
    const std::string& out = line.Operand(1);
    const bool side = line.Has("--side"), quiet = line.Has("--quiet");
    if (!CheckOutputExtension("mask", out))
        return kUsageExit;
    if (!line.Apart(out, { in }))
        return ERR_FILE_NAME;
    CKXDib photo;
    if (const int r = ReadImage("mask", "reading the photo failed", in, photo, kLenient))
        return r;
    if (CBackgroundRemover::HasMaskedBackground(photo)) {
        std::fprintf(stderr, "vtptool mask: %s: the background is already in the mask colour: written as it is\n",
                     in.c_str());
    } else {
        CBackgroundRemover::Found found;
        const auto view = side ? CBackgroundRemover::View::Side : CBackgroundRemover::View::Front;
        if (!CBackgroundRemover().Remove(photo, view, &found)) {
            std::fprintf(stderr, "vtptool mask: no head found: %s: %sno head stands out from the background where a "
                         "portrait has it (the head upright, about in the middle)\n", in.c_str(),
                         side ? "" : "no face was found, and ");
            return ERR_WRONG_ARGUMENT;
        }
        // The crop vtptool build makes of the photo: head and shoulders
        // (the box round the person when no neck stands out).
        const CHeadFrame::Head head = CHeadFrame::Find(photo, side);
        const CRect frame =
            head.Found() ? CHeadFrame::Frame(head, photo.GetWidth(), photo.GetHeight()) : found.frame;
        if (!quiet)
            std::printf("%s: head %d,%d %dx%d; head and shoulders %d,%d %dx%d\n", out.c_str(), found.head.left,
                        found.head.top, found.head.Width(), found.head.Height(), frame.left, frame.top,
                        frame.Width(), frame.Height());
    }
    CBitmapLoader writer;
    CFileFailure::Clear();
    if (const int r = writer.SaveAs(&photo, out, 0))
        return Diagnostics::Fail("mask", "writing the photo failed", r);
    return 0;
}
