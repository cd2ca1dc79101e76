// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/CImgGenAvi.h"

#include <algorithm>
#include <cctype>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "video/CAvLibrary.h"
#include "video/CVideoFrameFormat.h"

namespace {

// One entry per video packet in file order, so an entry's index is its frame number. dts falls
// back to pts when it is missing.
struct PacketInfo {
    int64_t dts;
    bool key;
};

// Larger pictures are refused: their buffer alone would pass 512 MiB.
constexpr size_t kMaxImageBytes = size_t(512) << 20;
// A file claiming more video packets than this is not read.
constexpr size_t kMaxPackets = 10'000'000;

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Target format for swscale by output depth; 8 bits never reaches here because Convert copies PAL8
// directly. 16 bits becomes 5-5-5 even when the file is 5-6-5, and both other formats keep the
// blue-first byte order of bitmap rows.
AVPixelFormat OutputFormat(int depth)
{
    switch (depth) {
    case 16: return AV_PIX_FMT_RGB555LE;
    case 32: return AV_PIX_FMT_BGRA;
    default: return AV_PIX_FMT_BGR24;
    }
}

} // namespace

// Owns every FFmpeg object of one open file. Each free call accepts a null object, so a Decoder
// that failed halfway through Open can still be destroyed.
struct CImgGenAvi::Decoder {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* dec = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* last = nullptr;  // the newest picture out of the decoder
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    int stream = -1;
    std::vector<PacketInfo> packets;
    AVRational rate { 0, 1 };
    long nextOut = 0;       // frame number of the next picture the decoder gives
    bool flushed = false;   // the end of the file was handed to the decoder
    bool resync = false;    // after a seek: number the next packet by its time
    long converted = -1;    // frame number now in the buffer
    std::vector<uint8_t> scratch; // converted rows, with room for swscale to overrun

    ~Decoder()
    {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_frame_free(&last);
        av_packet_free(&packet);
        avcodec_free_context(&dec);
        avformat_close_input(&fmt);
    }
};

CImgGenAvi::CImgGenAvi() = default;
CImgGenAvi::~CImgGenAvi() = default;

// Records the reason and answers false, so callers can write return Fail(...).
bool CImgGenAvi::Fail(std::string why)
{
    m_error = std::move(why);
    return false;
}

void CImgGenAvi::SetSource(const std::string& source)
{
    Close();
    m_fileName = source;
}

// Answers whether anything was open. m_flic is left alone because Open sets it again.
bool CImgGenAvi::Close()
{
    const bool wasOpen = m_decoder != nullptr;
    m_decoder.reset();
    m_frameCount = 0;
    m_current = 0;
    m_width = m_height = m_bitCount = m_paletteSize = 0;
    m_buffer.clear();
    return wasOpen;
}

// Opens the file anew, positioned at its first packet. It serves the scan in Open, the decoding
// pass that follows it, and every rewind to frame 0. The demuxer is named rather than probed, and
// callers must set nextOut themselves.
bool CImgGenAvi::OpenDemuxer()
{
    Decoder& d = *m_decoder;
    avformat_close_input(&d.fmt);
    const AVInputFormat* format = av_find_input_format(m_flic ? "flic" : "avi");
    // "file:" keeps a colon in the name from choosing a network protocol.
    const std::string url = "file:" + m_fileName;
    int rc = avformat_open_input(&d.fmt, url.c_str(), format, nullptr);
    if (rc < 0)
        return Fail("cannot open " + m_fileName + ": " + AvError(rc));
    rc = avformat_find_stream_info(d.fmt, nullptr);
    if (rc < 0)
        return Fail("cannot read the streams of " + m_fileName + ": " + AvError(rc));
    d.flushed = false;
    d.resync = false;
    return true;
}

bool CImgGenAvi::Open()
{
    Close();
    if (m_fileName.empty() || m_fileName.size() > kMaxPath)
        return Fail("the file name is empty or longer than 259 characters");
    // "Clip.FLC" gives ".flc". Names shorter than four characters give an empty tail and are read
    // as AVI.
    std::string tail = m_fileName.size() >= 4 ? m_fileName.substr(m_fileName.size() - 4) : "";
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    m_flic = tail == ".fli" || tail == ".flc";
    if (std::string why; !CAvLibrary::Load(&why))
        return Fail(why);
    // The log level is process-wide: this quiets FFmpeg below errors for everything in the
    // process.
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);

    m_decoder = std::make_unique<Decoder>();
    Decoder& d = *m_decoder;
    // A failed Open drops the Decoder, so nothing stays half open. failOpen(m_error) takes a copy
    // before overwriting m_error with it.
    auto failOpen = [&](std::string why) {
        m_decoder.reset();
        return Fail(std::move(why));
    };
    if (!OpenDemuxer())
        return failOpen(m_error);
    d.stream = av_find_best_stream(d.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d.stream < 0)
        return failOpen(m_fileName + " holds no video stream");
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    d.last = av_frame_alloc();
    if (!d.packet || !d.frame || !d.last)
        return failOpen("out of memory");

    // One pass over the packets gives the frame count and the key frames.
    while (av_read_frame(d.fmt, d.packet) >= 0) {
        if (d.packet->stream_index == d.stream) {
            if (d.packets.size() >= kMaxPackets) {
                av_packet_unref(d.packet);
                return failOpen(m_fileName + " holds too many frames");
            }
            const int64_t t = d.packet->dts != AV_NOPTS_VALUE ? d.packet->dts : d.packet->pts;
            d.packets.push_back(PacketInfo { t, (d.packet->flags & AV_PKT_FLAG_KEY) != 0 });
        }
        av_packet_unref(d.packet);
    }
    // A file whose every frame is cut off or damaged is no video to read.
    if (d.packets.empty())
        return failOpen(m_fileName + " holds no frames that can be read");
    if (!OpenDemuxer())
        return failOpen(m_error);

    const AVStream* stream = d.fmt->streams[d.stream];
    const AVCodecParameters* par = stream->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec)
        return failOpen("this FFmpeg cannot decode " + std::string(avcodec_get_name(par->codec_id)));
    d.dec = avcodec_alloc_context3(codec);
    if (!d.dec || avcodec_parameters_to_context(d.dec, par) < 0)
        return failOpen("out of memory");
    d.dec->thread_count = 1;
    int rc = avcodec_open2(d.dec, codec, nullptr);
    if (rc < 0)
        return failOpen("cannot start the decoder: " + AvError(rc));

    m_width = par->width;
    m_height = par->height;
    // The width and height must fit the uint16_t that GetWidth and GetHeight return.
    if (m_width < 1 || m_height < 1 || m_width > 65535 || m_height > 65535)
        return failOpen("the frame size is not one we read");
    const int bits = par->bits_per_coded_sample;
    const AVPixelFormat decoded = d.dec->pix_fmt;
    // For example, a PAL8 decode gives 8. A 16-bit 5-6-5 file gives 16 and is converted to 5-5-5,
    // a 32-bit coded file gives 32, and anything else (YUV codecs included) gives 24.
    if (decoded == AV_PIX_FMT_PAL8)
        m_bitCount = 8;
    else if ((bits == 15 || bits == 16) && (decoded == AV_PIX_FMT_RGB555LE || decoded == AV_PIX_FMT_RGB565LE))
        m_bitCount = 16;
    else if (bits == 32)
        m_bitCount = 32;
    else
        m_bitCount = 24;
    m_paletteSize = m_bitCount == 8 ? 256 : 0;
    // Checked before allocating so an oversized header cannot force a huge buffer.
    const size_t imageSize = CVideoFrameFormat::ImageSize(m_width, m_height, m_bitCount);
    if (imageSize > kMaxImageBytes)
        return failOpen("the frames are too large");
    const std::vector<uint8_t> header = CVideoFrameFormat::Build(m_width, m_height, m_bitCount);
    m_buffer.assign(header.size() + imageSize, 0);
    std::memcpy(m_buffer.data(), header.data(), header.size());

    // The average rate comes first, then the stream's base rate, then 15/1 when neither is usable;
    // GetDuration and SeekTime divide by it.
    d.rate = stream->avg_frame_rate;
    if (d.rate.num <= 0 || d.rate.den <= 0)
        d.rate = stream->r_frame_rate;
    if (d.rate.num <= 0 || d.rate.den <= 0)
        d.rate = AVRational { 15, 1 };
    m_frameCount = long(d.packets.size());
    m_current = 0;
    return true;
}

long CImgGenAvi::GetDuration()
{
    if (!m_decoder)
        return 0;
    const AVRational r = m_decoder->rate;
    // 300 frames at 30000/1001 gives 300 x 1000 x 1001 / 30000 = 10010 ms.
    return long(int64_t(m_frameCount) * 1000 * r.den / r.num);
}

int CImgGenAvi::GetFrameRate()
{
    if (!m_decoder)
        return 0;
    const AVRational r = m_decoder->rate;
    // Rounded to the nearest integer: (30000 + 500) / 1001 = 30.
    return int((int64_t(r.num) + r.den / 2) / r.den);
}

bool CImgGenAvi::SeekFrame(long index)
{
    if (index >= 0 && index < m_frameCount) {
        m_current = index;
        return true;
    }
    m_current = m_frameCount > 0 ? m_frameCount - 1 : 0;
    return false;
}

bool CImgGenAvi::SeekTime(long milliseconds)
{
    if (!m_decoder || milliseconds < 0)
        return SeekFrame(-1);
    const AVRational r = m_decoder->rate;
    // Truncation picks the frame whose span holds the time: 1000 ms at 30000/1001 gives 29970 /
    // 1001, which truncates to 29. A negative time goes through SeekFrame(-1) and lands on the
    // last frame with false.
    return SeekFrame(long(int64_t(milliseconds) * r.num / (int64_t(r.den) * 1000)));
}

const uint8_t* CImgGenAvi::ReadFrame()
{
    if (!m_decoder || m_current < 0 || m_current >= m_frameCount) {
        Fail("no frame to read");
        return nullptr;
    }
    // Reading the same frame twice returns the buffer without decoding.
    if (m_decoder->converted == m_current)
        return m_buffer.data();
    // Cleared first so a failed decode does not leave the mark claiming the buffer still holds a
    // finished frame.
    m_decoder->converted = -1;
    if (!PositionAt(m_current) || !DecodeUntil(m_current))
        return nullptr;
    m_decoder->converted = m_current;
    return m_buffer.data();
}

// Makes the decoder's next pictures lead to the target: on from where it
// is when no key frame lies between, else from the last key frame at or
// before the target (from the start for FLIC, whose frames build on each
// other).
bool CImgGenAvi::PositionAt(long target)
{
    Decoder& d = *m_decoder;
    // The scan stops above index 0, so key stays 0 when no key frame lies in 1..target, which
    // means starting from the file's beginning.
    long key = 0;
    if (!m_flic)
        for (long i = target; i > 0; --i)
            if (d.packets[size_t(i)].key) {
                key = i;
                break;
            }
    // For example, with nextOut 10, target 14 and key 5, decoding simply goes on. Target 40 with
    // key 30 needs a jump, and a decoder already past the target always does.
    if (!d.flushed && !d.resync && d.nextOut <= target && key <= d.nextOut)
        return true;
    // Pictures still queued in the decoder would otherwise be counted as frames of the new
    // position.
    avcodec_flush_buffers(d.dec);
    av_frame_unref(d.last);
    if (key == 0 || d.packets[size_t(key)].dts == AV_NOPTS_VALUE) {
        if (!OpenDemuxer())
            return false;
        d.nextOut = 0;
        return true;
    }
    // AVSEEK_FLAG_BACKWARD may land at or before the key packet. resync makes DecodeUntil renumber
    // from the first packet actually read.
    const int rc = av_seek_frame(d.fmt, d.stream, d.packets[size_t(key)].dts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        if (!OpenDemuxer())
            return false;
        d.nextOut = 0;
        return true;
    }
    // avcodec_flush_buffers left the decoder ready for packets again, even after an earlier
    // end-of-file drain.
    d.flushed = false;
    d.resync = true;
    return true;
}

bool CImgGenAvi::DecodeUntil(long target)
{
    Decoder& d = *m_decoder;
    for (;;) {
        // Pending pictures are drained first, each numbered from nextOut, and only when the
        // decoder asks for more is one packet fed. The numbering takes one picture per packet, in
        // order.
        int rc = avcodec_receive_frame(d.dec, d.frame);
        if (rc == 0) {
            const long number = d.nextOut++;
            av_frame_unref(d.last);
            // last keeps the newest picture so an empty chunk can repeat it.
            av_frame_move_ref(d.last, d.frame);
            if (number == target)
                return Convert(d.last);
            // A number past the target means the target's picture never came out.
            if (number > target)
                return Fail("frame " + std::to_string(target) + " was skipped by the decoder");
            continue;
        }
        if (rc == AVERROR_EOF)
            return Fail("the file ends before frame " + std::to_string(target));
        if (rc != AVERROR(EAGAIN))
            return Fail("decoding failed: " + AvError(rc));
        // EAGAIN after the drain has started means no picture can come any more.
        if (d.flushed)
            return Fail("the file ends before frame " + std::to_string(target));
        rc = av_read_frame(d.fmt, d.packet);
        if (rc < 0) {
            // At the end of the file a null packet starts the drain; the remaining pictures then
            // arrive before AVERROR_EOF.
            avcodec_send_packet(d.dec, nullptr);
            d.flushed = true;
            continue;
        }
        if (d.packet->stream_index != d.stream) {
            av_packet_unref(d.packet);
            continue;
        }
        if (d.resync) {
            // The packet's time tells which frame the seek landed on.
            const int64_t t = d.packet->dts != AV_NOPTS_VALUE ? d.packet->dts : d.packet->pts;
            // A linear search for the packet whose stored time matches. If none matches, or the
            // match lies past the target, the file is read again from frame 0.
            const auto it = std::find_if(d.packets.begin(), d.packets.end(),
                                         [&](const PacketInfo& p) { return p.dts == t; });
            if (it == d.packets.end() || it - d.packets.begin() > target) {
                av_packet_unref(d.packet);
                if (!OpenDemuxer())
                    return false;
                d.nextOut = 0;
                continue;
            }
            d.nextOut = long(it - d.packets.begin());
            d.resync = false;
        }
        // An empty chunk counts as a frame without going to the decoder. If no picture has been
        // decoded yet, there is nothing to repeat.
        if (d.packet->size == 0) {
            // An empty chunk repeats the picture before it.
            av_packet_unref(d.packet);
            const long number = d.nextOut++;
            if (number == target)
                return d.last->data[0] ? Convert(d.last) : Fail("frame " + std::to_string(target) + " is empty");
            continue;
        }
        rc = avcodec_send_packet(d.dec, d.packet);
        av_packet_unref(d.packet);
        if (rc < 0 && rc != AVERROR(EAGAIN))
            return Fail("decoding failed: " + AvError(rc));
    }
}

bool CImgGenAvi::Convert(const AVFrame* frame)
{
    Decoder& d = *m_decoder;
    // Pixels start after the 40-byte header and, for 8 bits only, the 1 KiB palette.
    const size_t paletteBytes = size_t(m_paletteSize) * 4;
    uint8_t* pixels = m_buffer.data() + CVideoFrameFormat::kHeaderSize + paletteBytes;
    const size_t stride = CVideoFrameFormat::Stride(m_width, m_bitCount);
    if (m_bitCount == 8) {
        if (frame->format != AV_PIX_FMT_PAL8 || frame->width != m_width || frame->height != m_height)
            return Fail("an 8-bit frame changed its format");
        uint8_t* palette = m_buffer.data() + CVideoFrameFormat::kHeaderSize;
        for (int i = 0; i < 256; ++i) {
            // FFmpeg's PAL8 palette holds native-endian 32-bit ARGB. It is split into blue, green,
            // red and a zero byte as bitmap palettes order them, and memcpy avoids assuming
            // alignment.
            uint32_t argb;
            std::memcpy(&argb, frame->data[1] + i * 4, 4);
            palette[i * 4] = uint8_t(argb);
            palette[i * 4 + 1] = uint8_t(argb >> 8);
            palette[i * 4 + 2] = uint8_t(argb >> 16);
            palette[i * 4 + 3] = 0;
        }
        // Decoded rows are top-down, so row y goes to stored row height-1-y; only width bytes are
        // copied, leaving the stride padding untouched.
        for (int y = 0; y < m_height; ++y)
            std::memcpy(pixels + size_t(m_height - 1 - y) * stride, frame->data[0] + ptrdiff_t(y) * frame->linesize[0],
                        size_t(m_width));
        return true;
    }
    // The cached context is reused while nothing changes. It also rescales should the decoded size
    // differ from the stream's size.
    d.sws = sws_getCachedContext(d.sws, frame->width, frame->height, AVPixelFormat(frame->format), m_width,
                                 m_height, OutputFormat(m_bitCount), SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.sws)
        return Fail("cannot convert the decoded frame");
    // swscale's vector code may write past the end of a row, which for the
    // top row of a bottom-up picture is past the end of the buffer: convert
    // into padded rows first, then copy them bottom-up.
    const size_t padded = (stride + 63) / 64 * 64 + 64;
    d.scratch.resize(padded * size_t(m_height));
    uint8_t* dst[4] = { d.scratch.data(), nullptr, nullptr, nullptr };
    int dstStride[4] = { int(padded), 0, 0, 0 };
    sws_scale(d.sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    // Only the pixel bytes are copied, without the stride's padding; 16 bits gives 2 bytes a
    // pixel.
    const size_t rowBytes = size_t(m_width) * size_t(m_bitCount / 8);
    for (int y = 0; y < m_height; ++y)
        std::memcpy(pixels + size_t(m_height - 1 - y) * stride, d.scratch.data() + size_t(y) * padded, rowBytes);
    return true;
}
