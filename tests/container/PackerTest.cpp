// SPDX-License-Identifier: GPL-3.0-or-later
// Packers: every encoder against its decoder over payloads that reach the
// awkward corners of each format, hand-made streams that pin the formats
// down independently of our encoders, and damaged input.

#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <zlib.h>

#include "container/CKXLZPacker.h"
#include "container/CLzssEncoder.h"
#include "container/CLzwEncoder.h"
#include "container/CPacker.h"
#include "container/CPackerSet.h"
#include "container/CZipPacker.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = uint8_t(rng());
    return b;
}

Bytes Text(size_t n)
{
    static const char* words[] = { "head ", "photo ", "front ", "side ", "hint ", "nose ", "ear ", "keyframe ", "\r\n" };
    std::mt19937 rng(7);
    Bytes b;
    while (b.size() < n) {
        const char* w = words[rng() % 9];
        b.insert(b.end(), w, w + std::strlen(w));
    }
    b.resize(n);
    return b;
}

struct Payload {
    const char* name;
    Bytes bytes;
};

std::vector<Payload> Payloads()
{
    std::vector<Payload> p;
    p.push_back({ "empty", {} });
    p.push_back({ "one byte", { 0x41 } });
    p.push_back({ "text", Text(50000) });
    p.push_back({ "random", RandomBytes(70000, 1) });
    // A single repeated byte: LZSS references that overlap their own output
    // (distance 1, length 18) and LZW strings up to the link limit.
    p.push_back({ "long run", Bytes(300000, 0x00) });
    // Period 5 runs: overlapping references with distance below length.
    Bytes period;
    for (int i = 0; i < 40000; ++i)
        period.push_back(uint8_t("abcde"[i % 5]));
    p.push_back({ "short period", period });
    // Enough distinct strings to fill the largest LZW table (2^17 codes)
    // twice: every code width is passed through and clears are written.
    p.push_back({ "table filler", RandomBytes(600000, 2) });
    // Spaces at the start: an encoder may not rely on the ring's spaces, but
    // a stream of them must still come out right.
    p.push_back({ "spaces", Bytes(5000, ' ') });
    // The same 4096 bytes twice: the second copy is best found exactly one
    // ring length back, the distance the ring encodes as 0.
    Bytes twice = RandomBytes(4096, 5);
    twice.insert(twice.end(), twice.begin(), twice.end());
    p.push_back({ "ring length apart", twice });
    return p;
}

// Appends codes of the given widths most significant bit first.
struct CodeStream {
    Bytes bytes;
    uint64_t bits = 0;
    unsigned count = 0;
    void Put(unsigned code, unsigned width)
    {
        bits = (bits << width) | code;
        count += width;
        while (count >= 8) {
            count -= 8;
            bytes.push_back(uint8_t(bits >> count));
        }
    }
    Bytes Finish()
    {
        if (count)
            bytes.push_back(uint8_t(bits << (8 - count)));
        count = 0;
        return bytes;
    }
};

Bytes LzwHeader(uint8_t type, uint32_t size)
{
    return { 'L', 'Z', 'W', ' ', type, uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24) };
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(Packers, RoundTripEveryPackerOverEveryPayload)
{
    CPackerSet set;
    const unsigned packers[] = { 1, 2, 3, 4, 5 };
    for (const Payload& payload : Payloads()) {
        for (unsigned packer : packers) {
            SCOPED_TRACE(std::string(payload.name) + ", packer " + std::to_string(packer));
            auto packed = CPackerSet::Pack(packer, payload.bytes.data(), payload.bytes.size());
            ASSERT_TRUE(packed);
            auto unpacked = set.Unpack(packer, packed->data(), packed->size());
            ASSERT_TRUE(unpacked);
            EXPECT_TRUE(*unpacked == payload.bytes);
        }
        SCOPED_TRACE(std::string(payload.name) + ", gzip");
        CZipPacker zip;
        auto packed = zip.CompressToMemory(payload.bytes.data(), payload.bytes.size(), 6);
        if (payload.bytes.size() < 100 || payload.name == std::string("random") || payload.name == std::string("table filler")) {
            // Too small or incompressible to fit in length + 15 bytes.
            EXPECT_FALSE(packed && payload.bytes.size() < 16);
            continue;
        }
        ASSERT_TRUE(packed);
        auto unpacked = zip.Unpack(packed->data(), packed->size());
        ASSERT_TRUE(unpacked);
        EXPECT_TRUE(*unpacked == payload.bytes);
    }
}

TEST(Packers, EncodersShrinkWhatShouldShrink)
{
    const Bytes text = Text(50000);
    EXPECT_LT(CLzssEncoder().Pack(text.data(), text.size()).size(), text.size() / 2);
    EXPECT_LT(CLzwEncoder(2).Pack(text.data(), text.size()).size(), text.size() / 2);
    const Bytes run(300000, 0);
    EXPECT_LT(CLzssEncoder().Pack(run.data(), run.size()).size(), run.size() / 8); // 18 bytes per 17 bits at best
}

TEST(Lzss, HandMadeStreams)
{
    // Header: 4 ignored bytes, method 2, size.
    const Bytes header = { 0, 0, 0, 0, 2 };
    auto withSize = [&](uint32_t size, const Bytes& body) {
        return Concat(Concat(header, { uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24) }), body);
    };
    struct Case {
        const char* name;
        Bytes stream;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        // flags 0b011: 'A', 'B', then a reference to ring 4078 (the 'A')
        // of length 5, overlapping its own output.
        { "overlapping reference", withSize(7, { 0x03, 'A', 'B', 0xEE, 0xF2 }), "ABABABA" },
        // A reference to ring position 0 before any output: the initial spaces.
        { "initial ring spaces", withSize(4, { 0x02, 0x00, 0x00, 'x' }), "   x" },
        // Output beyond the header's size is dropped.
        { "extra output dropped", withSize(2, { 0x07, 'a', 'b', 'c' }), "ab" },
        { "method byte 1", Concat({ 0, 0, 0, 0, 1, 1, 0, 0, 0 }, { 0x01, 'a' }), std::nullopt },
        { "stream shorter than its size", withSize(3, { 0x07, 'a', 'b' }), std::nullopt },
        { "half a reference", withSize(3, { 0x00, 0x00 }), std::nullopt },
        { "header only", withSize(0, {}), "" },
        { "short header", Bytes { 0, 0, 0, 0, 2, 0, 0 }, std::nullopt },
        { "hostile size", withSize(0xFFFFFFFF, { 0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h' }), std::nullopt },
    };
    CPacker packer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto out = packer.Unpack(c.stream.data(), c.stream.size());
        ASSERT_EQ(out.has_value(), c.expected.has_value());
        if (out) {
            EXPECT_EQ(std::string(out->begin(), out->end()), *c.expected);
        }
    }
    EXPECT_FALSE(packer.Unpack(nullptr, 20));
}

TEST(Lzss, ReferencesFromEveryPartOfTheRing)
{
    // Where a reference points decides where its bytes come from: the
    // ring's first contents (spaces at 0..4077, zeros at 4078..4095), bytes
    // already written (the write position starts at 4078 and wraps to 0
    // after 18 bytes), or both, and across the ring's end.
    const Bytes header = { 0, 0, 0, 0, 2 };
    auto withSize = [&](uint32_t size, const Bytes& body) {
        return Concat(Concat(header, { uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24) }), body);
    };
    // A reference item: 12-bit ring position, length 3..18.
    auto ref = [](unsigned ringPos, unsigned length) {
        return Bytes { uint8_t(ringPos & 0xFF), uint8_t(((ringPos >> 4) & 0xF0) | (length - 3)) };
    };
    // Twenty literals a..t (three flag bytes' worth), then one reference
    // under the flag byte given.
    auto afterTwenty = [&](unsigned ringPos, unsigned length) {
        Bytes body = { 0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xFF, 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p',
                       0x0F, 'q', 'r', 's', 't' };
        return withSize(20 + length, Concat(body, ref(ringPos, length)));
    };
    const std::string letters = "abcdefghijklmnopqrst";
    struct Case {
        const char* name;
        Bytes stream;
        std::string expected;
    };
    const Case cases[] = {
        { "first contents: spaces", withSize(3, Concat({ 0x00 }, ref(100, 3))), "   " },
        { "first contents: the last space", withSize(3, Concat({ 0x00 }, ref(4077, 3))), "   " },
        { "first contents: zeros", withSize(3, Concat({ 0x00 }, ref(4090, 3))), std::string(3, '\0') },
        { "first contents: over the ring's end", withSize(4, Concat({ 0x00 }, ref(4094, 4))), std::string("\0\0  ", 4) },
        // Position 4078 is the write position itself: a whole ring back.
        { "the write position before any output", withSize(3, Concat({ 0x00 }, ref(4078, 3))), std::string(3, '\0') },
        // At output 2 the write position is 4080: 4077 is a space, then the
        // bytes just written, then the first byte of this copy.
        { "first contents into written bytes", withSize(6, { 0x03, 'a', 'b', 0xED, 0xF1 }), "ab ab " },
        { "written bytes before the wrap", afterTwenty(4078, 4), letters + "abcd" },
        { "written bytes at the ring's last place", afterTwenty(4095, 3), letters + "rst" },
        { "written bytes over the ring's end", afterTwenty(4094, 5), letters + "qrstq" },
        { "written bytes after the wrap", afterTwenty(0, 3), letters + "sts" },
        // Output 20 writes at ring position 2, which still holds a space.
        { "the write position after output", afterTwenty(2, 3), letters + "   " },
        { "first contents after output", afterTwenty(3000, 3), letters + "   " },
    };
    CPacker packer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto out = packer.Unpack(c.stream.data(), c.stream.size());
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(std::string(out->begin(), out->end()), c.expected);
    }
}

TEST(Lzss, LongStreamsAgreeWithAPlainRing)
{
    // Streams of random literals and references to random ring positions,
    // long enough to go round the ring several times, decoded once more by
    // the plain ring the format describes.
    auto ringDecode = [](const Bytes& stream, size_t size) {
        uint8_t ring[4096];
        std::memset(ring, ' ', 4078);
        std::memset(ring + 4078, 0, 18);
        unsigned r = 4078;
        Bytes out;
        size_t p = 9;
        unsigned flags = 0;
        auto put = [&](uint8_t c) {
            out.push_back(c);
            ring[r] = c;
            r = (r + 1) & 4095;
        };
        while (out.size() < size) {
            flags >>= 1;
            if (!(flags & 0x100))
                flags = stream[p++] | 0xFF00u;
            if (flags & 1) {
                put(stream[p++]);
                continue;
            }
            const unsigned at = stream[p] | ((stream[p + 1] & 0xF0u) << 4);
            const unsigned length = (stream[p + 1] & 0x0Fu) + 3;
            p += 2;
            for (unsigned k = 0; k < length && out.size() < size; ++k)
                put(ring[(at + k) & 4095]);
        }
        return out;
    };
    for (uint32_t seed : { 1u, 2u, 3u, 4u }) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        Bytes stream = { 0, 0, 0, 0, 2, 0, 0, 0, 0 };
        size_t size = 0;
        while (size < 20000) {
            const uint8_t flags = uint8_t(rng());
            stream.push_back(flags);
            for (int bit = 0; bit < 8; ++bit) {
                if (flags >> bit & 1) {
                    stream.push_back(uint8_t(rng()));
                    size += 1;
                } else {
                    const unsigned at = rng() & 4095, length = 3 + rng() % 16;
                    stream.push_back(uint8_t(at & 0xFF));
                    stream.push_back(uint8_t(((at >> 4) & 0xF0) | (length - 3)));
                    size += length;
                }
            }
        }
        for (int i = 0; i < 4; ++i)
            stream[5 + size_t(i)] = uint8_t(size >> (8 * i));
        const auto out = CPacker().Unpack(stream.data(), stream.size());
        ASSERT_TRUE(out.has_value());
        const Bytes expected = ringDecode(stream, size);
        ASSERT_EQ(out->size(), expected.size());
        const auto differ = std::mismatch(out->begin(), out->end(), expected.begin());
        EXPECT_TRUE(differ.first == out->end()) << "first difference at byte " << (differ.first - out->begin());
    }
}

TEST(Lzw, HandMadeStreams)
{
    CKXLZPacker packer;
    {
        CodeStream s;
        s.Put(65, 9);
        s.Put(257, 9);
        Bytes stream = Concat(LzwHeader(0, 1), s.Finish());
        auto out = packer.Unpack(stream.data(), stream.size());
        ASSERT_TRUE(out);
        EXPECT_EQ(*out, Bytes { 65 });
    }
    {
        // Type byte 4 is refused.
        Bytes stream = Concat(LzwHeader(4, 1), { 0x20, 0xC0, 0x40 });
        EXPECT_FALSE(packer.Unpack(stream.data(), stream.size()));
    }
    {
        // "ABABABA": A, B, 258 (AB), then 260 which is not in the table yet
        // (the previous string plus its own first byte: ABA).
        CodeStream s;
        for (unsigned code : { 65u, 66u, 258u, 260u, 257u })
            s.Put(code, 9);
        Bytes stream = Concat(LzwHeader(2, 7), s.Finish());
        auto out = packer.Unpack(stream.data(), stream.size());
        ASSERT_TRUE(out);
        EXPECT_EQ(std::string(out->begin(), out->end()), "ABABABA");
    }
    {
        // Width growth: the first code adds nothing, the next 253 add codes
        // 258..510; with 511 the next free code is 2^9 - 1 and the width is
        // 10 from the following code on. A reader that grows one code early
        // or late reads garbage.
        CodeStream s;
        std::string expected;
        for (int i = 0; i < 254; ++i) {
            s.Put('a' + i % 26, 9);
            expected += char('a' + i % 26);
        }
        s.Put('Z', 10);
        s.Put(258, 10); // the first two bytes: "ab"
        s.Put(256, 10); // clear: back to 9 bits
        s.Put('!', 9);
        s.Put(257, 9);
        expected += "Zab!";
        Bytes stream = Concat(LzwHeader(0, uint32_t(expected.size())), s.Finish());
        auto out = packer.Unpack(stream.data(), stream.size());
        ASSERT_TRUE(out);
        EXPECT_EQ(std::string(out->begin(), out->end()), expected);
    }
    struct Bad {
        const char* name;
        std::vector<unsigned> codes;
        uint32_t size;
    };
    const Bad bad[] = {
        { "end before the size", { 65, 257 }, 2 },
        { "first code not a byte", { 300, 257 }, 1 },
        { "input ends without end code", { 65 }, 2 },
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        CodeStream s;
        for (unsigned code : b.codes)
            s.Put(code, 9);
        Bytes stream = Concat(LzwHeader(1, b.size), s.Finish());
        EXPECT_FALSE(packer.Unpack(stream.data(), stream.size()));
    }
}

TEST(Lzw, LongRunsStayWithinTheLinkLimit)
{
    // One byte repeated: every new string is one longer than the last, so
    // after about 8 MB strings would pass the 4000-link limit the reader
    // keeps; the encoder must stop growing them.
    const Bytes run(9u << 20, 0x55);
    CKXLZPacker packer;
    for (unsigned type = 0; type < CKXLZPacker::kTypeCount; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        const Bytes packed = CLzwEncoder(type).Pack(run.data(), run.size());
        auto out = packer.Unpack(packed.data(), packed.size());
        ASSERT_TRUE(out);
        EXPECT_TRUE(*out == run);
    }
}

TEST(Lzw, TypeZeroNeverReadsWiderThanThirteenBits)
{
    // The same random data packed as type 0 and type 3: the type 0 stream
    // fills its 13-bit table and clears, and decodes only at 13 bits.
    const Bytes data = RandomBytes(40000, 3);
    Bytes type0 = CLzwEncoder(0).Pack(data.data(), data.size());
    CKXLZPacker packer;
    auto out = packer.Unpack(type0.data(), type0.size());
    ASSERT_TRUE(out);
    EXPECT_TRUE(*out == data);
    // Read as type 3 the same codes go wrong once type 0 stops growing.
    type0[4] = 3;
    auto wrong = packer.Unpack(type0.data(), type0.size());
    EXPECT_FALSE(wrong && *wrong == data);
}

TEST(Gzip, StreamForms)
{
    CZipPacker zip;
    const Bytes text = Text(100000);

    // The memory form: 10-byte header with the comment flag and system 0x0B,
    // the length as the comment.
    auto packed = zip.CompressToMemory(text.data(), text.size(), 9);
    ASSERT_TRUE(packed);
    EXPECT_EQ(Bytes(packed->begin(), packed->begin() + 10), (Bytes { 0x1F, 0x8B, 8, 0x10, 0, 0, 0, 0, 0, 0x0B }));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packed->data() + 10)), "100000");

    // A standard gzip member from zlib itself: no comment, so the output
    // starts empty and grows.
    Bytes plain(compressBound(text.size()) + 32);
    z_stream zs {};
    ASSERT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    zs.next_in = const_cast<Bytef*>(text.data());
    zs.avail_in = uInt(text.size());
    zs.next_out = plain.data();
    zs.avail_out = uInt(plain.size());
    ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    plain.resize(zs.total_out);
    deflateEnd(&zs);
    auto out = zip.Unpack(plain.data(), plain.size());
    ASSERT_TRUE(out);
    EXPECT_TRUE(*out == text);

    // Two members in a row are appended.
    out = zip.Unpack(Concat(*packed, plain).data(), packed->size() + plain.size());
    ASSERT_TRUE(out);
    EXPECT_TRUE(*out == Concat(text, text));

    // Not gzip at all: passed through unchanged.
    const Bytes notGzip = { 'R', 'I', 'F', 'F', 1, 2, 3 };
    out = zip.Unpack(notGzip.data(), notGzip.size());
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, notGzip);
    EXPECT_FALSE(zip.Unpack(notGzip.data(), 0));

    // 10 random bytes do not fit in 25 bytes of output space.
    const Bytes random10 = RandomBytes(10, 4);
    EXPECT_FALSE(zip.CompressToMemory(random10.data(), random10.size(), 9));
    EXPECT_FALSE(zip.CompressToMemory(text.data(), text.size(), 10));
}

TEST(Gzip, DamagedMembersFail)
{
    CZipPacker zip;
    const Bytes text = Text(20000);
    const Bytes good = *zip.CompressToMemory(text.data(), text.size(), 6);
    struct Case {
        const char* name;
        size_t at;
        uint8_t value;
    };
    const size_t trailer = good.size() - 8;
    const Case cases[] = {
        { "method 7", 2, 7 },
        { "reserved flag", 3, 0x30 },
        { "crc", trailer, uint8_t(good[trailer] ^ 1) },
        { "length", trailer + 4, uint8_t(good[trailer + 4] ^ 1) },
        { "deflate data", 20, uint8_t(good[20] ^ 0xFF) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        bad[c.at] = c.value;
        auto out = zip.Unpack(bad.data(), bad.size());
        EXPECT_FALSE(out && *out == text);
    }
    for (size_t cut : { size_t(3), size_t(12), good.size() / 2, good.size() - 1 }) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        EXPECT_FALSE(zip.Unpack(good.data(), cut));
    }
    // A comment claiming a huge size only limits the first allocation.
    Bytes huge = { 0x1F, 0x8B, 8, 0x10, 0, 0, 0, 0, 0, 0x0B };
    for (char c : std::string("99999999999999999999"))
        huge.push_back(uint8_t(c));
    huge.push_back(0);
    huge.insert(huge.end(), good.begin() + 10 + 6, good.end());
    auto out = zip.Unpack(huge.data(), huge.size());
    ASSERT_TRUE(out);
    EXPECT_TRUE(*out == text);
}

// Both engines write members that gzip itself and our unpacker read back,
// at every level, into memory and into a file; text and bytes that do not
// shrink (those fit a file, which has the room, but not the memory member).
TEST(Gzip, EveryEngineAndLevelRoundTrips)
{
    const std::string path = std::string(VT_TEST_SCRATCH_DIR) + "/packer_file.wrl.gz";
    const struct {
        const char* name;
        Bytes bytes;
        bool shrinks;
    } inputs[] = { { "text", Text(70000), true }, { "random", RandomBytes(70000, 9), false }, { "empty", {}, false } };
    for (CZipPacker::Engine engine : { CZipPacker::Engine::Fastest, CZipPacker::Engine::Zlib }) {
        const CZipPacker zip(engine);
        for (const auto& input : inputs) {
            for (int level = 0; level <= 9; ++level) {
                SCOPED_TRACE(std::string(engine == CZipPacker::Engine::Zlib ? "zlib" : "fastest") + ", " + input.name
                             + ", level " + std::to_string(level));
                auto packed = zip.CompressToMemory(input.bytes.data(), input.bytes.size(), level);
                if (input.shrinks && level > 0) {
                    ASSERT_TRUE(packed);
                    auto out = zip.Unpack(packed->data(), packed->size());
                    ASSERT_TRUE(out);
                    EXPECT_TRUE(*out == input.bytes);
                }

                ASSERT_TRUE(zip.CompressToFile(input.bytes.data(), input.bytes.size(), path, level));
                EXPECT_EQ(std::system(("gzip -t '" + path + "'").c_str()), 0);
                std::ifstream in(path, std::ios::binary);
                Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                ASSERT_GE(file.size(), 18u);
                // A plain member: no flags, no time, system byte as the memory form's.
                EXPECT_EQ(Bytes(file.begin(), file.begin() + 10), (Bytes { 0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0x0B }));
                auto out = zip.Unpack(file.data(), file.size());
                ASSERT_TRUE(out);
                EXPECT_TRUE(*out == input.bytes);
            }
        }
        errno = 0;
        EXPECT_FALSE(zip.CompressToFile(inputs[0].bytes.data(), inputs[0].bytes.size(),
                                        std::string(VT_TEST_SCRATCH_DIR) + "/no/such/dir/x.gz", 9));
        EXPECT_EQ(errno, ENOENT);
    }
}

TEST(Packers, TruncatedStreamsNeverSucceedWithWrongBytes)
{
    const Bytes text = Text(30000);
    CPackerSet set;
    for (unsigned packer : { 1u, 2u, 5u, 6u }) {
        auto packed = CPackerSet::Pack(packer, text.data(), text.size());
        ASSERT_TRUE(packed);
        for (size_t cut : { size_t(0), size_t(5), size_t(9), packed->size() / 3, packed->size() - 2 }) {
            SCOPED_TRACE("packer " + std::to_string(packer) + " cut at " + std::to_string(cut));
            EXPECT_FALSE(set.Unpack(packer, packed->data(), cut));
        }
    }
    EXPECT_FALSE(set.Unpack(16, text.data(), text.size()));
    EXPECT_FALSE(CPackerSet::Pack(20, text.data(), text.size()));
}
