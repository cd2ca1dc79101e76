// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/CSaneSource.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "image/CKXDib.h"
#include "image/CSaneLibrary.h"

namespace {

// sane_init for the lifetime of the object, sane_exit after it.
class Session {
public:
    // Loads libsane before anything else. When that fails, Load has already filled m_error and
    // m_ok stays false, so no SANE call follows; the version code from sane_init is not used.
    Session()
    {
        if (!CSaneLibrary::Load(&m_error))
            return;
        SANE_Int version = 0;
        m_ok = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
        if (!m_ok)
            m_error = "SANE could not be started";
    }
    // sane_exit runs only after a successful sane_init. In Acquire the session is declared before
    // the device handle, so the handle is closed first and SANE is shut down last.
    ~Session()
    {
        if (m_ok)
            sane_exit();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool Ok() const { return m_ok; }
    const std::string& Error() const { return m_error; }

private:
    bool m_ok = false;
    std::string m_error;
};

struct CloseDevice {
    void operator()(void* handle) const
    {
        // The scan is cancelled before closing, so an early return from Acquire in the middle of a
        // scan still stops the device.
        sane_cancel(handle);
        sane_close(handle);
    }
};
using DeviceHandle = std::unique_ptr<void, CloseDevice>;

std::string Text(const char* s)
{
    // Null becomes an empty string, so device fields and status texts can be appended without a
    // check.
    return s ? s : "";
}

// The index and descriptor of a named option; index 0 when there is none.
std::pair<SANE_Int, const SANE_Option_Descriptor*> FindOption(SANE_Handle h, const std::string& name)
{
    SANE_Int count = 0;
    // Option 0's value is the number of options, counting option 0 itself, so named options are
    // searched from index 1 up. Index 0 therefore never means a found option.
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return {0, nullptr};
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (d && d->name && name == d->name)
            return {i, d};
    }
    return {0, nullptr};
}

bool Settable(const SANE_Option_Descriptor* d)
{
    return d && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap);
}

// Sets an option from text according to its type. Empty error on success.
std::string SetOption(SANE_Handle h, const std::string& name, const std::string& text)
{
    const auto [index, d] = FindOption(h, name);
    if (!d)
        return "the device has no option \"" + name + "\"";
    if (!Settable(d))
        return "option \"" + name + "\" cannot be set now";
    SANE_Status status = SANE_STATUS_INVAL;
    SANE_Int info = 0;
    char* end = nullptr;
    switch (d->type) {
    case SANE_TYPE_BOOL: {
        // Only yes, true and 1 mean true, and only no, false and 0 mean false. Any other text is
        // refused rather than read as false.
        SANE_Bool v = text == "yes" || text == "true" || text == "1" ? SANE_TRUE : SANE_FALSE;
        if (v == SANE_FALSE && text != "no" && text != "false" && text != "0")
            return "option \"" + name + "\" takes yes or no, not \"" + text + "\"";
        status = sane_control_option(h, index, SANE_ACTION_SET_VALUE, &v, &info);
        break;
    }
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED: {
        // Only one-word options are accepted; a larger size means an array of values.
        if (d->size != SANE_Int(sizeof(SANE_Word)))
            return "option \"" + name + "\" is a list; only single values can be set";
        const double value = std::strtod(text.c_str(), &end);
        // The empty check is needed because strtod on empty text stops at the terminator and would
        // pass the *end test. Fixed values are 16.16 numbers, so their magnitude is capped at
        // 32767; integers may go 65536 times further, still within a 32-bit word.
        if (text.empty() || *end || !std::isfinite(value) || std::fabs(value) > 32767.0 * (d->type == SANE_TYPE_FIXED ? 1 : 65536))
            return "option \"" + name + "\" takes a number, not \"" + text + "\"";
        // For example, "300" gives 300 for an integer option and SANE_FIX(300) = 300 * 65536 =
        // 19660800 for a fixed one.
        SANE_Word v = d->type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(std::lround(value));
        status = sane_control_option(h, index, SANE_ACTION_SET_VALUE, &v, &info);
        break;
    }
    case SANE_TYPE_STRING: {
        // The option's size includes the terminating nul, so an option of size 16 takes at most 15
        // characters. The zero-filled buffer of the full size supplies the terminator.
        if (d->size <= 0 || text.size() >= size_t(d->size))
            return "option \"" + name + "\": \"" + text + "\" is too long";
        std::vector<char> v(size_t(d->size), '\0');
        std::memcpy(v.data(), text.data(), text.size());
        status = sane_control_option(h, index, SANE_ACTION_SET_VALUE, v.data(), &info);
        break;
    }
    case SANE_TYPE_BUTTON:
        status = sane_control_option(h, index, SANE_ACTION_SET_VALUE, nullptr, &info);
        break;
    default:
        return "option \"" + name + "\" cannot be set";
    }
    if (status != SANE_STATUS_GOOD)
        return "option \"" + name + "\" = \"" + text + "\": " + Text(sane_strstatus(status));
    return {};
}

// Colour mode, when the device offers it.
void ChooseColour(SANE_Handle h)
{
    const auto [index, d] = FindOption(h, SANE_NAME_SCAN_MODE);
    // Does nothing unless scan mode is a settable string choice that lists colour. Whether setting
    // it succeeds is not checked.
    if (!Settable(d) || d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return;
    for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s)
        if (!std::strcmp(*s, SANE_VALUE_SCAN_MODE_COLOR)) {
            SetOption(h, SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_COLOR);
            return;
        }
}

// 8 bits per sample, when the device offers a choice that includes it.
void ChooseDepth(SANE_Handle h)
{
    const auto [index, d] = FindOption(h, SANE_NAME_BIT_DEPTH);
    if (!Settable(d) || d->type != SANE_TYPE_INT || d->constraint_type != SANE_CONSTRAINT_WORD_LIST)
        return;
    const SANE_Word* list = d->constraint.word_list;
    // A word list's first entry is its length, so the values are list[1] to list[list[0]].
    for (SANE_Word i = 1; list && i <= list[0]; ++i)
        if (list[i] == 8) {
            SetOption(h, SANE_NAME_BIT_DEPTH, "8");
            return;
        }
}

// The resolution nearest to dpi that the device offers. Resolutions are
// integers on some devices and fixed-point numbers on others.
void ChooseResolution(SANE_Handle h, int dpi)
{
    const auto [index, d] = FindOption(h, SANE_NAME_SCAN_RESOLUTION);
    if (!Settable(d) || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED)
        || d->size != SANE_Int(sizeof(SANE_Word)))
        return;
    const bool fixed = d->type == SANE_TYPE_FIXED;
    const auto toDpi = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    double chosen = dpi;
    // A range clamps dpi and snaps it to the step counted from the minimum, never past the
    // maximum. For 75 to 1200 in steps of 25, dpi 310 gives 75 + round(9.4) * 25 = 300.
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        const SANE_Range& r = *d->constraint.range;
        const double lo = toDpi(r.min), hi = toDpi(r.max), quant = toDpi(r.quant);
        chosen = std::clamp(double(dpi), lo, hi);
        if (quant > 0)
            chosen = std::min(hi, lo + std::round((chosen - lo) / quant) * quant);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
        const SANE_Word* list = d->constraint.word_list;
        double best = -1;
        // Picks the nearest listed value; on a tie the earlier entry stays, because the test is
        // strict. An empty list leaves dpi as asked, dpi is sent unchanged when there is no
        // constraint, and the status of the set is ignored.
        for (SANE_Word i = 1; i <= list[0]; ++i) {
            const double v = toDpi(list[i]);
            if (best < 0 || std::fabs(v - dpi) < std::fabs(best - dpi))
                best = v;
        }
        if (best > 0)
            chosen = best;
    }
    SANE_Word v = fixed ? SANE_FIX(chosen) : SANE_Word(std::lround(chosen));
    SANE_Int info = 0;
    sane_control_option(h, index, SANE_ACTION_SET_VALUE, &v, &info);
}

// What one frame of the scan delivers.
struct Frame {
    SANE_Frame format;
    int depth;
    int width;
    int bytesPerLine;
    std::vector<uint8_t> data;
};

int Channels(SANE_Frame format)
{
    // RGB frames interleave three samples per pixel; gray frames and the single-colour frames of
    // three-pass scanners carry one.
    return format == SANE_FRAME_RGB ? 3 : 1;
}

// Sample c of pixel x of a row, as a byte.
uint8_t Sample(const Frame& f, const uint8_t* row, int x, int c)
{
    // index counts samples along the row. 16-bit samples keep their high byte (0xABCD gives 0xAB).
    // One-bit samples are packed most significant bit first, so sample 10 is bit 5 of byte 1.
    const size_t index = size_t(x) * size_t(Channels(f.format)) + size_t(c);
    if (f.depth == 8)
        return row[index];
    if (f.depth == 16) {
        uint16_t v;
        std::memcpy(&v, row + index * 2, 2); // samples come in the host's byte order
        return uint8_t(v >> 8);
    }
    const bool set = (row[index / 8] >> (7 - index % 8)) & 1;
    // In one-bit gray a set bit is black; in colour it is full intensity.
    return (f.format == SANE_FRAME_GRAY ? !set : set) ? 255 : 0;
}

// Reads one frame until the end of its data: Ok, BadParameters or
// ScanFailed, with error saying why.
int ReadFrame(SANE_Handle h, Frame& frame, long long& done, long long total, const CSaneSource::Progress& progress,
              std::string& error)
{
    SANE_Parameters p{};
    SANE_Status status = sane_get_parameters(h, &p);
    if (status != SANE_STATUS_GOOD) {
        error = "no picture parameters: " + Text(sane_strstatus(status));
        return CSaneSource::ScanFailed;
    }
    frame.format = p.format;
    frame.depth = p.depth;
    frame.width = p.pixels_per_line;
    frame.bytesPerLine = p.bytes_per_line;
    const bool knownFormat = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB
        || p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
    const long long bitsPerLine = (long long)p.pixels_per_line * Channels(p.format) * p.depth;
    // The row must hold all its bits: 100 RGB pixels at 16 bits need 4800 bits, so bytes_per_line
    // must be at least 600.
    if (!knownFormat || (p.depth != 1 && p.depth != 8 && p.depth != 16) || p.pixels_per_line <= 0
        || p.bytes_per_line <= 0 || (long long)p.bytes_per_line * 8 < bitsPerLine
        || p.pixels_per_line > CSaneSource::kMaxPixels) {
        error = "the device describes a picture that cannot be taken";
        return CSaneSource::BadParameters;
    }
    // lines may be -1 when the length is not known in advance, and -1 passes this test. The byte
    // cap during reading then bounds the frame to maxLines rows of data.
    const long long maxLines = CSaneSource::kMaxPixels / p.pixels_per_line;
    if (p.lines > maxLines) {
        error = "the picture is too large";
        return CSaneSource::BadParameters;
    }
    const long long maxBytes = maxLines * p.bytes_per_line;

    std::array<uint8_t, 32768> buffer;
    for (;;) {
        SANE_Int length = 0;
        status = sane_read(h, buffer.data(), SANE_Int(buffer.size()), &length);
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD) {
            error = Text(sane_strstatus(status));
            return CSaneSource::ScanFailed;
        }
        if (length < 0 || size_t(length) > buffer.size()) {
            error = "the device returned a bad amount of data";
            return CSaneSource::ScanFailed;
        }
        // Checked before appending, so a device that keeps sending data stops at the cap instead
        // of growing the vector without bound.
        if ((long long)frame.data.size() + length > maxBytes) {
            error = "the picture is too large";
            return CSaneSource::BadParameters;
        }
        frame.data.insert(frame.data.end(), buffer.begin(), buffer.begin() + length);
        // done is shared by all passes through the caller, so progress is measured against the
        // total for every pass.
        done += length;
        if (progress)
            progress(done, total);
    }
    return CSaneSource::Ok;
}

} // namespace

int CSaneSource::ListDevices(std::vector<CSaneDevice>& devices, std::string* error)
{
    devices.clear();
    Session session;
    if (!session.Ok()) {
        if (error)
            *error = session.Error();
        return NoSane;
    }
    const SANE_Device** list = nullptr;
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        if (error)
            *error = "SANE lists no devices: " + Text(sane_strstatus(status));
        return NoSane;
    }
    for (; list && *list; ++list)
        devices.push_back({Text((*list)->name), Text((*list)->vendor), Text((*list)->model), Text((*list)->type)});
    return Ok;
}

int CSaneSource::Acquire(const std::string& device, const Settings& settings, CKXDib& target,
                         const Progress& progress, std::string& error)
{
    // Each call starts and ends its own SANE session.
    Session session;
    if (!session.Ok()) {
        error = session.Error();
        return NoSane;
    }
    SANE_Handle raw = nullptr;
    SANE_Status status = sane_open(device.c_str(), &raw);
    if (status != SANE_STATUS_GOOD || !raw) {
        error = "cannot open scanner \"" + device + "\": " + Text(sane_strstatus(status));
        return OpenFailed;
    }
    DeviceHandle handle(raw);
    // The automatic choices go first so that options given in settings can override them. A
    // failing option returns at once, and the handle's deleter cancels and closes the device.
    if (settings.colour)
        ChooseColour(raw);
    ChooseDepth(raw);
    ChooseResolution(raw, settings.dpi);
    for (const auto& [name, value] : settings.options) {
        error = SetOption(raw, name, value);
        if (!error.empty())
            return OptionFailed;
    }

    // One frame, or three (red, green, blue) from a three-pass scanner.
    std::vector<Frame> frames;
    long long done = 0;
    try {
        for (;;) {
            status = sane_start(raw);
            if (status != SANE_STATUS_GOOD) {
                error = "the scan did not start: " + Text(sane_strstatus(status));
                return ScanFailed;
            }
            SANE_Parameters p{};
            if (sane_get_parameters(raw, &p) != SANE_STATUS_GOOD)
                p.lines = -1;
            // Formats other than RGB and gray are single colour planes, so the expected total
            // covers three passes. Unknown lines give a total of 0.
            const int passes = p.format == SANE_FRAME_RGB || p.format == SANE_FRAME_GRAY ? 1 : 3;
            const long long total = p.lines > 0 ? (long long)p.lines * p.bytes_per_line * passes : 0;
            frames.emplace_back();
            const int read = ReadFrame(raw, frames.back(), done, total, progress, error);
            if (read != Ok)
                return read;
            // Stops at the backend's last frame, and never reads more than three.
            if (p.last_frame || frames.size() == 3)
                break;
        }
    } catch (const std::bad_alloc&) {
        error = "too little memory for the picture";
        return NoMemory;
    }

    // A single-pass frame, or the three colour frames of one size.
    const Frame& first = frames.front();
    const bool threePass = first.format != SANE_FRAME_GRAY && first.format != SANE_FRAME_RGB;
    // In a single pass all three planes are the one frame, so gray gives equal red, green and
    // blue.
    std::array<const Frame*, 3> planes{&first, &first, &first};
    if (threePass) {
        planes = {nullptr, nullptr, nullptr};
        // Each colour frame fills the plane of its colour, and a repeated colour replaces the
        // earlier one. A gray or RGB frame, or one whose width, row size or depth differs from the
        // first, ends the matching; any plane left empty is an error.
        for (const Frame& f : frames) {
            const int c = f.format == SANE_FRAME_RED ? 0 : f.format == SANE_FRAME_GREEN ? 1 : 2;
            if (f.format == SANE_FRAME_GRAY || f.format == SANE_FRAME_RGB || f.width != first.width
                || f.bytesPerLine != first.bytesPerLine || f.depth != first.depth)
                break;
            planes[size_t(c)] = &f;
        }
        if (!planes[0] || !planes[1] || !planes[2]) {
            error = "the three colour passes do not make one picture";
            return BadParameters;
        }
    }
    // Only whole rows count, and the shortest plane decides: 1000 bytes at 300 bytes per row make
    // 3 rows.
    size_t lines = first.data.size() / size_t(first.bytesPerLine);
    for (const Frame* f : planes)
        lines = std::min(lines, f->data.size() / size_t(f->bytesPerLine));
    if (lines == 0) {
        error = "the scanner delivered no picture";
        return ScanFailed;
    }

    CKXDib image;
    if (!image.Create(first.width, int(lines), 32)) {
        error = "too little memory for the picture";
        return NoMemory;
    }
    for (size_t y = 0; y < lines; ++y) {
        // Scanner rows come top first and CKXDib rows bottom first, so row y goes to memory row
        // lines - 1 - y.
        uint8_t* dst = image.GetRow(int(lines - 1 - y));
        for (int x = 0; x < first.width; ++x) {
            uint8_t rgb[3];
            for (int c = 0; c < 3; ++c) {
                const Frame& f = *planes[size_t(c)];
                const uint8_t* row = f.data.data() + y * size_t(f.bytesPerLine);
                // RGB frames give channel c of the pixel; gray frames and colour planes give their
                // only sample.
                rgb[c] = Sample(f, row, x, first.format == SANE_FRAME_RGB ? c : 0);
            }
            uint8_t* p = dst + size_t(x) * 4;
            // Stored as blue, green and red, with alpha 255.
            p[0] = rgb[2], p[1] = rgb[1], p[2] = rgb[0], p[3] = 255;
        }
    }
    // target is replaced only here, so any failure leaves it as it was.
    target = std::move(image);
    return Ok;
}
