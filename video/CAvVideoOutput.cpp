// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/CAvVideoOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "video/CAvLibrary.h"
#include "video/CVideoCompressors.h"
#include "video/CVideoFrameFormat.h"

namespace {

// Turns a negative FFmpeg return code into the text used in every Fail message of this file. The
// buffer starts zeroed, so the result is a terminated string even if av_strerror writes nothing.
// Because av_strerror is a forwarder, this is only reached after Create has loaded the library.
std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The FFmpeg pixel layout of the caller's frames at each bit depth: 24 gives three bytes per pixel
// in blue, green, red order, and 16 gives 5 bits per channel, little-endian. Any other depth
// yields AV_PIX_FMT_NONE, which CreateStream treats as a format it cannot write.
AVPixelFormat RawFormat(int depth)
{
    switch (depth) {
    case 8: return AV_PIX_FMT_PAL8;
    case 16: return AV_PIX_FMT_RGB555LE;
    case 24: return AV_PIX_FMT_BGR24;
    case 32: return AV_PIX_FMT_BGRA;
    default: return AV_PIX_FMT_NONE;
    }
}

// The pixel format each encoder is fed; formats a player decodes without
// surprises (full-range 4:2:0 for JPEG, plain RGB for the lossless ones).
AVPixelFormat PreferredFormat(const AVCodec* codec)
{
    // Matched by encoder name, the first entry whose name equals codec->name wins.
    static const struct {
        const char* encoder;
        AVPixelFormat format;
    } table[] = {
        { "mjpeg", AV_PIX_FMT_YUVJ420P },   { "mpeg4", AV_PIX_FMT_YUV420P },
        { "libx264", AV_PIX_FMT_YUV420P },  { "libvpx-vp9", AV_PIX_FMT_YUV420P },
        { "ffv1", AV_PIX_FMT_BGR0 },        { "huffyuv", AV_PIX_FMT_RGB24 },
        { "msvideo1", AV_PIX_FMT_RGB555LE }, { "cinepak", AV_PIX_FMT_RGB24 },
    };
    // The encoder's own list, ended by AV_PIX_FMT_NONE. It may be null for encoders that list
    // none.
    const AVPixelFormat* offered = codec->pix_fmts;
    for (const auto& t : table) {
        if (std::strcmp(t.encoder, codec->name) != 0)
            continue;
        // The table's format is used only if the encoder offers it. For example ffv1 yields BGR0
        // only when BGR0 appears in its list.
        for (const AVPixelFormat* p = offered; p && *p != AV_PIX_FMT_NONE; ++p)
            if (*p == t.format)
                return t.format;
    }
    // Fallback for encoders missing from the table, or whose table format is not offered: the
    // encoder's first listed format, or YUV420P when it lists nothing.
    return offered ? offered[0] : AV_PIX_FMT_YUV420P;
}

// Quality 1..100 onto the encoder's own scale.
void ApplyQuality(AVCodecContext* ctx, const AVCodec* codec, int quality)
{
    // Quality is mapped linearly. At quality 50, libx264 gets crf 18 + 50×33/99 ≈ 34.7 and VP9
    // gets crf 24 + 1950/99 = 43 in integer arithmetic. MJPEG and MPEG-4 get q = 2 + 1450/99 = 16.
    // The options land in priv_data before avcodec_open2, which is when they take effect.
    const std::string name = codec->name;
    if (name == "libx264") {
        // crf 18 (visually lossless) at 100 down to 51 at 1.
        av_opt_set_double(ctx->priv_data, "crf", 18.0 + (100 - quality) * 33.0 / 99.0, 0);
        av_opt_set(ctx->priv_data, "preset", "fast", 0);
    } else if (name == "libvpx-vp9") {
        // A zero bit rate together with crf puts libvpx-vp9 in constant-quality mode, so crf alone
        // sets the quality. The range runs from 24 at quality 100 to 63 at quality 1.
        ctx->bit_rate = 0;
        av_opt_set_int(ctx->priv_data, "crf", 24 + (100 - quality) * 39 / 99, 0);
        av_opt_set(ctx->priv_data, "deadline", "good", 0);
        av_opt_set_int(ctx->priv_data, "cpu-used", 4, 0);
        av_opt_set_int(ctx->priv_data, "row-mt", 1, 0);
    } else if (name == "mjpeg" || name == "mpeg4") {
        // Fixed quantiser 2 (best usual) at 100 up to 31 at 1.
        const int q = 2 + (100 - quality) * 29 / 99;
        // With QSCALE set, the encoder uses global_quality, expressed in lambda units via
        // FF_QP2LAMBDA, as a fixed quantiser for every frame. qmin and qmax keep it within 2..31.
        ctx->flags |= AV_CODEC_FLAG_QSCALE;
        ctx->global_quality = FF_QP2LAMBDA * q;
        ctx->qmin = 2;
        ctx->qmax = 31;
    }
    // The lossless compressors, Video 1 and Cinepak have no quality setting.
}

// The two 32-bit fields of the AVI stream header that the muxer fills its
// own way: the handler (the compressor's code, 0 for uncompressed frames)
// and the quality (quality x 100). Walks the RIFF chunks to the first
// "strh" of the header list; every size is checked against the file.
bool PatchStreamHeader(const std::string& path, uint32_t handler, uint32_t quality)
{
    // Opened for update without truncation, so only the eight bytes written below change. A file
    // that cannot be opened gives false.
    FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f)
        return false;
    // Only the first 4096 bytes are examined. The stream header has to lie within them, and every
    // offset below is checked against n, the count actually read.
    uint8_t head[4096];
    const size_t n = std::fread(head, 1, sizeof head, f);
    auto u32 = [&](size_t at) {
        return uint32_t(head[at]) | uint32_t(head[at + 1]) << 8 | uint32_t(head[at + 2]) << 16
            | uint32_t(head[at + 3]) << 24;
    };
    bool done = false;
    // RIFF AVI , LIST hdrl: avih, then LIST strl: strh ...
    size_t at = 12;
    const size_t end = n;
    auto isTag = [&](size_t p, const char* tag) { return p + 4 <= end && std::memcmp(head + p, tag, 4) == 0; };
    if (n >= 12 && isTag(0, "RIFF") && isTag(8, "AVI ")) {
        while (!done && at + 8 <= end) {
            const uint32_t size = u32(at + 4);
            // LIST hdrl and LIST strl are entered by stepping past their 12-byte head of tag, size
            // and list type, so the next chunk read is the list's first child. Any other LIST is
            // skipped whole at the end of the loop.
            if (isTag(at, "LIST") && at + 12 <= end && (isTag(at + 8, "hdrl") || isTag(at + 8, "strl"))) {
                at += 12;  // descend into the list
                continue;
            }
            if (isTag(at, "strh")) {
                // Only a video stream header with room for both fields is patched. The chunk's
                // data starts at at+8, so the handler sits at at+12 and the quality at at+48.
                if (size >= 48 && at + 8 + 48 <= end && isTag(at + 8, "vids")) {
                    uint8_t field[4];
                    auto put = [&](size_t offset, uint32_t v) {
                        for (int i = 0; i < 4; ++i)
                            field[i] = uint8_t(v >> (8 * i));
                        return std::fseek(f, long(at + 8 + offset), SEEK_SET) == 0
                            && std::fwrite(field, 1, 4, f) == 4;
                    };
                    done = put(4, handler) && put(40, quality);
                }
                // The first strh ends the walk whether or not it was patched, so later streams are
                // never touched.
                break;
            }
            // Chunk data is padded to an even length. A chunk of size 7 advances 8 + 7 + 1 = 16
            // bytes.
            at += 8 + size_t(size) + (size & 1);
        }
    }
    // The file is closed on every path. Success needs both the patch and a clean close, which
    // flushes the writes.
    return (std::fclose(f) == 0) && done;
}

} // namespace

// Owns every FFmpeg object of one open file. The destructor frees whatever was built, so a Fail
// partway through setup leaves nothing behind once the state is reset.
struct CAvVideoOutput::State {
    std::string path;
    AVFormatContext* fmt = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* enc = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // Set only after avformat_write_header succeeds. WriteFrame and Close refuse to work before
    // it.
    bool headerWritten = false;
    int width = 0, height = 0, depth = 0, frameRate = 15;
    // The exact byte count WriteFrame requires for every frame, computed from width, height and
    // depth.
    size_t imageSize = 0;
    uint32_t palette[256] = {};  // ARGB, for converting 8-bit frames
    // The compressor code written into the AVI stream header after closing: 0 for raw frames,
    // otherwise the table's fourcc.
    uint32_t handler = 0;
    uint32_t quality = 0;

    // The FFmpeg free functions used here accept null objects, so a state built only halfway is
    // torn down the same way.
    ~State()
    {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&enc);
        if (fmt) {
            // The I/O context was opened with avio_open, and avformat_free_context does not close
            // it, so it is closed first.
            if (fmt->pb)
                avio_closep(&fmt->pb);
            avformat_free_context(fmt);
        }
    }
};

CAvVideoOutput::CAvVideoOutput(Container container) : m_container(container) {}

// Dropping an output without Close discards the state, so no trailer or index is written.
CAvVideoOutput::~CAvVideoOutput() { Abort(); }

// AVI keeps the caller's depth. MP4 and WebM always take 32-bit frames, so a request for 24 gives
// 24 for AVI and 32 otherwise.
int CAvVideoOutput::FrameDepth(int requestedDepth) const
{
    return m_container == Container::Avi ? requestedDepth : 32;
}

bool CAvVideoOutput::Create(const std::string& path)
{
    // Every av_* call below goes through the lazily loaded library, so loading comes first and its
    // reason is passed on.
    if (std::string why; !CAvLibrary::Load(&why))
        return Fail(why);
    // FFmpeg's progress chatter is not for our users; errors reach them
    // through LastError.
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);
    // Replaces any earlier state, freeing what a previous file left open.
    m_state = std::make_unique<State>();
    State& s = *m_state;
    s.path = path;
    const char* formatName = m_container == Container::Mp4 ? "mp4" : m_container == Container::WebM ? "webm" : "avi";
    // "file:" keeps a colon in the name from choosing a network protocol.
    const std::string url = "file:" + path;
    // With a null output format, FFmpeg picks the muxer by the name given. A failure here leaves
    // rc as the code reported.
    int rc = avformat_alloc_output_context2(&s.fmt, nullptr, formatName, url.c_str());
    if (rc < 0 || !s.fmt)
        return Fail("cannot set up the " + std::string(formatName) + " writer: " + AvError(rc));
    // The context is allocated by hand, so the file is opened explicitly. If this fails, fmt stays
    // set with no pb, and Close later aborts.
    rc = avio_open(&s.fmt->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0)
        return Fail("cannot create " + path + ": " + AvError(rc));
    return true;
}

// A stream may be added once, and only after Create succeeded.
bool CAvVideoOutput::CreateStream(const StreamFormat& format)
{
    if (!m_state || !m_state->fmt || m_state->stream)
        return Fail("no file to add a stream to");
    State& s = *m_state;
    CVideoFrameFormat::Info info;
    if (!CVideoFrameFormat::Parse(format.header.data(), format.header.size(), info) || info.width < 1
        || info.height < 1 || RawFormat(info.bitCount) == AV_PIX_FMT_NONE || format.frameRate < 1)
        return Fail("the frame format is not one we write");
    s.width = info.width;
    s.height = info.height;
    s.depth = info.bitCount;
    s.frameRate = format.frameRate;
    s.imageSize = CVideoFrameFormat::ImageSize(s.width, s.height, s.depth);
    // Stored ×100 for the AVI header. Quality 75 gives 7500, and 0 is clamped to 1 and gives 100.
    s.quality = uint32_t(std::clamp(format.quality, 1, 100)) * 100;
    const int paletteEntries = CVideoFrameFormat::PaletteEntries(format.header.data(), format.header.size());
    if (s.depth == 8) {
        // An 8-bit header must carry at least one entry, with four bytes per entry after the fixed
        // header.
        if (paletteEntries < 1 || format.header.size() < CVideoFrameFormat::kHeaderSize + size_t(paletteEntries) * 4)
            return Fail("an 8-bit stream needs its palette");
        const uint8_t* p = format.header.data() + CVideoFrameFormat::kHeaderSize;
        for (int i = 0; i < paletteEntries; ++i)
            s.palette[i] = 0xff000000u | uint32_t(p[i * 4 + 2]) << 16 | uint32_t(p[i * 4 + 1]) << 8 | p[i * 4];
    }

    s.stream = avformat_new_stream(s.fmt, nullptr);
    s.packet = av_packet_alloc();
    if (!s.stream || !s.packet)
        return Fail("out of memory");
    // Timestamps are counted in frames, so a pts equals the frame index. The muxer may change the
    // stream's time base when writing the header, which is why packets are rescaled before
    // writing.
    s.stream->time_base = AVRational { 1, format.frameRate };
    s.stream->avg_frame_rate = AVRational { format.frameRate, 1 };
    AVDictionary* options = nullptr;

    // Raw frames are possible only in AVI with compressor code 0. MP4 and WebM always encode.
    const bool raw = m_container == Container::Avi && format.compressor == 0;
    if (raw) {
        AVCodecParameters* par = s.stream->codecpar;
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->codec_id = AV_CODEC_ID_RAWVIDEO;
        par->codec_tag = 0;
        par->format = RawFormat(s.depth);
        par->width = s.width;
        par->height = s.height;
        par->bits_per_coded_sample = s.depth;
        if (s.depth == 8) {
            // The palette goes into the stream format right after the header.
            const size_t bytes = size_t(paletteEntries) * 4;
            // The zeroed padding after the palette is what FFmpeg expects behind extradata.
            par->extradata = static_cast<uint8_t*>(av_mallocz(bytes + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!par->extradata)
                return Fail("out of memory");
            std::memcpy(par->extradata, format.header.data() + CVideoFrameFormat::kHeaderSize, bytes);
            par->extradata_size = int(bytes);
        }
        // The frames keep the caller's bottom-up row order, and this muxer option, passed at
        // header writing, declares that order.
        av_dict_set(&options, "flipped_raw_rgb", "1", 0);
        s.handler = 0;
    } else {
        const char* encoderName = nullptr;
        uint32_t tag = 0;
        if (m_container == Container::Mp4) {
            encoderName = "libx264";
        } else if (m_container == Container::WebM) {
            encoderName = "libvpx-vp9";
        } else {
            // The compressor is chosen by its code. A known code whose encoder is not usable fails
            // with the reason IsAvailable gives.
            const CVideoCompressors::Entry* entry = CVideoCompressors::Find(format.compressor);
            if (!entry)
                return Fail("no compressor for the code " + CVideoCompressors::FourCCText(format.compressor));
            std::string why;
            if (!CVideoCompressors::IsAvailable(*entry, &why))
                return Fail(why);
            encoderName = entry->encoder;
            tag = entry->fourcc;
        }
        const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
        if (!codec)
            return Fail(std::string("this FFmpeg has no encoder \"") + encoderName + "\"");
        s.enc = avcodec_alloc_context3(codec);
        s.frame = av_frame_alloc();
        if (!s.enc || !s.frame)
            return Fail("out of memory");
        AVCodecContext* ctx = s.enc;
        ctx->pix_fmt = PreferredFormat(codec);
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(ctx->pix_fmt);
        int w = s.width, h = s.height;
        // Subsampled chroma needs even sides: the frame is scaled by at
        // most one pixel.
        if (desc && desc->log2_chroma_w && w > 1)
            w &= ~1;
        if (desc && desc->log2_chroma_h && h > 1)
            h &= ~1;
        ctx->width = w;
        ctx->height = h;
        ctx->time_base = AVRational { 1, format.frameRate };
        ctx->framerate = AVRational { format.frameRate, 1 };
        // A keyFrameEvery of 0 or less makes every frame a key frame.
        ctx->gop_size = std::max(1, format.keyFrameEvery);
        ctx->max_b_frames = 0;  // AVI has no place for reordered frames
        ctx->codec_tag = tag;
        // Zero lets FFmpeg choose the number of threads.
        ctx->thread_count = 0;
        ctx->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
        // Containers such as MP4 keep the codec setup in the stream header, so the encoder must
        // produce it apart from the frames.
        if (s.fmt->oformat->flags & AVFMT_GLOBALHEADER)
            ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ApplyQuality(ctx, codec, format.quality);
        int rc = avcodec_open2(ctx, codec, nullptr);
        if (rc < 0)
            return Fail(std::string("the encoder \"") + encoderName + "\" does not open: " + AvError(rc));
        // Copied after opening, once the encoder has built its extradata.
        rc = avcodec_parameters_from_context(s.stream->codecpar, ctx);
        if (rc < 0)
            return Fail("cannot describe the stream: " + AvError(rc));
        s.stream->codecpar->codec_tag = tag;
        s.frame->format = ctx->pix_fmt;
        s.frame->width = w;
        s.frame->height = h;
        // One frame buffer, reused for every frame.
        rc = av_frame_get_buffer(s.frame, 0);
        if (rc < 0)
            return Fail("out of memory");
        // Converts from the caller's raw layout at full size to the encoder's format at the even
        // size.
        s.sws = sws_getContext(s.width, s.height, RawFormat(s.depth), w, h, ctx->pix_fmt, SWS_BILINEAR, nullptr,
                               nullptr, nullptr);
        if (!s.sws)
            return Fail("cannot convert the frames for the encoder");
        s.handler = tag;
        // Moves the MP4 index to the front of the file when the trailer is written.
        if (m_container == Container::Mp4)
            av_dict_set(&options, "movflags", "+faststart", 0);
    }
    // The muxer consumes the options it knows. Whatever remains is freed here either way.
    const int rc = avformat_write_header(s.fmt, &options);
    av_dict_free(&options);
    if (rc < 0)
        return Fail("cannot write the file header: " + AvError(rc));
    s.headerWritten = true;
    // Buffered write errors do not always show in return codes. They stay in pb->error, which
    // CheckIo reads.
    return CheckIo("the file header");
}

bool CAvVideoOutput::CheckIo(const char* what)
{
    // pb->error keeps the first failure, so any later call reports it.
    if (m_state && m_state->fmt && m_state->fmt->pb && m_state->fmt->pb->error < 0)
        return Fail(std::string("writing ") + what + " failed: " + AvError(m_state->fmt->pb->error));
    return true;
}

bool CAvVideoOutput::WriteFrame(int index, const uint8_t* bits, size_t size, bool keyFrame)
{
    if (!m_state || !m_state->headerWritten)
        return Fail("no stream to write to");
    State& s = *m_state;
    // Frame indexes become timestamps, so they must not be negative.
    if (!bits || size != s.imageSize || index < 0)
        return Fail("the frame does not match the stream format");
    if (!s.enc) {
        // Stored as it is: the packet points at the caller's pixels, which
        // the muxer copies out before returning.
        AVPacket* pkt = s.packet;
        // Clears what the previous write left in the reused packet before pointing it at new data.
        av_packet_unref(pkt);
        pkt->data = const_cast<uint8_t*>(bits);
        pkt->size = int(size);
        pkt->stream_index = s.stream->index;
        pkt->pts = pkt->dts = index;
        pkt->duration = 1;
        pkt->flags = keyFrame ? AV_PKT_FLAG_KEY : 0;
        // Converts from frame counts to the stream's time base. When the muxer kept 1/frameRate,
        // the values stay as they are.
        av_packet_rescale_ts(pkt, AVRational { 1, s.frameRate }, s.stream->time_base);
        const int rc = av_write_frame(s.fmt, pkt);
        // The pointer is cleared so the packet never refers to the caller's buffer after return.
        pkt->data = nullptr;
        pkt->size = 0;
        if (rc < 0)
            return Fail("writing frame " + std::to_string(index) + " failed: " + AvError(rc));
        return CheckIo("a frame");
    }
    // The encoder may still hold a reference to the frame's buffer. Making it writable gives a
    // private copy in that case.
    int rc = av_frame_make_writable(s.frame);
    if (rc < 0)
        return Fail("out of memory");
    // Bottom-up rows: start at the last row and step backwards.
    const int stride = int(CVideoFrameFormat::Stride(s.width, s.depth));
    // A negative stride starting at the last row reads the bottom-up image top first. With stride
    // S and height H, reading starts S×(H−1) bytes in.
    const uint8_t* planes[4] = { bits + size_t(stride) * size_t(s.height - 1), nullptr, nullptr, nullptr };
    int strides[4] = { -stride, 0, 0, 0 };
    if (s.depth == 8) {
        // For PAL8, the second plane is the 256-entry ARGB palette.
        planes[1] = reinterpret_cast<const uint8_t*>(s.palette);
        strides[1] = 0;
    }
    sws_scale(s.sws, planes, strides, 0, s.height, s.frame->data, s.frame->linesize);
    s.frame->pts = index;
    // Leaves the frame type to the encoder, so key frames follow gop_size.
    s.frame->pict_type = AV_PICTURE_TYPE_NONE;
    rc = avcodec_send_frame(s.enc, s.frame);
    if (rc < 0)
        return Fail("the encoder refused frame " + std::to_string(index) + ": " + AvError(rc));
    return Drain(false);
}

// Writes every packet the encoder has ready. EAGAIN means it needs more frames, and EOF means a
// flush is complete.
bool CAvVideoOutput::Drain(bool flushing)
{
    State& s = *m_state;
    for (;;) {
        int rc = avcodec_receive_packet(s.enc, s.packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0)
            return Fail("the encoder failed: " + AvError(rc));
        // Encoder timestamps are in 1/frameRate. They are rescaled into the stream's time base,
        // which the muxer may have changed.
        av_packet_rescale_ts(s.packet, s.enc->time_base, s.stream->time_base);
        s.packet->stream_index = s.stream->index;
        rc = av_interleaved_write_frame(s.fmt, s.packet);
        if (rc < 0)
            return Fail(std::string(flushing ? "writing the last frames" : "writing a frame") + " failed: " + AvError(rc));
        if (!CheckIo("a frame"))
            return false;
    }
}

bool CAvVideoOutput::Close()
{
    // Without a header, nothing can be completed. The state is dropped and the call fails.
    if (!m_state || !m_state->headerWritten) {
        Abort();
        return Fail("the file has no stream");
    }
    State& s = *m_state;
    bool ok = true;
    if (s.enc) {
        // A null frame asks the encoder to flush. Drain(true) then collects the remaining packets.
        if (avcodec_send_frame(s.enc, nullptr) < 0)
            ok = Fail("the encoder could not be flushed");
        else
            ok = Drain(true);
    }
    if (ok) {
        // The trailer writes the index. It is skipped once an earlier step failed.
        const int rc = av_write_trailer(s.fmt);
        if (rc < 0)
            ok = Fail("writing the index failed: " + AvError(rc));
    }
    ok = ok && CheckIo("the index");
    if (s.fmt->pb) {
        avio_flush(s.fmt->pb);
        // Read before avio_closep, which frees pb.
        const int err = s.fmt->pb->error;
        const int rc = avio_closep(&s.fmt->pb);
        if (ok && (rc < 0 || err < 0))
            ok = Fail("closing the file failed: " + AvError(rc < 0 ? rc : err));
    }
    // Copied out because reset frees the state. The patch must wait until the file is closed,
    // since PatchStreamHeader reopens it by path.
    const std::string path = s.path;
    const uint32_t handler = s.handler, quality = s.quality;
    m_state.reset();
    // Only AVI needs the patch. A failed patch fails Close even though the file is otherwise
    // complete.
    if (ok && m_container == Container::Avi && !PatchStreamHeader(path, handler, quality))
        ok = Fail("cannot complete the stream header of " + path);
    return ok;
}

// Frees the state, closing the file without a trailer.
void CAvVideoOutput::Abort() { m_state.reset(); }
