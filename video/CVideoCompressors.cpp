// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/CVideoCompressors.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "video/CAvLibrary.h"

namespace {

// Each of the four bytes is lowercased on its own and non-letters pass unchanged, so "CVID" and
// "cvid" give the same value.
uint32_t LowerFourCC(uint32_t v)
{
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i)
        out |= uint32_t(std::tolower(int((v >> (8 * i)) & 0xff))) << (8 * i);
    return out;
}

// Opens the encoder on a small frame with the first pixel format it takes.
std::string TryOpen(const char* encoderName)
{
    // The library is loaded on demand; when it cannot be, its own reason becomes the answer.
    if (std::string why; !CAvLibrary::Load(&why))
        return why;
    // Encoders announce themselves at the default level; only errors count.
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (!codec)
        return std::string("this FFmpeg has no encoder \"") + encoderName + "\"";
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx)
        return "out of memory";
    // The trial is a fixed 384 x 288 frame at 15 frames per second. An encoder that refuses it
    // counts as unavailable.
    ctx->width = 384;
    ctx->height = 288;
    ctx->time_base = AVRational { 1, 15 };
    ctx->framerate = AVRational { 15, 1 };
    // An encoder that lists pixel formats is tried with its first one; one that lists none is
    // tried with YUV 4:2:0.
    ctx->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    // Experimental compliance lets encoders marked experimental open too.
    ctx->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    const int rc = avcodec_open2(ctx, codec, nullptr);
    // The context is freed before the result is checked, so it is released on both the success and
    // the failure path.
    avcodec_free_context(&ctx);
    if (rc < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, text, sizeof text);
        return std::string("the encoder \"") + encoderName + "\" does not open: " + text;
    }
    return {};
}

} // namespace

uint32_t CVideoCompressors::MakeFourCC(const char* text)
{
    uint32_t v = 0;
    // Copying stops at the end of the text or at a null pointer, so "MJ" fills only the two low
    // bytes and null gives 0.
    for (int i = 0; i < 4 && text && text[i]; ++i)
        v |= uint32_t(uint8_t(text[i])) << (8 * i);
    return v;
}

std::string CVideoCompressors::FourCCText(uint32_t fourcc)
{
    if (!fourcc)
        return "0";
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const char c = char((fourcc >> (8 * i)) & 0xff);
        // Bytes that are not printable show as '?'.
        s += std::isprint(uint8_t(c)) ? c : '?';
    }
    return s;
}

bool CVideoCompressors::ParseFourCC(const std::string& text, uint32_t& fourcc)
{
    if (text.empty())
        return false;
    // Exactly four characters that are not all digits are taken as a code, so "MJPG" and "cvid"
    // are codes while "1234" is read as the decimal number 1234.
    if (text.size() == 4 && !(std::isdigit(uint8_t(text[0])) && text.find_first_not_of("0123456789") == std::string::npos)) {
        fourcc = MakeFourCC(text.c_str());
        return true;
    }
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    // Trailing characters or a value above 32 bits reject the text. "0" parses to 0, which means
    // uncompressed.
    if (*end || v > 0xffffffffull)
        return false;
    fourcc = uint32_t(v);
    return true;
}

const std::vector<CVideoCompressors::Entry>& CVideoCompressors::Known()
{
    // "FMP4" and "XVID" share the mpeg4 encoder and differ only in their code.
    static const std::vector<Entry> known = {
        { MakeFourCC("MJPG"), "mjpeg", "Motion JPEG" },
        { MakeFourCC("FMP4"), "mpeg4", "MPEG-4 Part 2" },
        { MakeFourCC("XVID"), "mpeg4", "MPEG-4 Part 2, Xvid compatible" },
        { MakeFourCC("H264"), "libx264", "H.264 (x264)" },
        { MakeFourCC("FFV1"), "ffv1", "FFV1 lossless" },
        { MakeFourCC("HFYU"), "huffyuv", "HuffYUV lossless" },
        { MakeFourCC("MSVC"), "msvideo1", "Microsoft Video 1" },
        { MakeFourCC("cvid"), "cinepak", "Cinepak" },
    };
    return known;
}

const CVideoCompressors::Entry* CVideoCompressors::Find(uint32_t fourcc)
{
    // Both sides are lowercased and the first matching entry wins.
    const uint32_t wanted = LowerFourCC(fourcc);
    for (const Entry& e : Known())
        if (LowerFourCC(e.fourcc) == wanted)
            return &e;
    return nullptr;
}

bool CVideoCompressors::IsAvailable(const Entry& entry, std::string* why)
{
    // TryOpen runs under the lock, so concurrent callers asking for one encoder wait for a single
    // trial instead of opening it twice. Answers are keyed by encoder name, so FMP4 and XVID share
    // one trial.
    static std::mutex lock;
    static std::map<std::string, std::string> answers;  // encoder name -> why not ("" = available)
    std::string answer;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = answers.find(entry.encoder);
        if (it == answers.end())
            it = answers.emplace(entry.encoder, TryOpen(entry.encoder)).first;
        answer = it->second;
    }
    // The answer is a copy taken inside the lock, so it is handed out after the lock is released.
    if (why)
        *why = answer;
    return answer.empty();
}

std::vector<CVideoCompressors::Entry> CVideoCompressors::Available()
{
    std::vector<Entry> list;
    for (const Entry& e : Known())
        if (IsAvailable(e))
            list.push_back(e);
    return list;
}

std::string CVideoCompressors::DisplayText(const Entry& entry)
{
    std::string code = FourCCText(entry.fourcc);
    // The code is shown in lower case: "MJPG" gives "Motion JPEG (mjpg)".
    for (char& c : code)
        c = char(std::tolower(uint8_t(c)));
    return std::string(entry.name) + " (" + code + ")";
}
