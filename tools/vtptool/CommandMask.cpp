// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool mask: a photo of a head with its background in the mask colour,
// by the same step as the photo dialog's "Remove background"; the head's
// box and the head-and-shoulders crop vtptool build makes on standard
// output.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/CFileFailure.h"
#include "base/ErrorCodes.h"
#include "face/CBackgroundRemover.h"
#include "face/CCutTouchUp.h"
#include "face/CHeadFrame.h"
#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"
#include "image/qt/CBitmapLoader.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/ImageInput.h"
#include "tools/vtptool/OutputFormats.h"

// Each point marks a disc of this radius, as a short brush stroke does.
static constexpr int kPointRadius = 4;

// Marks the discs round "X,Y[,X,Y...]" in marks; false for a malformed list
// or a point outside the photo.
static bool MarkPoints(const std::string& list, uint8_t mark, int w, int h, std::vector<uint8_t>& marks)
{
    std::vector<int> numbers;
    std::stringstream words(list);
    for (std::string word; std::getline(words, word, ',');) {
        try {
            size_t used = 0;
            numbers.push_back(std::stoi(word, &used));
            if (used != word.size())
                return false;
        } catch (...) {
            return false;
        }
    }
    if (numbers.empty() || numbers.size() % 2)
        return false;
    for (size_t i = 0; i < numbers.size(); i += 2) {
        const int px = numbers[i], py = numbers[i + 1];
        if (px < 0 || py < 0 || px >= w || py >= h)
            return false;
        for (int y = std::max(0, py - kPointRadius); y <= std::min(h - 1, py + kPointRadius); ++y)
            for (int x = std::max(0, px - kPointRadius); x <= std::min(w - 1, px + kPointRadius); ++x)
                if ((x - px) * (x - px) + (y - py) * (y - py) <= kPointRadius * kPointRadius)
                    marks[size_t(y) * size_t(w) + size_t(x)] = mark;
    }
    return true;
}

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
    const int w = photo.GetWidth(), h = photo.GetHeight();
    std::vector<uint8_t> marks(size_t(w) * size_t(h), 0);
    bool marked = false;
    for (const auto& [option, mark] : { std::pair { "--keep", CCutTouchUp::Keep }, std::pair { "--remove", CCutTouchUp::Remove } })
        if (line.Has(option)) {
            if (!MarkPoints(line.Values(option).back(), mark, w, h, marks))
                return line.Usage(std::string(option) + " takes X,Y pairs inside the photo");
            marked = true;
        }
    CKXDib original;
    if (marked && !original.CopyFrom(photo))
        return Diagnostics::Fail("mask", "copying the photo failed", ERR_INSUFFICIENT_MEMORY);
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
    if (marked) {
        // The head as it is now, cut again with the points; the pixels come
        // back from the photo as read.
        std::vector<uint8_t> head;
        if (!CBackgroundRemover().CutWithMarks(original, CCutTouchUp::HeadOf(photo), marks, head))
            std::fprintf(stderr, "vtptool mask: %s: too little to learn from the points: only they were applied\n",
                         in.c_str());
        for (int y = 0; y < h; ++y) {
            uint32_t* row = CBitmapProcessor::Row32(photo, y);
            const uint32_t* from = CBitmapProcessor::Row32(original, y);
            for (int x = 0; x < w; ++x)
                row[x] = head[size_t(y) * size_t(w) + size_t(x)] ? from[x] : CBitmapProcessor::kMaskQuad;
        }
    }
    CBitmapLoader writer;
    CFileFailure::Clear();
    if (const int r = writer.SaveAs(&photo, out, 0))
        return Diagnostics::Fail("mask", "writing the photo failed", r);
    return 0;
}
