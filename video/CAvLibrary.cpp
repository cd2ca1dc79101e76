// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/CAvLibrary.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "base/CLazyLibrary.h"

// The libraries by the names the headers we built with stand for, those the
// others use first.
static CLazyLibrary& Ffmpeg()
{
    // Built on the first call and kept for the whole process as a function-local static, so the
    // list is turned into a library object only once, even when threads reach it together. Each
    // name is the base file name with the major version of the headers compiled against appended:
    // a header whose major version is N gives libavutil.so.N. Only a library with that same major
    // version matches these names, so the structures the tree sees through the headers agree with
    // the library loaded. The sentence after the list goes to CLazyLibrary with the names.
    static CLazyLibrary library({"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
                                 "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
                                 "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
                                 "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
                                 "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)},
                                "video files and clips need FFmpeg installed");
    // Every call hands back the same object, so Load and every forwarder below share a single load
    // state and a single answer.
    return library;
}

// A group of its own, apart from Ffmpeg, so that programs or runs that never open a camera never
// load libavdevice. Its static is likewise built on the first call only.
static CLazyLibrary& Devices()
{
    // A single library. It sits on top of the core group, which is why LoadDevices asks for Ffmpeg
    // first.
    static CLazyLibrary library({"libavdevice.so." AV_STRINGIFY(LIBAVDEVICE_VERSION_MAJOR)},
                                "cameras need FFmpeg's input devices installed");
    // The same object on every call, shared by LoadDevices and the three device forwarders at the
    // end.
    return library;
}

// Passes the request to the shared core library object, which is constructed on the first call.
// The boolean and the text left in why come from CLazyLibrary unchanged. When why is null, the
// default, the caller learns only whether loading worked.
bool CAvLibrary::Load(std::string* why)
{
    // The object is not reached until someone calls Load or a forwarder, so the shared libraries
    // are opened on first need rather than at program start.
    return Ffmpeg().Load(why);
}

// Both groups are given the same why pointer. Whichever load fails leaves its reason there.
bool CAvLibrary::LoadDevices(std::string* why)
{
    // The && stops at the first failure. When the core libraries are missing, Devices is never
    // tried and why keeps the core's reason. When the core loads, the device library is asked for
    // only after it, so the core set is always in place first. A second call repeats both checks,
    // each of which answers from its own object.
    return Load(why) && Devices().Load(why);
}

// One forwarder per FFmpeg function the tree calls.
#define VT_AV_FORWARD(ret, name, params, args) VT_LAZY_FORWARD(Ffmpeg, ret, name, params, args)

// Each line gives the return type, the function name, the parameter list exactly as the FFmpeg
// headers declare it, and the argument names passed on, all bound to the Ffmpeg group. The names
// in the argument list must be those of the parameter list, because the second list is the call
// made with the first's parameters. A new FFmpeg function called anywhere in the tree needs a line
// here. The three libavdevice functions at the end use VT_LAZY_FORWARD with Devices directly. They
// therefore belong to the separately loaded device group and need LoadDevices, not Load, before
// their first use.
VT_AV_FORWARD(int, av_channel_layout_copy, (AVChannelLayout *dst, const AVChannelLayout *src), (dst, src))
VT_AV_FORWARD(void, av_channel_layout_default, (AVChannelLayout *ch_layout, int nb_channels), (ch_layout, nb_channels))
VT_AV_FORWARD(void, av_dict_free, (AVDictionary **m), (m))
VT_AV_FORWARD(int, av_dict_set, (AVDictionary **pm, const char *key, const char *value, int flags), (pm, key, value, flags))
VT_AV_FORWARD(int, av_find_best_stream, (AVFormatContext *ic, enum AVMediaType type, int wanted_stream_nb, int related_stream, const AVCodec **decoder_ret, int flags), (ic, type, wanted_stream_nb, related_stream, decoder_ret, flags))
VT_AV_FORWARD(const AVInputFormat *, av_find_input_format, (const char *short_name), (short_name))
VT_AV_FORWARD(AVFrame *, av_frame_alloc, (void), ())
VT_AV_FORWARD(void, av_frame_free, (AVFrame **frame), (frame))
VT_AV_FORWARD(int, av_frame_get_buffer, (AVFrame *frame, int align), (frame, align))
VT_AV_FORWARD(int, av_frame_make_writable, (AVFrame *frame), (frame))
VT_AV_FORWARD(void, av_frame_move_ref, (AVFrame *dst, AVFrame *src), (dst, src))
VT_AV_FORWARD(void, av_frame_unref, (AVFrame *frame), (frame))
VT_AV_FORWARD(int, av_interleaved_write_frame, (AVFormatContext *s, AVPacket *pkt), (s, pkt))
VT_AV_FORWARD(int, av_log_get_level, (void), ())
VT_AV_FORWARD(void, av_log_set_level, (int level), (level))
VT_AV_FORWARD(void *, av_mallocz, (size_t size), (size))
VT_AV_FORWARD(int, av_opt_set, (void *obj, const char *name, const char *val, int search_flags), (obj, name, val, search_flags))
VT_AV_FORWARD(int, av_opt_set_double, (void *obj, const char *name, double val, int search_flags), (obj, name, val, search_flags))
VT_AV_FORWARD(int, av_opt_set_int, (void *obj, const char *name, int64_t val, int search_flags), (obj, name, val, search_flags))
VT_AV_FORWARD(AVPacket *, av_packet_alloc, (void), ())
VT_AV_FORWARD(void, av_packet_free, (AVPacket **pkt), (pkt))
VT_AV_FORWARD(void, av_packet_rescale_ts, (AVPacket *pkt, AVRational tb_src, AVRational tb_dst), (pkt, tb_src, tb_dst))
VT_AV_FORWARD(void, av_packet_unref, (AVPacket *pkt), (pkt))
VT_AV_FORWARD(const AVPixFmtDescriptor *, av_pix_fmt_desc_get, (enum AVPixelFormat pix_fmt), (pix_fmt))
VT_AV_FORWARD(int, av_read_frame, (AVFormatContext *s, AVPacket *pkt), (s, pkt))
VT_AV_FORWARD(int64_t, av_rescale_q, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq))
VT_AV_FORWARD(int, av_seek_frame, (AVFormatContext *s, int stream_index, int64_t timestamp, int flags), (s, stream_index, timestamp, flags))
VT_AV_FORWARD(int, av_strerror, (int errnum, char *errbuf, size_t errbuf_size), (errnum, errbuf, errbuf_size))
VT_AV_FORWARD(int, av_write_frame, (AVFormatContext *s, AVPacket *pkt), (s, pkt))
VT_AV_FORWARD(int, av_write_trailer, (AVFormatContext *s), (s))
VT_AV_FORWARD(AVCodecContext *, avcodec_alloc_context3, (const AVCodec *codec), (codec))
VT_AV_FORWARD(const AVCodec *, avcodec_find_decoder, (enum AVCodecID id), (id))
VT_AV_FORWARD(const AVCodec *, avcodec_find_encoder, (enum AVCodecID id), (id))
VT_AV_FORWARD(const AVCodec *, avcodec_find_encoder_by_name, (const char *name), (name))
VT_AV_FORWARD(void, avcodec_flush_buffers, (AVCodecContext *avctx), (avctx))
VT_AV_FORWARD(void, avcodec_free_context, (AVCodecContext **avctx), (avctx))
VT_AV_FORWARD(const char *, avcodec_get_name, (enum AVCodecID id), (id))
VT_AV_FORWARD(int, avcodec_open2, (AVCodecContext *avctx, const AVCodec *codec, AVDictionary **options), (avctx, codec, options))
VT_AV_FORWARD(int, avcodec_parameters_from_context, (AVCodecParameters *par, const AVCodecContext *codec), (par, codec))
VT_AV_FORWARD(int, avcodec_parameters_to_context, (AVCodecContext *codec, const AVCodecParameters *par), (codec, par))
VT_AV_FORWARD(int, avcodec_receive_frame, (AVCodecContext *avctx, AVFrame *frame), (avctx, frame))
VT_AV_FORWARD(int, avcodec_receive_packet, (AVCodecContext *avctx, AVPacket *avpkt), (avctx, avpkt))
VT_AV_FORWARD(int, avcodec_send_frame, (AVCodecContext *avctx, const AVFrame *frame), (avctx, frame))
VT_AV_FORWARD(int, avcodec_send_packet, (AVCodecContext *avctx, const AVPacket *avpkt), (avctx, avpkt))
VT_AV_FORWARD(int, avformat_alloc_output_context2, (AVFormatContext **ctx, const AVOutputFormat *oformat, const char *format_name, const char *filename), (ctx, oformat, format_name, filename))
VT_AV_FORWARD(void, avformat_close_input, (AVFormatContext **s), (s))
VT_AV_FORWARD(int, avformat_find_stream_info, (AVFormatContext *ic, AVDictionary **options), (ic, options))
VT_AV_FORWARD(void, avformat_free_context, (AVFormatContext *s), (s))
VT_AV_FORWARD(AVStream *, avformat_new_stream, (AVFormatContext *s, const AVCodec *c), (s, c))
VT_AV_FORWARD(int, avformat_open_input, (AVFormatContext **ps, const char *url, const AVInputFormat *fmt, AVDictionary **options), (ps, url, fmt, options))
VT_AV_FORWARD(int, avformat_write_header, (AVFormatContext *s, AVDictionary **options), (s, options))
VT_AV_FORWARD(int, avio_closep, (AVIOContext **s), (s))
VT_AV_FORWARD(void, avio_flush, (AVIOContext *s), (s))
VT_AV_FORWARD(int, avio_open, (AVIOContext **s, const char *url, int flags), (s, url, flags))
VT_AV_FORWARD(int, swr_alloc_set_opts2, (struct SwrContext **ps, AVChannelLayout *out_ch_layout, enum AVSampleFormat out_sample_fmt, int out_sample_rate, AVChannelLayout *in_ch_layout, enum AVSampleFormat in_sample_fmt, int in_sample_rate, int log_offset, void *log_ctx), (ps, out_ch_layout, out_sample_fmt, out_sample_rate, in_ch_layout, in_sample_fmt, in_sample_rate, log_offset, log_ctx))
VT_AV_FORWARD(int, swr_convert, (struct SwrContext *s, uint8_t **out, int out_count, const uint8_t **in , int in_count), (s, out, out_count, in, in_count))
VT_AV_FORWARD(void, swr_free, (struct SwrContext **s), (s))
VT_AV_FORWARD(int, swr_get_out_samples, (struct SwrContext *s, int in_samples), (s, in_samples))
VT_AV_FORWARD(int, swr_init, (struct SwrContext *s), (s))
VT_AV_FORWARD(void, sws_freeContext, (struct SwsContext *swsContext), (swsContext))
VT_AV_FORWARD(struct SwsContext *, sws_getCachedContext, (struct SwsContext *context, int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat, int flags, SwsFilter *srcFilter, SwsFilter *dstFilter, const double *param), (context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
VT_AV_FORWARD(int, sws_getColorspaceDetails, (struct SwsContext *c, int **inv_table, int *srcRange, int **table, int *dstRange, int *brightness, int *contrast, int *saturation), (c, inv_table, srcRange, table, dstRange, brightness, contrast, saturation))
VT_AV_FORWARD(struct SwsContext *, sws_getContext, (int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat, int flags, SwsFilter *srcFilter, SwsFilter *dstFilter, const double *param), (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
VT_AV_FORWARD(int, sws_scale, (struct SwsContext *c, const uint8_t *const srcSlice[], const int srcStride[], int srcSliceY, int srcSliceH, uint8_t *const dst[], const int dstStride[]), (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))
VT_AV_FORWARD(int, sws_setColorspaceDetails, (struct SwsContext *c, const int inv_table[4], int srcRange, const int table[4], int dstRange, int brightness, int contrast, int saturation), (c, inv_table, srcRange, table, dstRange, brightness, contrast, saturation))

VT_LAZY_FORWARD(Devices, void, avdevice_register_all, (void), ())
VT_LAZY_FORWARD(Devices, int, avdevice_list_input_sources,
                (const AVInputFormat* device, const char* device_name, AVDictionary* device_options,
                 AVDeviceInfoList** device_list),
                (device, device_name, device_options, device_list))
VT_LAZY_FORWARD(Devices, void, avdevice_free_list_devices, (AVDeviceInfoList** device_list), (device_list))
