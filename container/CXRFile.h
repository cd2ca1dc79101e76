// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The resource container: one read-only file mapped into memory whose
// entries (texts, objects, raw sound bytes, possibly packed) are looked up
// by exact name.
//
// File layout: entry data, the 8 characters "XRISTART", the inventory
// (one object record of L bytes), and L as a 32-bit little-endian integer.
// Lookups hold the container's lock from start to end, so they may come
// from more than one thread.

#include <cstdint>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "container/CPackerSet.h"
#include "container/CXRInventory.h"
#include "base/CClassRegistry.h"
#include "base/CSerialObject.h"

class CXRFile {
public:
    // Result codes; 0 is success.
    enum Result : int {
        Ok = 0,
        EmptyName = 1,
        Unreadable = 2,     // unpacking or reading failed, or no inventory
        BadContainer = 3,   // no "XRISTART" marker or the inventory is unreadable
        NotOpen = 4,
        AlreadyOpen = 5,
        CannotOpen = 10,
        CannotMap = 11,     // the file cannot be mapped (empty, not a regular file)
        CannotView = 12,
        NoEntry = 16,
        WrongKind = 17,
    };

    static constexpr char kMarker[] = "XRISTART";
    static constexpr size_t kMarkerSize = 8;

    // A text (kind 3 entry) or an object of a registered class (kind 2).
    using Item = std::variant<std::string, std::shared_ptr<CSerialObject>>;

    // Registers the classes of the skin: CWndInfo, CKXFont and bitmaps
    // (CKXDibObject, stored as class "CKXDib").
    CXRFile();
    ~CXRFile();
    CXRFile(const CXRFile&) = delete;
    CXRFile& operator=(const CXRFile&) = delete;

    // Adds a class kind-2 entries may hold. Call before the first lookup.
    void AddClass(const CClassInfo& info);

    int Open(const std::string& path);
    void Close();
    bool IsOpen() const;
    // Lets go of the container's pages this process has read: they stay in
    // the system's file cache and are read in again when next needed. From
    // then on each LoadObject lets go of the pages it read.
    void ReleasePages();

    // Unpacks and reads an entry of kind 2 or 3; result is set only on success.
    int LoadObject(std::string_view name, Item& result);
    // Unpacks and reads the named entries on a thread of its own (a large
    // picture wanted soon, while the caller does other work). The next
    // LoadObject of each name takes what was read, waiting for the reading
    // if need be; a name that could not be read is read again then.
    void ReadAhead(std::vector<std::string> names);
    // Waits for the reading ahead and drops what was not taken.
    void EndReadAhead();
    // LoadObject for a text entry: WrongKind when the entry holds an object.
    int LoadText(std::string_view name, std::string& text);
    // LoadObject for an object of class T: WrongKind for a text or an object
    // of another class.
    template <class T>
    int LoadObjectOf(std::string_view name, std::shared_ptr<T>& object)
    {
        Item item;
        int rc = LoadObject(name, item);
        if (rc != Ok)
            return rc;
        auto* found = std::get_if<std::shared_ptr<CSerialObject>>(&item);
        if (!found || !(*found)->IsKindOf(T::ClassInfo()))
            return WrongKind;
        object = std::static_pointer_cast<T>(*found);
        return Ok;
    }

    // The stored bytes of an entry inside the mapped file (valid until
    // Close), with its packer number and stored size; nothing is unpacked.
    int GetRaw(std::string_view name, const uint8_t*& bytes, uint32_t& packer, uint32_t& size);

    // Called with the name of every lookup that finds no entry (the lock is
    // held: the listener must not look up in this container). Lets a test
    // list the names the program asks for and the container lacks; none by
    // default.
    using MissListener = std::function<void(std::string_view name)>;
    void SetMissListener(MissListener listener);

    // Copies of the inventory's entries, for listing; empty when closed.
    std::vector<std::pair<std::string, CXRInvEntry>> Entries() const;

    // Where the container sits for a program: the program path with its
    // extension replaced by "xrf" (or ".xrf" appended when the program's
    // file name has none).
    static std::string PathForProgram(const std::string& programPath);

private:
    int ReadInventory();
    void CloseLocked();
    int FindLocked(std::string_view name, const CXRInvEntry*& entry) const;
    bool TakeReadAhead(std::string_view name, Item& result);
    void JoinReadAhead();

    CPackerSet m_packers;
    std::shared_ptr<CXRInventory> m_inventory;
    bool m_open = false;
    int m_fd = -1;
    const uint8_t* m_view = nullptr;
    size_t m_viewSize = 0;
    bool m_released = false;
    mutable std::mutex m_lock;
    CClassRegistry m_classes;
    MissListener m_onMiss;
    // Reading ahead: the names asked for and not yet taken, those not yet
    // read, what was read of them (signalled name by name), the thread, and
    // the lock of joining it.
    std::vector<std::string> m_aheadNames;
    std::vector<std::string> m_aheadPending;
    std::condition_variable m_aheadRead;
    std::map<std::string, Item, std::less<>> m_aheadItems;
    std::thread m_aheadThread;
    std::mutex m_aheadJoin;
};
