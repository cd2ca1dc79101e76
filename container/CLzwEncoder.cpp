// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CLzwEncoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "container/CKXLZPacker.h"
#include "container/PackerLimits.h"

namespace {

// Writes codes most significant bit first.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<uint8_t>& out)
        : m_out(out)
    {
    }
    void Put(unsigned code, unsigned width)
    {
        // New bits go below the pending ones and whole bytes leave from the top. Bits shifted out
        // of the 64-bit buffer were already written.
        m_bits = (m_bits << width) | code;
        m_count += width;
        while (m_count >= 8) {
            m_count -= 8;
            m_out.push_back(uint8_t(m_bits >> m_count));
        }
    }
    void Finish()
    {
        // The last partial byte is padded with zero bits at its low end.
        if (m_count)
            m_out.push_back(uint8_t(m_bits << (8 - m_count)));
        m_count = 0;
    }

private:
    std::vector<uint8_t>& m_out;
    uint64_t m_bits = 0;
    unsigned m_count = 0;
};

// Open-addressing map from (prefix code, byte) to code.
class Dictionary {
public:
    Dictionary()
        : m_keys(kSlots)
        , m_codes(kSlots)
    {
        Clear();
    }
    // Only the keys are reset; stale codes are never read, because Find and Add look at the key
    // first.
    void Clear() { std::fill(m_keys.begin(), m_keys.end(), kEmpty); }
    uint32_t Find(uint32_t prefix, uint8_t byte) const
    {
        // The prefix (at most 17 bits) and the byte pack into 25 bits, so a real key never equals
        // kEmpty.
        const uint32_t key = (prefix << 8) | byte;
        // Linear probing. At most 2^17 keys exist between clears in 2^18 slots, so an empty slot
        // always ends the search.
        for (uint32_t i = Slot(key);; i = (i + 1) & (kSlots - 1)) {
            if (m_keys[i] == key)
                return m_codes[i];
            if (m_keys[i] == kEmpty)
                return kEmpty;
        }
    }
    void Add(uint32_t prefix, uint8_t byte, uint32_t code)
    {
        const uint32_t key = (prefix << 8) | byte;
        for (uint32_t i = Slot(key);; i = (i + 1) & (kSlots - 1)) {
            if (m_keys[i] == kEmpty || m_keys[i] == key) {
                m_keys[i] = key;
                m_codes[i] = code;
                return;
            }
        }
    }
    static constexpr uint32_t kEmpty = UINT32_MAX;

private:
    static constexpr uint32_t kSlots = 1u << 18; // twice the largest table
    // The top 18 bits of the 32-bit product give a slot in 0..2^18-1.
    static uint32_t Slot(uint32_t key) { return (key * 2654435761u) >> 14; }
    std::vector<uint32_t> m_keys;
    std::vector<uint32_t> m_codes;
};

// The reader's view of the table: the next free code and the code width.
struct ReaderState {
    unsigned width = CKXLZPacker::kMinWidth;
    unsigned next = CKXLZPacker::kFirstFree;
    bool havePrevious = false;
    unsigned maxWidth;

    // While next fits the width, the reader adds an entry. At width 9 the entry for code 510 makes
    // next 511 = 2^9 - 1, so the width becomes 10 before code 511 is read.
    bool CanAdd() const { return next <= (1u << width) - 1; }
    // What the reader does with a code once it has read it.
    void Read(unsigned code)
    {
        if (code == CKXLZPacker::kClearCode) {
            width = CKXLZPacker::kMinWidth;
            next = CKXLZPacker::kFirstFree;
            havePrevious = false;
            return;
        }
        // The first code after a clear adds nothing, matching the unpacker, which has no previous
        // string then.
        if (havePrevious && CanAdd()) {
            ++next;
            if (next == (1u << width) - 1 && width < maxWidth)
                ++width;
        }
        havePrevious = true;
    }
};

} // namespace

CLzwEncoder::CLzwEncoder(unsigned type)
    : m_type(type)
{
}

std::vector<uint8_t> CLzwEncoder::Pack(const void* data, size_t length) const
{
    std::vector<uint8_t> out;
    if (length > UINT32_MAX || m_type >= CKXLZPacker::kTypeCount)
        return out;
    const auto* in = static_cast<const uint8_t*>(data);
    out.resize(CKXLZPacker::kHeaderSize);
    std::memcpy(out.data(), "LZW ", 4);
    out[4] = uint8_t(m_type);
    PackerLimits::AppendLE32(out.data() + 5, uint32_t(length));
    out.reserve(out.size() + length / 2 + 16);

    CodeWriter writer(out);
    ReaderState reader;
    reader.maxWidth = CKXLZPacker::MaxWidth(m_type);
    auto emit = [&](unsigned code) {
        writer.Put(code, reader.width);
        reader.Read(code);
    };

    if (length > 0) {
        auto dictionary = std::make_unique<Dictionary>();
        // String lengths of the codes, to stay inside the reader's link limit.
        std::vector<uint32_t> stringLength(size_t(1) << reader.maxWidth, 1);
        uint32_t current = in[0];
        for (size_t i = 1; i < length; ++i) {
            const uint8_t b = in[i];
            const uint32_t found = dictionary->Find(current, b);
            // A string is extended only while its length is below kMaxLinks, so no emitted string
            // exceeds the limit the unpacker enforces.
            if (found != Dictionary::kEmpty && stringLength[current] < CKXLZPacker::kMaxLinks) {
                current = found;
                continue;
            }
            // emit updates the reader state, so the check below sees the table the reader will
            // have when it reads the next code.
            emit(current);
            // The reader adds current + b when it reads the next code, as
            // long as its table has room at the width it reads that code with.
            if (reader.CanAdd()) {
                // The reader will give the entry current + b the code reader.next, so the
                // dictionary assigns that same code.
                dictionary->Add(current, b, reader.next);
                stringLength[reader.next] = stringLength[current] + 1;
            } else {
                // The clear is written at the current width, as the reader reads it. Both sides
                // then restart, and the next emitted code is the byte b, the only kind of first
                // code the unpacker accepts.
                emit(CKXLZPacker::kClearCode);
                dictionary->Clear();
            }
            current = b;
        }
        emit(current);
    }
    // Empty input also gets the end code, so its stream is the header plus one 9-bit code padded
    // to two bytes.
    emit(CKXLZPacker::kEndCode);
    writer.Finish();
    return out;
}
