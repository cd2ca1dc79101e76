// SPDX-License-Identifier: GPL-3.0-or-later
#include "mesh/CMemFile.h"

#include <algorithm>
#include <utility>

// Reserve guarantees room for length more bytes beyond the current size; it does nothing while the
// block already holds them.
void CMemFile::Reserve(size_t length)
{
    const size_t needed = m_bytes.size() + length;
    if (needed <= m_bytes.capacity())
        return;
    // Growth at least doubles, so appends stay amortised O(n). For example, with size 1000 and
    // capacity 1024, a need of 1100 becomes max(1100, 2048) = 2048.
    size_t capacity = std::max(needed, m_bytes.capacity() * 2);
    // Rounds up to a multiple of m_growBytes, which the constructor keeps at 1 or more; on an
    // empty block with step 1024, a need of 1100 becomes 2048.
    capacity = (capacity + m_growBytes - 1) / m_growBytes * m_growBytes;
    m_bytes.reserve(capacity);
}

void CMemFile::Write(const void* data, size_t length)
{
    if (length == 0)
        return;
    Reserve(length);
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + length);
}

std::vector<uint8_t> CMemFile::Detach()
{
    std::vector<uint8_t> bytes = std::move(m_bytes);
    // A moved-from vector is valid but unspecified, so clear() makes the file empty, as Detach
    // promises.
    m_bytes.clear();
    return bytes;
}
