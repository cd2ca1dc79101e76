// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CArchiveWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "base/CSerialObject.h"

namespace {

// Bytes collect in the buffer until this many are held, then go to the file in one write;
// WriteBytes sends a block at least this large straight to the file instead.
constexpr size_t kFileBufferSize = 1 << 16;

// These tags match the ones CArchiveReader decodes: 0 is null, a WORD below 0x7FFF is an object
// index, 0x8000 plus an index names a class already written, 0xFFFF starts a new class, and 0x7FFF
// defers the index to a DWORD whose top bit marks a class.
constexpr uint16_t kNullTag = 0;
constexpr uint16_t kBigIndexTag = 0x7FFF;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint32_t kBigClassTag = 0x80000000u;

// Every file-system failure becomes the archive's one exception with cause WriteFailed.
void Fail(const std::string& what)
{
    throw CArchiveException(CArchiveException::Cause::WriteFailed, what);
}

} // namespace

CArchiveWriter::CArchiveWriter() = default;

CArchiveWriter::~CArchiveWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Any earlier file is closed and the buffer restarts. Without an open file, Append and Flush leave
// bytes in m_buffer.
bool CArchiveWriter::CreateFile(const std::string& path)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    m_buffer.clear();
    m_flushed = 0;
    return m_fd >= 0;
}

void CArchiveWriter::Append(const void* data, size_t count)
{
    const auto* p = static_cast<const uint8_t*>(data);
    m_buffer.insert(m_buffer.end(), p, p + count);
    if (m_fd >= 0 && m_buffer.size() >= kFileBufferSize)
        Flush();
}

void CArchiveWriter::WriteByte(uint8_t v)
{
    Append(&v, 1);
}

void CArchiveWriter::WriteWord(uint16_t v)
{
    uint8_t b[2] = { uint8_t(v), uint8_t(v >> 8) };
    Append(b, 2);
}

void CArchiveWriter::WriteDword(uint32_t v)
{
    uint8_t b[4] = { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
    Append(b, 4);
}

void CArchiveWriter::WriteInt(int32_t v)
{
    WriteDword(uint32_t(v));
}

void CArchiveWriter::WriteFloat(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteDword(bits);
}

void CArchiveWriter::WriteBytes(const void* data, size_t count)
{
    // Flushing first keeps the buffered bytes ahead of the block in the file.
    if (m_fd >= 0 && count >= kFileBufferSize) {
        // Large blocks (pixels, vertex arrays) go straight to the file.
        Flush();
        const auto* p = static_cast<const uint8_t*>(data);
        size_t done = 0;
        while (done < count) {
            ssize_t n = ::write(m_fd, p + done, count - done);
            // A write interrupted by a signal is retried. A result of 0 or any other error throws,
            // so the loop cannot spin.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                Fail(std::string("archive: write failed: ") + std::strerror(errno));
            done += size_t(n);
        }
        m_flushed += count;
        return;
    }
    if (count)
        Append(data, count);
}

void CArchiveWriter::WriteText(std::string_view text)
{
    size_t length = text.size();
    // The form avoids a WORD of 0xFFFE, which the reader takes as the 16-bit text marker. For
    // example, 300 is written as 0xFF then WORD 300, and 70000 as 0xFF, 0xFFFF, DWORD 70000.
    if (length < 0xFF) {
        WriteByte(uint8_t(length));
    } else if (length < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(uint16_t(length));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDword(uint32_t(length));
    }
    WriteBytes(text.data(), length);
}

void CArchiveWriter::WriteCount(uint32_t count)
{
    // 0xFFFF itself takes the long form, because a WORD of 0xFFFF is the reader's sign that a
    // DWORD follows.
    if (count < 0xFFFF) {
        WriteWord(uint16_t(count));
    } else {
        WriteWord(0xFFFF);
        WriteDword(count);
    }
}

void CArchiveWriter::WriteObject(const CSerialObject* object)
{
    if (!object) {
        WriteWord(kNullTag);
        return;
    }
    // An object already written becomes a back-reference to its index, so it is stored only once.
    if (auto it = m_objectIndex.find(object); it != m_objectIndex.end()) {
        if (it->second < kBigIndexTag) {
            WriteWord(uint16_t(it->second));
        } else {
            WriteWord(kBigIndexTag);
            WriteDword(it->second);
        }
        return;
    }

    const CClassInfo& info = object->GetClassInfo();
    if (auto it = m_classIndex.find(&info); it != m_classIndex.end()) {
        if (it->second < kBigIndexTag) {
            WriteWord(uint16_t(kClassTag | it->second));
        } else {
            WriteWord(kBigIndexTag);
            WriteDword(kBigClassTag | it->second);
        }
    } else {
        WriteWord(kNewClassTag);
        WriteWord(info.schema);
        WriteWord(uint16_t(info.name.size()));
        WriteBytes(info.name.data(), info.name.size());
        // The class takes its index before the object takes its own, in the order the reader
        // appends its map entries.
        m_classIndex.emplace(&info, m_nextIndex++);
    }
    // The index is registered before Store runs, so objects nested inside get later indices, as
    // they do in the reader.
    m_objectIndex.emplace(object, m_nextIndex++);
    object->Store(*this);
}

void CArchiveWriter::Flush()
{
    if (m_fd < 0)
        return;
    size_t done = 0;
    while (done < m_buffer.size()) {
        ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            Fail(std::string("archive: write failed: ") + std::strerror(errno));
        done += size_t(n);
    }
    // m_flushed counts every byte handed to the file, buffered or direct.
    m_flushed += m_buffer.size();
    m_buffer.clear();
}

void CArchiveWriter::Sync()
{
    Flush();
    if (m_fd >= 0 && ::fsync(m_fd) != 0)
        Fail(std::string("archive: fsync failed: ") + std::strerror(errno));
}

void CArchiveWriter::Close()
{
    if (m_fd < 0)
        return;
    Flush();
    // Clearing m_fd before close means a failed close leaves nothing for the destructor to close
    // again.
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        Fail(std::string("archive: close failed: ") + std::strerror(errno));
}
