// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CArchiveReader.h"

#include "base/CInputFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Object record tags.
constexpr uint16_t kNullTag = 0;
constexpr uint16_t kBigIndexTag = 0x7FFF;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint32_t kBigClassTag = 0x80000000u;

// Hint lists hold points, and points hold nothing: real files nest two deep.
constexpr int kMaxDepth = 32;

// A class name longer than this is not one of ours.
constexpr size_t kMaxClassName = 255;


void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

CArchiveReader::CArchiveReader(const void* data, size_t size, const CClassRegistry& classes)
    : m_data(static_cast<const uint8_t*>(data))
    , m_size(data ? size : 0)
    , m_classes(&classes)
{
    m_map.emplace_back(); // index 0: null
}

CArchiveReader::CArchiveReader(std::vector<uint8_t> bytes, const CClassRegistry& classes)
    : m_owned(std::move(bytes))
    , m_data(m_owned.data())
    , m_size(m_owned.size())
    , m_classes(&classes)
{
    m_map.emplace_back();
}

const CClassRegistry& CArchiveReader::NoClasses()
{
    static const CClassRegistry none;
    return none;
}

bool CArchiveReader::ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    return CInputFile::Read(path, CInputFile::kProjectLimit, bytes) == 0;
}

void CArchiveReader::Require(size_t count) const
{
    if (count > m_size - m_pos)
        throw CArchiveException(CArchiveException::Cause::EndOfFile, "archive: unexpected end of data at offset " + std::to_string(m_pos));
}

void CArchiveReader::ReadBytes(void* out, size_t count)
{
    Require(count);
    if (count)
        std::memcpy(out, m_data + m_pos, count);
    m_pos += count;
}

void CArchiveReader::Skip(size_t count)
{
    Require(count);
    m_pos += count;
}

uint8_t CArchiveReader::ReadByte()
{
    Require(1);
    return m_data[m_pos++];
}

uint16_t CArchiveReader::ReadWord()
{
    Require(2);
    uint16_t v = uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

uint32_t CArchiveReader::ReadDword()
{
    Require(4);
    const uint8_t* p = m_data + m_pos;
    uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    m_pos += 4;
    return v;
}

int32_t CArchiveReader::ReadInt()
{
    return int32_t(ReadDword());
}

float CArchiveReader::ReadFloat()
{
    uint32_t bits = ReadDword();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The length of a text field: a BYTE below 0xFF, else 0xFF and a WORD below
// 0xFFFE, else 0xFF, 0xFFFF and a DWORD. The marker 0xFF 0xFFFE is handled
// by the caller before it gets here.
size_t CArchiveReader::ReadLength()
{
    uint8_t b = ReadByte();
    if (b < 0xFF)
        return b;
    uint16_t w = ReadWord();
    if (w < 0xFFFE)
        return w;
    if (w == 0xFFFE)
        throw CArchiveException(CArchiveException::Cause::BadData, "archive: nested 16-bit text marker");
    return ReadDword();
}

std::string CArchiveReader::ReadText()
{
    size_t start = m_pos;
    uint8_t b = ReadByte();
    if (b == 0xFF) {
        uint16_t w = ReadWord();
        if (w == 0xFFFE)
            return ReadUtf16Text();
    }
    m_pos = start;
    size_t length = ReadLength();
    Require(length);
    std::string text(reinterpret_cast<const char*>(m_data + m_pos), length);
    m_pos += length;
    return text;
}

// The marked 16-bit form: the length again, counted in 16-bit units, then
// that many UTF-16LE units. Unpaired surrogates become U+FFFD.
std::string CArchiveReader::ReadUtf16Text()
{
    size_t units = ReadLength();
    if (units > Remaining() / 2)
        throw CArchiveException(CArchiveException::Cause::EndOfFile, "archive: 16-bit text longer than the data");
    std::string text;
    text.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        uint32_t u = ReadWord();
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
            uint16_t low = uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
            if (low >= 0xDC00 && low < 0xE000) {
                m_pos += 2;
                ++i;
                AppendUtf8(text, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
        }
        if (u >= 0xD800 && u < 0xE000)
            u = 0xFFFD;
        AppendUtf8(text, u);
    }
    return text;
}

uint32_t CArchiveReader::ReadCount()
{
    uint16_t w = ReadWord();
    if (w != 0xFFFF)
        return w;
    return ReadDword();
}

uint32_t CArchiveReader::ReadCount(size_t elementSize)
{
    uint32_t count = ReadCount();
    if (elementSize && count > Remaining() / elementSize)
        throw CArchiveException(CArchiveException::Cause::TooLarge,
            "archive: count " + std::to_string(count) + " does not fit in the remaining " + std::to_string(Remaining()) + " bytes");
    return count;
}

const CArchiveReader::MapEntry& CArchiveReader::ReadClass(uint16_t tag)
{
    if (tag == kNewClassTag) {
        uint16_t schema = ReadWord();
        uint16_t nameLength = ReadWord();
        if (nameLength > kMaxClassName)
            throw CArchiveException(CArchiveException::Cause::UnknownClass, "archive: class name of " + std::to_string(nameLength) + " characters");
        Require(nameLength);
        std::string name(reinterpret_cast<const char*>(m_data + m_pos), nameLength);
        m_pos += nameLength;
        const CClassInfo* info = m_classes->Find(name);
        if (!info)
            throw CArchiveException(CArchiveException::Cause::UnknownClass, "archive: unknown class \"" + name + "\"");
        if (!info->versionable && schema != info->schema)
            throw CArchiveException(CArchiveException::Cause::WrongSchema,
                "archive: class " + name + " with schema " + std::to_string(schema) + ", expected " + std::to_string(info->schema));
        m_map.push_back(MapEntry { info, schema, nullptr });
        return m_map.back();
    }

    uint32_t index;
    if (tag == kBigIndexTag) {
        uint32_t big = ReadDword();
        if (!(big & kBigClassTag))
            throw CArchiveException(CArchiveException::Cause::BadIndex, "archive: object reference where a class was expected");
        index = big & ~kBigClassTag;
    } else {
        index = tag & ~kClassTag;
    }
    if (index == 0 || index >= m_map.size() || !m_map[index].cls)
        throw CArchiveException(CArchiveException::Cause::BadIndex, "archive: class reference to index " + std::to_string(index));
    return m_map[index];
}

// A back-reference to an object read before. None of our classes refers to
// an object that contains it, and shared ownership cannot survive such a
// cycle, so a reference to an object whose record is still being read is
// refused like any other bad index.
std::shared_ptr<CSerialObject> CArchiveReader::Reference(uint32_t index, const CClassInfo* expected) const
{
    if (index == 0 || index >= m_map.size() || !m_map[index].object)
        throw CArchiveException(CArchiveException::Cause::BadIndex, "archive: object reference to index " + std::to_string(index));
    if (m_map[index].loading)
        throw CArchiveException(CArchiveException::Cause::BadIndex, "archive: object refers to itself or to an object containing it");
    const auto& object = m_map[index].object;
    if (expected && !object->IsKindOf(*expected))
        throw CArchiveException(CArchiveException::Cause::WrongClass, "archive: reference to a " + object->GetClassInfo().name);
    return object;
}

std::shared_ptr<CSerialObject> CArchiveReader::ReadObject(const CClassInfo* expected)
{
    uint16_t tag = ReadWord();
    if (tag == kNullTag)
        return nullptr;

    // A back-reference to an object already read: a WORD index below
    // 0x7FFF, or 0x7FFF and a DWORD index without the class bit.
    bool isClass = (tag & kClassTag) != 0;
    if (tag == kBigIndexTag) {
        size_t start = m_pos;
        uint32_t big = ReadDword();
        isClass = (big & kBigClassTag) != 0;
        if (!isClass)
            return Reference(big, expected);
        m_pos = start;
    } else if (!isClass) {
        return Reference(tag, expected);
    }

    const MapEntry classEntry = ReadClass(tag);
    const CClassInfo& info = *classEntry.cls;
    if (expected && &info != expected)
        throw CArchiveException(CArchiveException::Cause::WrongClass,
            "archive: found a " + info.name + " where a " + expected->name + " belongs");
    if (!info.create)
        throw CArchiveException(CArchiveException::Cause::UnknownClass, "archive: class " + info.name + " cannot be created");
    if (m_depth >= kMaxDepth)
        throw CArchiveException(CArchiveException::Cause::TooDeep, "archive: objects nested too deep");

    // The object takes its index before its own record is read, so objects
    // inside it come after it in the map.
    std::shared_ptr<CSerialObject> object = info.create();
    const size_t index = m_map.size();
    m_map.push_back(MapEntry { nullptr, 0, object, true });
    ++m_depth;
    try {
        object->Load(*this, classEntry.schema);
    } catch (...) {
        --m_depth;
        throw;
    }
    --m_depth;
    m_map[index].loading = false;
    return object;
}
