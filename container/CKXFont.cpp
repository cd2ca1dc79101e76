// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CKXFont.h"

#include <algorithm>
#include <cstring>

#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

namespace {

// Builds the value unsigned from four little-endian bytes before the cast, so a top byte of 0xFF
// yields a negative number; for example FF FF FF FF gives -1.
int32_t GetInt(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

// Inverse of GetInt: writes the two's-complement bits lowest byte first, so -1 becomes FF FF FF
// FF.
void PutInt(uint8_t* p, int32_t value)
{
    const uint32_t v = uint32_t(value);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

} // namespace

const CClassInfo& CKXFont::ClassInfo()
{
    static const CClassInfo info { "CKXFont", 1, true, [] { return std::unique_ptr<CSerialObject>(new CKXFont); } };
    return info;
}

void CKXFont::Store(CArchiveWriter& ar) const
{
    uint8_t raw[kLogFontSize] = {};
    const LogFont& f = m_logFont;
    // Layout: five int32 values at 0..19, eight flag bytes at 20..27, and the 32-byte face name at
    // 28..59, which fills kLogFontSize exactly.
    PutInt(raw + 0, f.height);
    PutInt(raw + 4, f.width);
    PutInt(raw + 8, f.escapement);
    PutInt(raw + 12, f.orientation);
    PutInt(raw + 16, f.weight);
    const uint8_t bytes[8] = { f.italic, f.underline, f.strikeOut, f.charSet, f.outPrecision, f.clipPrecision, f.quality, f.pitchAndFamily };
    std::memcpy(raw + 20, bytes, 8);
    std::memcpy(raw + 28, f.faceName.data(), kFaceNameSize);
    // Byte 59 is the face name's last byte; zeroing it keeps the stored name terminated even when
    // faceName was filled to all 32 bytes directly.
    raw[kLogFontSize - 1] = 0;

    // Version and structure size come first, in the order Load reads them.
    ar.WriteDword(kSchema);
    ar.WriteDword(uint32_t(kLogFontSize));
    ar.WriteBytes(raw, kLogFontSize);
    ar.WriteDword(m_crText);
    ar.WriteDword(m_crBack);
    ar.WriteByte(m_bSmooth);
    ar.WriteByte(m_bShadow);
    ar.WriteByte(m_bEdge);
}

void CKXFont::Load(CArchiveReader& ar, uint16_t)
{
    ar.ReadDword(); // record version: only 1 exists
    // The structure's size is stored with it; a shorter one leaves the rest
    // zero, a longer one is read up to what we know.
    const uint32_t stored = ar.ReadDword();
    ar.Require(stored);
    uint8_t raw[kLogFontSize] = {};
    // For example, a stored size of 92 reads 60 bytes and skips 32. A stored size of 40 reads 40
    // bytes and leaves face-name bytes 40..59 of raw at zero.
    const size_t used = std::min<size_t>(stored, kLogFontSize);
    ar.ReadBytes(raw, used);
    ar.Skip(stored - used);

    LogFont f;
    f.height = GetInt(raw + 0);
    f.width = GetInt(raw + 4);
    f.escapement = GetInt(raw + 8);
    f.orientation = GetInt(raw + 12);
    f.weight = GetInt(raw + 16);
    f.italic = raw[20];
    f.underline = raw[21];
    f.strikeOut = raw[22];
    f.charSet = raw[23];
    f.outPrecision = raw[24];
    f.clipPrecision = raw[25];
    f.quality = raw[26];
    f.pitchAndFamily = raw[27];
    std::memcpy(f.faceName.data(), raw + 28, kFaceNameSize);
    f.faceName[kFaceNameSize - 1] = 0; // never trust the terminator
    m_logFont = f;

    m_crText = ar.ReadDword();
    m_crBack = ar.ReadDword();
    m_bSmooth = ar.ReadByte();
    m_bShadow = ar.ReadByte();
    m_bEdge = ar.ReadByte();
}

std::string CKXFont::FaceName() const
{
    const char* name = m_logFont.faceName.data();
    // strnlen stops at 32, so a buffer without a zero still gives at most 32 characters.
    return std::string(name, strnlen(name, kFaceNameSize));
}

void CKXFont::SetFaceName(std::string_view name)
{
    // Zeroing first leaves every byte after the copied name at zero rather than left over from a
    // longer earlier name; for example "Arial" fills 5 bytes and leaves 27 zeros.
    m_logFont.faceName.fill(0);
    std::memcpy(m_logFont.faceName.data(), name.data(), std::min(name.size(), kFaceNameSize - 1));
}
