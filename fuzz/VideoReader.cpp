// SPDX-License-Identifier: GPL-3.0-or-later
// Video files from untrusted bytes through CImgGenAvi. The first byte picks
// the reader (even: AVI, odd: FLIC); the rest is the file. Whatever opens
// must answer consistently: every frame it returns carries a header that
// matches the reader's size and depth, in a buffer of the announced size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "video/CImgGenAvi.h"
#include "video/CVideoFrameFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool flic = data[0] & 1;
    const std::string path = "/tmp/vt_fuzz_video_" + std::to_string(::getpid()) + (flic ? ".flc" : ".avi");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    CImgGenAvi reader;
    reader.SetSource(path);
    if (reader.Open()) {
        const long count = reader.GetFrameCount();
        for (long i : { 0L, count - 1, count / 2, 1L, count }) {
            reader.SeekFrame(i);
            const uint8_t* frame = reader.ReadFrame();
            if (!frame)
                continue;
            CVideoFrameFormat::Info info;
            if (!CVideoFrameFormat::Parse(frame, reader.GetFrameBufferSize(), info) || info.width != reader.GetWidth()
                || info.height != reader.GetHeight() || info.bitCount != reader.GetBitCount()
                || reader.GetFrameBufferSize()
                    != 40 + size_t(reader.GetPaletteSize()) * 4
                        + CVideoFrameFormat::ImageSize(info.width, info.height, info.bitCount))
                std::abort();
        }
        reader.SeekTime(reader.GetDuration() / 2);
        reader.ReadFrame();
    }
    std::remove(path.c_str());
    return 0;
}
