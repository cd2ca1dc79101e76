// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The video compressors an export may use: each four-character code the
// AVI stream names, with the FFmpeg encoder behind it and a friendly name
// for the save-video dialog. A compressor is offered only when its encoder
// is present in this FFmpeg and opens for a 384 x 288 frame.
//
// Codes are 32-bit values with the first character in the lowest byte, and
// are compared without regard to letter case ("cvid" = "CVID").

#include <cstdint>
#include <string>
#include <vector>

class CVideoCompressors {
public:
    struct Entry {
        uint32_t fourcc = 0;      // as the stream header carries it
        const char* encoder = ""; // FFmpeg encoder name
        const char* name = "";    // friendly name
    };

    static uint32_t MakeFourCC(const char* text);  // first four characters
    static std::string FourCCText(uint32_t fourcc);  // "MJPG"; "0" for 0
    // Parses "MJPG", "0" (uncompressed) or a decimal value.
    static bool ParseFourCC(const std::string& text, uint32_t& fourcc);

    // Every compressor we know, available or not, in the dialog's order.
    static const std::vector<Entry>& Known();
    // The known entry for a code (case-insensitive), null when unknown.
    static const Entry* Find(uint32_t fourcc);
    // Whether the entry's encoder exists and opens here; the answer is
    // worked out once per process. Why not, in words, when it does not.
    static bool IsAvailable(const Entry& entry, std::string* why = nullptr);
    // The known entries that are available, for the dialog.
    static std::vector<Entry> Available();
    // The dialog's text for an entry: "Motion JPEG (mjpg)".
    static std::string DisplayText(const Entry& entry);
};
