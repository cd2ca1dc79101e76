// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CXRFile.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/CInputGuard.h"
#include "container/CKXDibObject.h"
#include "container/CKXFont.h"
#include "container/CWndInfo.h"
#include "base/CArchiveReader.h"

CXRFile::CXRFile()
{
    // Each class is registered so that ReadObject can create it by name from a kind-2 entry; more
    // can follow through AddClass.
    m_classes.Add(CWndInfo::ClassInfo());
    m_classes.Add(CKXFont::ClassInfo());
    m_classes.Add(CKXDibObject::ClassInfo());
}

CXRFile::~CXRFile()
{
    Close();
}

// Unpacks (with packers, which hold state of their own) and reads the
// entry whose stored bytes are given.
static int ReadEntry(CPackerSet& packers, const CClassRegistry& classes, const CXRInvEntry& entry,
                     const uint8_t* bytes, CXRFile::Item& result)
{
    // A stored entry is read straight from the mapped bytes; a packed one is read from the
    // unpacked copy, which lives until this function returns.
    size_t size = entry.m_size;
    std::optional<std::vector<uint8_t>> unpacked;
    if (entry.m_packer != CPackerSet::kStored) {
        unpacked = packers.Unpack(entry.m_packer, bytes, size);
        if (!unpacked)
            return CXRFile::Unreadable;
        bytes = unpacked->data();
        size = unpacked->size();
    }
    try {
        CArchiveReader ar(bytes, size, classes);
        if (entry.m_kind == CXRInvEntry::kText) {
            // Kind 3 holds one text field; kind 2, the only other kind callers pass, holds one
            // object record, and a null object counts as unreadable.
            result = ar.ReadText();
        } else {
            auto object = ar.ReadObject();
            if (!object)
                return CXRFile::Unreadable;
            result = std::move(object);
        }
    } catch (const CArchiveException&) {
        return CXRFile::Unreadable;
    } catch (const std::bad_alloc&) {
        return CXRFile::Unreadable;
    }
    return CXRFile::Ok;
}

void CXRFile::AddClass(const CClassInfo& info)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_classes.Add(info);
}

bool CXRFile::IsOpen() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_open;
}

int CXRFile::Open(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_open)
        return AlreadyOpen;
    // Non-blocking so a FIFO given by mistake is refused instead of waited on.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        return CannotOpen;
    struct stat st {};
    // Only a regular file with at least one byte is mapped, since mmap refuses length 0; the
    // SIZE_MAX test matters where size_t is 32 bits.
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || uint64_t(st.st_size) > SIZE_MAX) {
        CloseLocked();
        return CannotMap;
    }
    CInputGuard::Note(path, m_fd);
    // The whole file is mapped read-only once; every later lookup points into this view instead of
    // reading the file.
    void* view = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, m_fd, 0);
    if (view == MAP_FAILED) {
        CloseLocked();
        return CannotView;
    }
    m_view = static_cast<const uint8_t*>(view);
    m_viewSize = size_t(st.st_size);
    m_open = true;
    int rc = ReadInventory();
    if (rc != Ok)
        CloseLocked();
    return rc;
}

void CXRFile::ReleasePages()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // MADV_DONTNEED on a read-only shared file mapping drops only this process's pages; the next
    // touch faults them back in from the file.
    if (m_open && m_view) {
        ::madvise(const_cast<uint8_t*>(m_view), m_viewSize, MADV_DONTNEED);
        m_released = true;
    }
}

// The last 4 bytes give the inventory's length L; the marker sits right
// before the inventory. Every entry must lie in the data before the marker.
int CXRFile::ReadInventory()
{
    const size_t size = m_viewSize;
    // Worked layout: a 100-byte file whose last four bytes give L = 20 has data in 0..67, the
    // marker in 68..75, the inventory in 76..95 and L in 96..99.
    if (size < kMarkerSize + 4)
        return BadContainer;
    const uint32_t inventoryLength = uint32_t(m_view[size - 4]) | (uint32_t(m_view[size - 3]) << 8) | (uint32_t(m_view[size - 2]) << 16)
        | (uint32_t(m_view[size - 1]) << 24);
    // Tested against size - 12 rather than adding to L, so a huge L cannot wrap; the size check
    // above keeps this subtraction from going below zero.
    if (inventoryLength > size - kMarkerSize - 4)
        return BadContainer;
    const size_t dataEnd = size - 4 - inventoryLength - kMarkerSize;
    if (std::memcmp(m_view + dataEnd, kMarker, kMarkerSize) != 0)
        return BadContainer;
    try {
        CArchiveReader ar(m_view + dataEnd + kMarkerSize, inventoryLength, CXRInventory::Classes());
        auto inventory = ar.ReadObjectOf<CXRInventory>();
        if (!inventory)
            return BadContainer;
        for (const auto& [name, entry] : inventory->Entries()) {
            // The sum is taken in 64 bits so an offset near 4 GiB plus a size cannot wrap past the
            // check; no entry may reach into the marker.
            if (uint64_t(entry.m_offset) + entry.m_size > dataEnd)
                return BadContainer;
        }
        m_inventory = std::move(inventory);
    } catch (const CArchiveException&) {
        return BadContainer;
    } catch (const std::bad_alloc&) {
        return BadContainer;
    }
    return Ok;
}

void CXRFile::Close()
{
    // The reading ahead reads the mapped file.
    EndReadAhead();
    // EndReadAhead runs before m_lock is taken because the reading thread takes m_lock for each
    // name, and joining it while holding the lock would never return.
    std::lock_guard<std::mutex> guard(m_lock);
    CloseLocked();
}

void CXRFile::CloseLocked()
{
    m_inventory.reset();
    if (m_view)
        ::munmap(const_cast<uint8_t*>(m_view), m_viewSize);
    m_view = nullptr;
    m_viewSize = 0;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_open = false;
}

// The entry of a name, with the lock held: the codes for a closed
// container, an empty name, an unreadable inventory or a missing entry.
int CXRFile::FindLocked(std::string_view name, const CXRInvEntry*& entry) const
{
    if (!m_open)
        return NotOpen;
    if (name.empty())
        return EmptyName;
    if (!m_inventory)
        return Unreadable;
    entry = m_inventory->Find(name);
    if (!entry && m_onMiss)
        m_onMiss(name);
    return entry ? Ok : NoEntry;
}

void CXRFile::SetMissListener(MissListener listener)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_onMiss = std::move(listener);
}

int CXRFile::LoadObject(std::string_view name, Item& result)
{
    // Read-ahead results are taken before m_lock is held here, as TakeReadAhead takes that lock
    // itself and may wait on it.
    if (TakeReadAhead(name, result))
        return Ok;
    std::lock_guard<std::mutex> guard(m_lock);
    const CXRInvEntry* entry = nullptr;
    if (const int rc = FindLocked(name, entry); rc != Ok)
        return rc;
    if (entry->m_kind != CXRInvEntry::kObject && entry->m_kind != CXRInvEntry::kText)
        return WrongKind;
    const int rc = ReadEntry(m_packers, m_classes, *entry, m_view + entry->m_offset, result);
    if (m_released) {
        // The file cache may hold the container in 2 MB pieces, and a read
        // of a few bytes then maps the whole piece: after the start, each
        // read lets go of the pieces it touched.
        constexpr uintptr_t kPiece = uintptr_t(2) << 20;
        // With the view starting on a 2 MB boundary, an entry of 256 bytes at offset 3 MB gives
        // begin = view + 2 MB and end = view + 4 MB, capped at the view's end.
        const uintptr_t begin = reinterpret_cast<uintptr_t>(m_view + entry->m_offset) & ~(kPiece - 1);
        const uintptr_t end = std::min(reinterpret_cast<uintptr_t>(m_view + entry->m_offset + entry->m_size + kPiece - 1) & ~(kPiece - 1),
                                       reinterpret_cast<uintptr_t>(m_view + m_viewSize));
        // The start is clamped to the view and then rounded down to a 4096-byte boundary, as
        // madvise needs a page-aligned address.
        const uintptr_t first = std::max(begin, reinterpret_cast<uintptr_t>(m_view));
        if (end > first)
            ::madvise(reinterpret_cast<void*>(first & ~uintptr_t(4095)), end - (first & ~uintptr_t(4095)), MADV_DONTNEED);
    }
    return rc;
}

void CXRFile::ReadAhead(std::vector<std::string> names)
{
    // Any earlier thread is joined and its results dropped first; assigning over a joinable
    // std::thread would terminate the program.
    EndReadAhead();
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open)
        return;
    // Both lists start as the full name list: m_aheadNames shrinks as LoadObject takes names,
    // m_aheadPending as the thread finishes them.
    m_aheadNames = names;
    m_aheadPending = names;
    m_aheadThread = std::thread([this, names = std::move(names)] {
        // Packers of its own: the container's serve the other lookups
        // meanwhile, under the lock, which this thread holds only to look up
        // and to hand over.
        CPackerSet packers;
        for (const std::string& name : names) {
            CXRInvEntry entry;
            const uint8_t* bytes = nullptr;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                const CXRInvEntry* found = nullptr;
                // Only kind-2 entries are read ahead; a text or missing entry leaves bytes null,
                // and the name is still marked done below.
                if (FindLocked(name, found) == Ok && found->m_kind == CXRInvEntry::kObject) {
                    entry = *found;
                    bytes = m_view + found->m_offset;
                }
            }
            Item item;
            // Unpacking and reading run with m_lock released, using this thread's own packers; the
            // mapped bytes stay valid because Close joins this thread first.
            const bool read = bytes && ReadEntry(packers, m_classes, entry, bytes, item) == Ok;
            std::lock_guard<std::mutex> guard(m_lock);
            if (read)
                m_aheadItems.emplace(name, std::move(item));
            // Removing the name from pending and notifying under the lock wakes a TakeReadAhead
            // waiting for it, whether or not the read succeeded.
            if (const auto pending = std::find(m_aheadPending.begin(), m_aheadPending.end(), name);
                pending != m_aheadPending.end())
                m_aheadPending.erase(pending);
            m_aheadRead.notify_all();
        }
    });
}

void CXRFile::JoinReadAhead()
{
    std::lock_guard<std::mutex> join(m_aheadJoin);
    if (m_aheadThread.joinable())
        m_aheadThread.join();
}

bool CXRFile::TakeReadAhead(std::string_view name, Item& result)
{
    std::unique_lock<std::mutex> lock(m_lock);
    const auto asked = std::find(m_aheadNames.begin(), m_aheadNames.end(), name);
    if (asked == m_aheadNames.end())
        return false;
    // The name is dropped from the asked list at once, so a second LoadObject of it reads the
    // entry normally.
    m_aheadNames.erase(asked);
    // Until this name is read; the ones after it may still be reading.
    m_aheadRead.wait(lock, [&] {
        return std::find(m_aheadPending.begin(), m_aheadPending.end(), name) == m_aheadPending.end();
    });
    const auto found = m_aheadItems.find(name);
    // A name the thread could not read returns false here, and LoadObject then reads it itself.
    if (found == m_aheadItems.end())
        return false;
    result = std::move(found->second);
    m_aheadItems.erase(found);
    return true;
}

void CXRFile::EndReadAhead()
{
    JoinReadAhead();
    std::lock_guard<std::mutex> guard(m_lock);
    m_aheadNames.clear();
    m_aheadPending.clear();
    m_aheadItems.clear();
}

int CXRFile::LoadText(std::string_view name, std::string& text)
{
    Item item;
    int rc = LoadObject(name, item);
    if (rc != Ok)
        return rc;
    // A kind-3 entry comes back as a string and a kind-2 one as an object pointer, so the
    // variant's held type decides WrongKind.
    auto* found = std::get_if<std::string>(&item);
    if (!found)
        return WrongKind;
    text = std::move(*found);
    return Ok;
}

int CXRFile::GetRaw(std::string_view name, const uint8_t*& bytes, uint32_t& packer, uint32_t& size)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const CXRInvEntry* entry = nullptr;
    if (const int rc = FindLocked(name, entry); rc != Ok)
        return rc;
    bytes = m_view + entry->m_offset;
    packer = entry->m_packer;
    size = entry->m_size;
    return Ok;
}

std::vector<std::pair<std::string, CXRInvEntry>> CXRFile::Entries() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::pair<std::string, CXRInvEntry>> out;
    if (m_inventory) {
        for (const auto& pair : m_inventory->Entries())
            out.emplace_back(pair.first, pair.second);
    }
    return out;
}

std::string CXRFile::PathForProgram(const std::string& programPath)
{
    // Examples: "/usr/bin/game.exe" gives "/usr/bin/game.xrf"; in "/opt/v1.2/game" the last dot
    // lies before the last slash, so ".xrf" is appended, giving "/opt/v1.2/game.xrf".
    const size_t slash = programPath.find_last_of('/');
    const size_t dot = programPath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return programPath + ".xrf";
    return programPath.substr(0, dot + 1) + "xrf";
}
