// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes the archive encoding to a growable memory block or to a file.
// Object records share one object map per writer. A file the system refuses
// bytes for throws CArchiveException (WriteFailed).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/CArchiveException.h"

struct CClassInfo;
class CSerialObject;

class CArchiveWriter {
public:
    // Writes into memory; Bytes() holds the result.
    CArchiveWriter();
    ~CArchiveWriter();
    CArchiveWriter(const CArchiveWriter&) = delete;
    CArchiveWriter& operator=(const CArchiveWriter&) = delete;

    // Writes to a new file (created or truncated, owner read/write) instead
    // of memory. False when it cannot be created.
    bool CreateFile(const std::string& path);

    void WriteByte(uint8_t v);
    void WriteWord(uint16_t v);
    void WriteDword(uint32_t v);
    void WriteInt(int32_t v);
    void WriteFloat(float v);
    void WriteBytes(const void* data, size_t count);

    // Text field in the shortest length form.
    void WriteText(std::string_view text);
    // Count field.
    void WriteCount(uint32_t count);
    // Object record: null, a back-reference to an object written before, or
    // its class (entry or reference) followed by the object's own record.
    void WriteObject(const CSerialObject* object);

    // Hands buffered bytes to the file; Sync also waits until they are on disk.
    void Flush();
    void Sync();
    // Flushes and closes the file; harmless in memory mode.
    void Close();

    const std::vector<uint8_t>& Bytes() const { return m_buffer; }
    // Bytes written so far, buffered or not.
    size_t Size() const { return m_flushed + m_buffer.size(); }

private:
    void Append(const void* data, size_t count);

    std::vector<uint8_t> m_buffer;
    int m_fd = -1;
    size_t m_flushed = 0;
    uint32_t m_nextIndex = 1;
    std::unordered_map<const CClassInfo*, uint32_t> m_classIndex;
    std::unordered_map<const CSerialObject*, uint32_t> m_objectIndex;
};
