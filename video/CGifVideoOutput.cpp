// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/CGifVideoOutput.h"

#include <gif_lib.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "video/CVideoFrameFormat.h"
#include "image/CFixedPalette.h"

// State owns the output FILE and the giflib handle. The destructor closes the GIF before the FILE
// because closing it writes the trailer through WriteBytes into that FILE. width, height and
// frameRate are set by CreateStream. rgb holds one row at 3 bytes per pixel, and indices holds the
// same row at one palette index per pixel.
struct CGifVideoOutput::State {
    FILE* file = nullptr;
    bool writeFailed = false;
    GifFileType* gif = nullptr;
    int width = 0, height = 0, frameRate = 15;
    std::vector<uint8_t> rgb, indices;

    ~State()
    {
        if (gif) {
            int error = 0;
            EGifCloseFile(gif, &error);
        }
        if (file)
            std::fclose(file);
    }
};

namespace {

// Output callback for EGifOpen. UserData is the FILE handed to EGifOpen, and the result is the
// count fwrite managed, so a short write shows as fewer bytes than asked.
int WriteBytes(GifFileType* gif, const GifByteType* bytes, int count)
{
    FILE* f = static_cast<FILE*>(gif->UserData);
    return int(std::fwrite(bytes, 1, size_t(count), f));
}

// GifErrorString can answer null for a code it does not know, so a fixed text stands in.
std::string GifError(int code)
{
    const char* text = GifErrorString(code);
    return text ? text : "unknown GIF error";
}

} // namespace

CGifVideoOutput::CGifVideoOutput() = default;
CGifVideoOutput::~CGifVideoOutput() { Abort(); }

// Only the file is opened here; the GIF itself starts in CreateStream. On failure the State is
// dropped, so a later CreateStream refuses.
bool CGifVideoOutput::Create(const std::string& path)
{
    m_state = std::make_unique<State>();
    m_state->file = std::fopen(path.c_str(), "wb");
    if (!m_state->file) {
        m_state.reset();
        return Fail("cannot create " + path + ": " + std::strerror(errno));
    }
    return true;
}

bool CGifVideoOutput::CreateStream(const StreamFormat& format)
{
    // A set gif means a stream already exists, so a second stream is refused.
    if (!m_state || !m_state->file || m_state->gif)
        return Fail("no file to add a stream to");
    State& s = *m_state;
    CVideoFrameFormat::Info info;
    // GIF screen sizes are 16-bit fields, hence the 65535 limit. A frame rate of at least 1 keeps
    // the delay division in WriteFrame defined.
    if (!CVideoFrameFormat::Parse(format.header.data(), format.header.size(), info) || info.bitCount != 32
        || info.width < 1 || info.height < 1 || info.width > 65535 || info.height > 65535 || format.frameRate < 1)
        return Fail("a GIF takes 32-bit frames of at most 65535 x 65535 pixels");
    s.width = info.width;
    s.height = info.height;
    s.frameRate = format.frameRate;
    // Both row buffers are sized once here and reused for every row of every frame.
    s.rgb.resize(size_t(s.width) * 3);
    s.indices.resize(size_t(s.width));

    int error = 0;
    s.gif = EGifOpen(s.file, WriteBytes, &error);
    if (!s.gif)
        return Fail("cannot start the GIF: " + GifError(error));
    // true asks for GIF89, which the graphic control and application extensions need.
    EGifSetGifVersion(s.gif, true);
    GifColorType colours[256];
    const auto& entries = CFixedPalette::Entries();
    for (int i = 0; i < 256; ++i)
        colours[i] = GifColorType { entries[size_t(i)].red, entries[size_t(i)].green, entries[size_t(i)].blue };
    // EGifPutScreenDesc keeps its own copy of the map, so it is freed right after the call. The 8
    // is the colour resolution and 0 the background index.
    ColorMapObject* map = GifMakeMapObject(256, colours);
    if (!map)
        return Fail("out of memory");
    const int rc = EGifPutScreenDesc(s.gif, s.width, s.height, 8, 0, map);
    GifFreeMapObject(map);
    if (rc != GIF_OK)
        return Fail("writing the GIF header failed: " + GifError(s.gif->Error));
    // The application extension that makes players loop for ever.
    static const GifByteType netscape[] = { 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0' };
    // Sub-block 1 followed by a 16-bit little-endian loop count of 0, meaning no end.
    static const GifByteType loop[] = { 1, 0, 0 };
    if (EGifPutExtensionLeader(s.gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK
        || EGifPutExtensionBlock(s.gif, sizeof netscape, netscape) != GIF_OK
        || EGifPutExtensionBlock(s.gif, sizeof loop, loop) != GIF_OK
        || EGifPutExtensionTrailer(s.gif) != GIF_OK)
        return Fail("writing the GIF header failed: " + GifError(s.gif->Error));
    // A failed fwrite inside WriteBytes sets the stream's error flag, which is checked here as
    // well as the giflib results.
    if (std::ferror(s.file))
        return Fail("writing the GIF header failed");
    return true;
}

bool CGifVideoOutput::WriteFrame(int index, const uint8_t* bits, size_t size, bool)
{
    if (!m_state || !m_state->gif)
        return Fail("no stream to write to");
    State& s = *m_state;
    const size_t stride = CVideoFrameFormat::Stride(s.width, 32);
    // The frame must be exactly height rows of the 32-bit stride.
    if (!bits || index < 0 || size != stride * size_t(s.height))
        return Fail("the frame does not match the stream format");
    // Frame i ends at round(100 (i + 1) / rate) hundredths.
    const auto at = [&](int i) { return int(std::lround(100.0 * i / s.frameRate)); };
    // Delays come from frame times rather than a fixed step. At 15 fps, at(0..3) gives 0, 7, 13,
    // 20, so the delays are 7, 6, 7 and add up to exactly 20 hundredths per 3 frames.
    GraphicsControlBlock gcb {};
    // Every frame covers the whole screen, so nothing needs disposing between frames.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = at(index + 1) - at(index);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t len = EGifGCBToExtension(&gcb, extension);
    if (EGifPutExtension(s.gif, GRAPHICS_EXT_FUNC_CODE, int(len), extension) != GIF_OK
        || EGifPutImageDesc(s.gif, 0, 0, s.width, s.height, false, nullptr) != GIF_OK)
        return Fail("writing frame " + std::to_string(index) + " failed: " + GifError(s.gif->Error));
    // Built per frame with the row width; rows are handed to it in top-to-bottom order.
    CFixedPalette reduce(s.width);
    for (int y = 0; y < s.height; ++y) {
        // Input rows are stored bottom-up, while GIF lines go top-down, so GIF line y reads stored
        // row height-1-y.
        const uint8_t* row = bits + size_t(s.height - 1 - y) * stride;
        for (int x = 0; x < s.width; ++x) {
            // BGRA to RGB; alpha is dropped.
            s.rgb[size_t(x) * 3] = row[x * 4 + 2];
            s.rgb[size_t(x) * 3 + 1] = row[x * 4 + 1];
            s.rgb[size_t(x) * 3 + 2] = row[x * 4];
        }
        reduce.ReduceRow(s.rgb.data(), s.indices.data());
        if (EGifPutLine(s.gif, s.indices.data(), s.width) != GIF_OK)
            return Fail("writing frame " + std::to_string(index) + " failed: " + GifError(s.gif->Error));
    }
    if (std::ferror(s.file))
        return Fail("writing frame " + std::to_string(index) + " failed");
    return true;
}

bool CGifVideoOutput::Close()
{
    if (!m_state || !m_state->gif) {
        Abort();
        return Fail("the file has no stream");
    }
    State& s = *m_state;
    int error = 0;
    // gif is cleared so State's destructor does not close it again.
    const int rc = EGifCloseFile(s.gif, &error);
    s.gif = nullptr;
    // Fail answers false. Later errors are only recorded while ok is still true, so the first
    // cause is kept.
    bool ok = rc == GIF_OK || Fail("finishing the GIF failed: " + GifError(error));
    const bool flushed = std::fflush(s.file) == 0 && !std::ferror(s.file);
    const bool closed = std::fclose(s.file) == 0;
    s.file = nullptr;
    if (ok && !(flushed && closed))
        ok = Fail(std::string("writing the GIF failed: ") + std::strerror(errno));
    m_state.reset();
    return ok;
}

// Dropping State closes whatever is open and leaves the partial file on disk.
void CGifVideoOutput::Abort() { m_state.reset(); }
