// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/vtptool/CClipWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

#include "image/CKXDib.h"
#include "video/CAvLibrary.h"

// Holds every FFmpeg object of one open clip, and destroying it frees them all, which is how Fail
// and Close release the file.
struct CClipWriter::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int width = 0, height = 0;
    // Presentation times counted in each codec's time base: frames in 1/frameRate units, samples
    // in 1/sampleRate units.
    int64_t nextFrame = 0, nextSample = 0;
    bool headerWritten = false;

    ~State()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&picture);
        av_frame_free(&sound);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        // The output opened with avio_open is closed separately, because freeing the format
        // context does not close it.
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

CClipWriter::CClipWriter() = default;
CClipWriter::~CClipWriter() = default;

// After any failure the state is gone, so a later WriteFrame or Close reports "not open" and
// replaces this message; LastError must be read straight after the failing call.
bool CClipWriter::Fail(const std::string& why)
{
    m_error = why;
    m_state.reset();
    return false;
}

// The steps run in this order: library, container, both encoders, streams, file and header, frame
// buffers, then the converter. The file is created only after both encoders have opened.
bool CClipWriter::Open(const std::string& path, int width, int height, int frameRate, int quality, int sampleRate)
{
    if (std::string why; !CAvLibrary::Load(&why))
        return Fail(why);
    // The JPEG pixel format's range warning says nothing for this use.
    av_log_set_level(AV_LOG_ERROR);
    m_state = std::make_unique<State>();
    State& s = *m_state;
    s.width = width;
    s.height = height;
    if (avformat_alloc_output_context2(&s.format, nullptr, "avi", path.c_str()) < 0 || !s.format)
        return Fail("no AVI writer");
    s.format->flags |= AVFMT_FLAG_BITEXACT;

    const AVCodec* mjpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!mjpeg || !pcm)
        return Fail("no MJPG or PCM encoder");

    s.video = avcodec_alloc_context3(mjpeg);
    s.video->width = width;
    s.video->height = height;
    // With a time base of 1/frameRate a frame's pts is simply its index: at 12 fps frame 5 is
    // shown at 5/12 s.
    s.video->time_base = AVRational { 1, frameRate };
    s.video->framerate = AVRational { frameRate, 1 };
    s.video->pix_fmt = AV_PIX_FMT_YUVJ420P;
    s.video->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    // AV_CODEC_FLAG_QSCALE makes every frame use this fixed quantiser, given in lambda units.
    s.video->global_quality = FF_QP2LAMBDA * quality;
    s.video->thread_count = 1;
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER)
        s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(s.video, mjpeg, nullptr) < 0)
        return Fail("the MJPG encoder does not open");

    s.audio = avcodec_alloc_context3(pcm);
    s.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    s.audio->sample_rate = sampleRate;
    // The audio time base is one sample, so the pts of a sound frame is the number of samples
    // written before it.
    s.audio->time_base = AVRational { 1, sampleRate };
    // One channel, so the samples are mono.
    av_channel_layout_default(&s.audio->ch_layout, 1);
    s.audio->flags |= AV_CODEC_FLAG_BITEXACT;
    if (avcodec_open2(s.audio, pcm, nullptr) < 0)
        return Fail("the PCM encoder does not open");

    s.videoStream = avformat_new_stream(s.format, nullptr);
    s.audioStream = avformat_new_stream(s.format, nullptr);
    if (!s.videoStream || !s.audioStream)
        return Fail("no streams");
    avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
    avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);
    // avformat_write_header may change these time bases, which is why Send rescales every packet
    // from codec to stream units.
    s.videoStream->time_base = s.video->time_base;
    s.audioStream->time_base = s.audio->time_base;

    if (avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return Fail(path + " cannot be created");
    if (avformat_write_header(s.format, nullptr) < 0)
        return Fail("the AVI header cannot be written");
    s.headerWritten = true;

    s.picture = av_frame_alloc();
    s.picture->format = s.video->pix_fmt;
    s.picture->width = width;
    s.picture->height = height;
    s.sound = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (av_frame_get_buffer(s.picture, 0) < 0 || !s.packet)
        return Fail("no memory for a frame");
    // The input and output sizes are the same, so the context only converts BGRA to full-range YUV
    // 4:2:0.
    s.scaler = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUVJ420P, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT,
        nullptr, nullptr, nullptr);
    if (!s.scaler)
        return Fail("no colour converter");
    return true;
}

// Sends one frame, or nullptr to flush, then writes every packet the encoder has ready. EAGAIN
// means the encoder wants more input; EOF means it is fully drained.
bool CClipWriter::Send(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    State& s = *m_state;
    if (avcodec_send_frame(codec, frame) < 0)
        return Fail("the encoder refused a frame");
    for (;;) {
        const int rc = avcodec_receive_packet(codec, s.packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0)
            return Fail("the encoder failed");
        av_packet_rescale_ts(s.packet, codec->time_base, stream->time_base);
        s.packet->stream_index = stream->index;
        if (av_interleaved_write_frame(s.format, s.packet) < 0)
            return Fail("a packet cannot be written");
    }
}

bool CClipWriter::WriteFrame(const CKXDib& frame, const int16_t* samples, int sampleCount)
{
    if (!m_state)
        return Fail("not open");
    State& s = *m_state;
    if (frame.GetWidth() != s.width || frame.GetHeight() != s.height || frame.GetBitsPerPixel() != 32)
        return Fail("a frame of the wrong size or depth");
    // The encoder may still hold a reference to the previous frame's buffer, so the buffer is made
    // writable before it is overwritten.
    if (av_frame_make_writable(s.picture) < 0)
        return Fail("no memory for a frame");
    // Bottom-up rows: start at the top row and walk backwards.
    const uint8_t* top = frame.GetRow(s.height - 1);
    // A negative stride makes sws_scale step from that row towards lower addresses.
    const int stride = -int(frame.GetStride());
    sws_scale(s.scaler, &top, &stride, 0, s.height, s.picture->data, s.picture->linesize);
    s.picture->pts = s.nextFrame++;
    if (!Send(s.video, s.videoStream, s.picture))
        return false;
    if (sampleCount > 0) {
        // The sound frame is reallocated on each call, because sampleCount may differ from one
        // frame to the next.
        av_frame_unref(s.sound);
        s.sound->format = AV_SAMPLE_FMT_S16;
        s.sound->sample_rate = s.audio->sample_rate;
        s.sound->nb_samples = sampleCount;
        av_channel_layout_copy(&s.sound->ch_layout, &s.audio->ch_layout);
        if (av_frame_get_buffer(s.sound, 0) < 0)
            return Fail("no memory for sound");
        // 16-bit mono means two bytes per sample: 3675 samples are 7350 bytes.
        std::memcpy(s.sound->data[0], samples, size_t(sampleCount) * 2);
        // For example, after three frames of 3675 samples each, the next sound frame starts at pts
        // 11025.
        s.sound->pts = s.nextSample;
        s.nextSample += sampleCount;
        if (!Send(s.audio, s.audioStream, s.sound))
            return false;
    }
    return true;
}

bool CClipWriter::Close()
{
    if (!m_state)
        return Fail("not open");
    State& s = *m_state;
    // A null frame puts each encoder into draining, and Send returns true once it reports EOF.
    if (!Send(s.video, s.videoStream, nullptr) || !Send(s.audio, s.audioStream, nullptr))
        return false;
    if (av_write_trailer(s.format) < 0)
        return Fail("the AVI index cannot be written");
    // Freeing the state closes the file, after the trailer has written the AVI index.
    m_state.reset();
    return true;
}
