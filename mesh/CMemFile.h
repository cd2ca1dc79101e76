// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A growable file in memory: bytes are appended at the end and stay in one
// block until detached. The block grows geometrically (at least doubling,
// rounded up to the growth step), so assembling a text of n bytes piece by
// piece costs O(n) copying.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CMemFile {
public:
    explicit CMemFile(size_t growBytes = 1024) : m_growBytes(growBytes ? growBytes : 1) {}

    void Write(const void* data, size_t length);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    // Room for at least length more bytes without another move.
    void Reserve(size_t length);

    const uint8_t* GetBuffer() const { return m_bytes.data(); }
    size_t GetLength() const { return m_bytes.size(); }
    // The bytes; the file is empty afterwards.
    std::vector<uint8_t> Detach();

private:
    size_t m_growBytes;
    std::vector<uint8_t> m_bytes;
};
