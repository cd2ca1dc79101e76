// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Font record of the skin: a logical font (the 60-byte structure the skin
// was made with) plus the colours and flags a label draws its text with.
// The record only stores the font; the window layer turns it into a real
// font (the face name picks the font family).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/CSerialObject.h"

class CKXFont : public CSerialObject {
public:
    static constexpr uint32_t kSchema = 1;
    static constexpr size_t kLogFontSize = 60;
    static constexpr size_t kFaceNameSize = 32;

    // The stored logical font, field by field (little-endian in the record).
    struct LogFont {
        int32_t height = 0;       // negative: character height in pixels
        int32_t width = 0;
        int32_t escapement = 0;
        int32_t orientation = 0;
        int32_t weight = 400;     // 400 normal, 700 bold
        uint8_t italic = 0;
        uint8_t underline = 0;
        uint8_t strikeOut = 0;
        uint8_t charSet = 0;
        uint8_t outPrecision = 0;
        uint8_t clipPrecision = 0;
        uint8_t quality = 0;
        uint8_t pitchAndFamily = 0;
        std::array<char, kFaceNameSize> faceName {};  // zero-terminated
    };

    static const CClassInfo& ClassInfo();
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    void Store(CArchiveWriter& ar) const override;
    void Load(CArchiveReader& ar, uint16_t schema) override;

    std::string FaceName() const;
    // Cut to 31 bytes so the terminating zero always fits.
    void SetFaceName(std::string_view name);

    LogFont m_logFont;
    uint32_t m_crText = 0xFF000000;  // opaque black; blue in the low byte, alpha on top
    uint32_t m_crBack = 0;           // fully transparent
    uint8_t m_bSmooth = 1;
    uint8_t m_bShadow = 1;
    uint8_t m_bEdge = 0;
};
