// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/CCaptureSource.h"

#include <algorithm>
#include <mutex>

#include "image/CKXDib.h"
#include "video/CAvLibrary.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

// FFmpeg's input devices, registered once; false when FFmpeg or libavdevice
// cannot be loaded.
static bool RegisterDevices()
{
    // The libraries are loaded before any av_* call, so the FFmpeg functions used below are
    // available.
    if (!CAvLibrary::LoadDevices())
        return false;
    static std::once_flag once;
    // Registration and the log-level change run once, even when called from several threads. The
    // level is only lowered to errors, never raised.
    std::call_once(once, [] {
        if (av_log_get_level() > AV_LOG_ERROR)
            av_log_set_level(AV_LOG_ERROR);
        avdevice_register_all();
    });
    return true;
}

// Turns a negative FFmpeg return code into its message text.
static std::string AvError(int rc)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(rc, text, sizeof text);
    return text;
}

// Owns every FFmpeg object of an open device. Open fills it step by step, and the destructor frees
// the scaler, frame and packet before the decoder and the input.
struct CCaptureSource::State {
    AVFormatContext* input = nullptr;
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;

    ~State()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
    }
};

CCaptureSource::CCaptureSource() = default;
CCaptureSource::~CCaptureSource() = default;

std::vector<CCaptureDevice> CCaptureSource::ListDevices()
{
    std::vector<CCaptureDevice> devices;
    if (!RegisterDevices())
        return devices;
    const AVInputFormat* v4l2 = av_find_input_format("video4linux2");
    AVDeviceInfoList* list = nullptr;
    // Only Video4Linux2 devices are listed; other input formats never appear here.
    if (v4l2 && avdevice_list_input_sources(v4l2, nullptr, nullptr, &list) >= 0 && list) {
        for (int i = 0; i < list->nb_devices; ++i) {
            const AVDeviceInfo* d = list->devices[i];
            // The name is the description, or the device name when there is none, followed by the
            // device name in parentheses.
            devices.push_back({"video4linux2", d->device_name,
                               std::string(d->device_description ? d->device_description : d->device_name) + " (" +
                                   d->device_name + ")"});
        }
    }
    // Runs on every path, including when listing failed or found nothing.
    avdevice_free_list_devices(&list);
    // Sorted by url, so /dev/video0 comes before /dev/video1.
    std::sort(devices.begin(), devices.end(), [](const CCaptureDevice& a, const CCaptureDevice& b) { return a.url < b.url; });
    return devices;
}

bool CCaptureSource::IsDriverAvailable()
{
    // Each call does a full device listing.
    return !ListDevices().empty();
}

// Negative sizes count as 0. Example: 1280 x 720 halves to 640 x 360, then to 320 x 180, where the
// loop stops.
void CCaptureSource::LiveSize(int frameWidth, int frameHeight, int& width, int& height)
{
    width = std::max(0, frameWidth);
    height = std::max(0, frameHeight);
    while (width > 400 || height > 300) {
        width /= 2;
        height /= 2;
    }
}

// Dropping the state makes IsOpen false after any failed step and releases whatever Open had
// already set up.
bool CCaptureSource::Fail(std::string why)
{
    m_error = std::move(why);
    m_state.reset();
    return false;
}

bool CCaptureSource::Open(const CCaptureDevice& device)
{
    Close();
    // The device is recorded even when Open then fails.
    m_device = device;
    if (std::string why; !CAvLibrary::Load(&why))
        return Fail(why);
    // The result is not checked; a format that is still unknown fails at av_find_input_format
    // below.
    RegisterDevices();
    const AVInputFormat* format = av_find_input_format(device.format.c_str());
    if (!format)
        return Fail("this FFmpeg has no input \"" + device.format + "\"");
    m_state = std::make_unique<State>();
    State& s = *m_state;
    if (const int rc = avformat_open_input(&s.input, device.url.c_str(), format, nullptr); rc < 0) {
        // Cleared so the State destructor has no input to close.
        s.input = nullptr;
        return Fail("cannot open " + device.url + ": " + AvError(rc));
    }
    if (const int rc = avformat_find_stream_info(s.input, nullptr); rc < 0)
        return Fail("cannot read from " + device.url + ": " + AvError(rc));
    const AVCodec* codec = nullptr;
    // Picks the best video stream together with a decoder for it.
    s.stream = av_find_best_stream(s.input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (s.stream < 0 || !codec)
        return Fail(device.url + " gives no pictures");
    s.decoder = avcodec_alloc_context3(codec);
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (!s.decoder || !s.packet || !s.frame)
        return Fail("out of memory");
    // The stream's parameters (size, pixel format and so on) reach the decoder before it is
    // opened.
    avcodec_parameters_to_context(s.decoder, s.input->streams[s.stream]->codecpar);
    if (const int rc = avcodec_open2(s.decoder, codec, nullptr); rc < 0)
        return Fail("cannot decode the pictures of " + device.url + ": " + AvError(rc));
    // FrameWidth and FrameHeight read the decoder's size, so a device reporting none is refused
    // here.
    if (s.decoder->width < 1 || s.decoder->height < 1)
        return Fail(device.url + " reports no frame size");
    m_error.clear();
    return true;
}

void CCaptureSource::Close()
{
    m_state.reset();
}

bool CCaptureSource::IsOpen() const
{
    return m_state != nullptr;
}

int CCaptureSource::FrameWidth() const
{
    // Whenever the state exists, Open has completed, so the decoder is set.
    return m_state ? m_state->decoder->width : 0;
}

int CCaptureSource::FrameHeight() const
{
    return m_state ? m_state->decoder->height : 0;
}

bool CCaptureSource::Grab(CKXDib& target)
{
    if (!m_state) {
        m_error = "no device is open";
        return false;
    }
    State& s = *m_state;
    // A camera may deliver a few packets that do not decode (a partial
    // first frame); give up after a handful.
    for (int attempt = 0; attempt < 64; ++attempt) {
        // The decoder is drained first, and a packet is read only when it asks for more input.
        // That way a frame left over from an earlier packet is returned before reading again.
        int rc = avcodec_receive_frame(s.decoder, s.frame);
        if (rc == 0) {
            const int w = s.frame->width, h = s.frame->height;
            // The cached context is reused while the size and pixel format stay the same. It
            // converts to BGRA at the same size with point sampling.
            s.scaler = sws_getCachedContext(s.scaler, w, h, AVPixelFormat(s.frame->format), w, h, AV_PIX_FMT_BGRA,
                                            SWS_POINT, nullptr, nullptr, nullptr);
            CKXDib image;
            if (!s.scaler || !image.Create(w, h, 32)) {
                m_error = "cannot convert a frame";
                return false;
            }
            // Rows bottom-up: start at the top memory row, step backwards.
            uint8_t* rows[4] = {image.GetRow(h - 1)};
            int strides[4] = {-image.GetStride()};
            sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, h, rows, strides);
            // Releases the frame's buffers so the next receive can fill it.
            av_frame_unref(s.frame);
            image.SetAlpha(255);
            target = std::move(image);
            return true;
        }
        // EAGAIN means the decoder needs more input; any other code, end of stream included, ends
        // the grab.
        if (rc != AVERROR(EAGAIN)) {
            m_error = "the device stopped: " + AvError(rc);
            return false;
        }
        rc = av_read_frame(s.input, s.packet);
        if (rc < 0) {
            m_error = "the device stopped: " + AvError(rc);
            return false;
        }
        // Packets of other streams are dropped. The send result is not checked, so a packet that
        // fails to decode just costs one attempt.
        if (s.packet->stream_index == s.stream)
            avcodec_send_packet(s.decoder, s.packet);
        av_packet_unref(s.packet);
    }
    m_error = "the device sends nothing that decodes";
    return false;
}
