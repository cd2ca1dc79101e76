// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/qt/CClipDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QtGlobal>

#include <algorithm>

#include "video/CAvLibrary.h"

// A file whose packets stop decoding is given up after this many failures
// in a row; a file of nothing but unreadable packets ends instead of spinning.
static constexpr int kMaxFailures = 64;

// Holds every FFmpeg object of one open clip. Open builds a State and keeps it only when it is
// complete; a partial one is released by this destructor, whose free calls each accept a null
// pointer.
struct CClipDecoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // Set once av_read_frame fails and the video decoder has been told to drain; SeekMs clears it
    // again.
    bool inputDone = false;
    // The latest picture time returned so far. It serves as the fallback time of a frame without a
    // timestamp and as the last resort of DurationMs.
    int64_t lastTimeMs = 0;

    ~State()
    {
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }
};

CClipDecoder::CClipDecoder() = default;
CClipDecoder::~CClipDecoder() = default;

// Returns an opened decoder for the stream's codec, or null; a context that fails to set up is
// freed first.
static AVCodecContext* OpenCodec(AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

bool CClipDecoder::Open(const QString& path)
{
    // Any clip already open is closed first, so a failed Open leaves the decoder closed.
    Close();
    if (std::string why; !CAvLibrary::Load(&why)) {
        qWarning("%s", why.c_str());
        return false;
    }
    // Held locally: each early return below destroys it with whatever was opened so far.
    auto state = std::make_unique<State>();
    if (avformat_open_input(&state->format, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return false;
    if (avformat_find_stream_info(state->format, nullptr) < 0)
        return false;
    state->videoIndex = av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (state->videoIndex < 0)
        return false;
    state->video = OpenCodec(state->format->streams[state->videoIndex]);
    // NaturalSize and DurationMs dereference video and videoIndex without checking them, which
    // Open guarantees by never keeping a State without them.
    if (!state->video || state->video->width <= 0 || state->video->height <= 0)
        return false;
    // Passing the video index as the related stream makes FFmpeg prefer audio that belongs with
    // that video.
    state->audioIndex = av_find_best_stream(state->format, AVMEDIA_TYPE_AUDIO, -1, state->videoIndex, nullptr, 0);
    if (state->audioIndex >= 0) {
        state->audio = OpenCodec(state->format->streams[state->audioIndex]);
        if (state->audio) {
            AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
            // Converts from the stream's own layout, sample format and rate to interleaved 16-bit
            // stereo at kSampleRate. If that cannot be set up, audio is dropped and the clip still
            // opens without sound.
            if (swr_alloc_set_opts2(&state->resampler, &out, AV_SAMPLE_FMT_S16, kSampleRate, &state->audio->ch_layout,
                                    state->audio->sample_fmt, state->audio->sample_rate, 0, nullptr) < 0
                || swr_init(state->resampler) < 0) {
                swr_free(&state->resampler);
                avcodec_free_context(&state->audio);
            }
        }
        if (!state->audio)
            state->audioIndex = -1;
    }
    state->packet = av_packet_alloc();
    state->frame = av_frame_alloc();
    if (!state->packet || !state->frame)
        return false;
    m_state = std::move(state);
    return true;
}

void CClipDecoder::Close()
{
    m_state.reset();
}

bool CClipDecoder::IsOpen() const
{
    return m_state != nullptr;
}

QSize CClipDecoder::NaturalSize() const
{
    return m_state ? QSize(m_state->video->width, m_state->video->height) : QSize();
}

int64_t CClipDecoder::DurationMs() const
{
    if (!m_state)
        return 0;
    const AVStream* stream = m_state->format->streams[m_state->videoIndex];
    // The stream's duration is in its time base; for example, 90000 ticks at 1/90000 give 1000 ms.
    if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
        return av_rescale_q(stream->duration, stream->time_base, AVRational { 1, 1000 });
    // The container's duration is in AV_TIME_BASE units, which are microseconds, hence the
    // division by 1000.
    if (m_state->format->duration > 0 && m_state->format->duration != AV_NOPTS_VALUE)
        return m_state->format->duration / (AV_TIME_BASE / 1000);
    return m_state->lastTimeMs;
}

bool CClipDecoder::HasAudio() const
{
    return m_state && m_state->audio;
}

static int64_t FrameTimeMs(const AVFrame* frame, const AVStream* stream, int64_t fallback)
{
    int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE)
        ts = frame->pts;
    if (ts == AV_NOPTS_VALUE)
        return fallback;
    // Times are taken from the stream's start and floored at 0. For example, ts 135000 with start
    // 90000 at 1/90000 gives 500 ms.
    int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    return std::max<int64_t>(0, av_rescale_q(ts - start, stream->time_base, AVRational { 1, 1000 }));
}

// The scaler takes JPEG's full-range formats under their plain names with
// the range said apart; under the old names it warns on every new scaler.
static AVPixelFormat PlainFormat(AVPixelFormat format, bool& fullRange)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: fullRange = true; return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: fullRange = true; return AV_PIX_FMT_YUV411P;
    default: return format;
    }
}

static bool ToImage(SwsContext*& scaler, const AVFrame* frame, QImage& image)
{
    if (frame->width <= 0 || frame->height <= 0)
        return false;
    bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat format = PlainFormat(AVPixelFormat(frame->format), fullRange);
    // The cached scaler is reused while size and format stay the same. It keeps the size and
    // converts only to BGRA, whose bytes match Format_RGB32 on a little-endian machine.
    scaler = sws_getCachedContext(scaler, frame->width, frame->height, format, frame->width, frame->height,
                                  AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler)
        return false;
    int* inverse = nullptr;
    int* table = nullptr;
    int sourceRange = 0, targetRange = 0, brightness = 0, contrast = 0, saturation = 0;
    // The scaler's source range is changed only when it differs from the frame's; the matrices and
    // other settings read above are passed back unchanged.
    if (sws_getColorspaceDetails(scaler, &inverse, &sourceRange, &table, &targetRange, &brightness, &contrast,
                                 &saturation) >= 0 && sourceRange != int(fullRange))
        sws_setColorspaceDetails(scaler, inverse, fullRange ? 1 : 0, table, targetRange, brightness, contrast,
                                 saturation);
    image = QImage(frame->width, frame->height, QImage::Format_RGB32);
    uint8_t* planes[4] = { image.bits(), nullptr, nullptr, nullptr };
    int strides[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    return sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) > 0;
}

static void AppendAudio(SwrContext* resampler, const AVFrame* frame, QByteArray& audio)
{
    // An upper bound on the output frames for this input, counting samples the resampler still
    // buffers.
    const int room = swr_get_out_samples(resampler, frame->nb_samples);
    if (room <= 0)
        return;
    const qsizetype at = audio.size();
    // Grows by room frames of 2 channels of 2 bytes each, then shrinks to what swr_convert wrote;
    // a negative result adds nothing.
    audio.resize(at + qsizetype(room) * CClipDecoder::kChannels * 2);
    uint8_t* out[1] = { reinterpret_cast<uint8_t*>(audio.data() + at) };
    const int got = swr_convert(resampler, out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    audio.resize(at + qsizetype(std::max(0, got)) * CClipDecoder::kChannels * 2);
}

bool CClipDecoder::NextFrame(QImage& image, int64_t& timeMs, QByteArray& audio)
{
    if (!m_state)
        return false;
    State& s = *m_state;
    int failures = 0;
    for (;;) {
        // A picture the decoder already holds comes first.
        const int got = avcodec_receive_frame(s.video, s.frame);
        if (got == 0) {
            const bool ok = ToImage(s.scaler, s.frame, image);
            timeMs = FrameTimeMs(s.frame, s.format->streams[s.videoIndex], s.lastTimeMs);
            av_frame_unref(s.frame);
            if (ok) {
                s.lastTimeMs = std::max(s.lastTimeMs, timeMs);
                return true;
            }
            // Pictures that fail to convert count toward the same limit as packets the decoder
            // rejects.
            if (++failures > kMaxFailures)
                return false;
            continue;
        }
        // At the end of the input the decoder has been told; what it does
        // not hand out now never comes.
        if (got == AVERROR_EOF || s.inputDone)
            return false;
        const int read = av_read_frame(s.format, s.packet);
        if (read < 0) {
            s.inputDone = true;
            // A null packet starts draining, so pictures the decoder held back still come out
            // through receive_frame.
            avcodec_send_packet(s.video, nullptr);
            continue;
        }
        if (s.packet->stream_index == s.videoIndex) {
            if (avcodec_send_packet(s.video, s.packet) < 0 && ++failures > kMaxFailures) {
                av_packet_unref(s.packet);
                return false;
            }
        } else if (s.packet->stream_index == s.audioIndex && s.audio) {
            if (avcodec_send_packet(s.audio, s.packet) >= 0) {
                while (avcodec_receive_frame(s.audio, s.frame) == 0) {
                    AppendAudio(s.resampler, s.frame, audio);
                    av_frame_unref(s.frame);
                }
            }
        }
        av_packet_unref(s.packet);
    }
}

bool CClipDecoder::SeekMs(int64_t timeMs, QImage& image, int64_t& frameTimeMs)
{
    if (!m_state)
        return false;
    State& s = *m_state;
    const AVStream* stream = s.format->streams[s.videoIndex];
    // For example, 2500 ms at a 1/90000 time base gives 225000, before the stream's start time is
    // added.
    int64_t target = av_rescale_q(std::max<int64_t>(0, timeMs), AVRational { 1, 1000 }, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    // A backward seek lands on a key picture at or before the target. If that fails, the retry
    // with ANY also allows a picture that is not a key picture.
    if (av_seek_frame(s.format, s.videoIndex, target, AVSEEK_FLAG_BACKWARD) < 0
        && av_seek_frame(s.format, s.videoIndex, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
        return false;
    // Flushing drops pictures and samples buffered from before the seek.
    avcodec_flush_buffers(s.video);
    if (s.audio)
        avcodec_flush_buffers(s.audio);
    // Reading resumes even after the end was reached.
    s.inputDone = false;
    // Decode forward from the key picture to the wanted time (the last
    // picture when the clip ends first); the sound on the way is dropped.
    QImage next;
    int64_t nextTime = 0;
    QByteArray dropped;
    bool any = false;
    // Each picture decoded replaces the previous one, and the loop stops at the first whose time
    // reaches timeMs. If the clip ends first, the last picture stays.
    while (NextFrame(next, nextTime, dropped)) {
        dropped.clear();
        image = next;
        frameTimeMs = nextTime;
        any = true;
        if (nextTime >= timeMs)
            break;
    }
    // False only when not a single picture could be decoded after the seek.
    return any;
}
