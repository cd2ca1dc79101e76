// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A named single-instance lock: an flock on "<name>.lock" in the user's
// private runtime folder (platform/CRuntimeFolder: $XDG_RUNTIME_DIR, else a
// checked folder of the user's own, never a shared name in /tmp). The
// lock lives as long as the object (or until Unlock); the kernel drops it
// when the process ends in any way, so a crashed program never leaves a
// stale lock behind. Two objects of the same name exclude each other even
// within one process.

#include <string>

class CInstanceLock {
public:
    explicit CInstanceLock(std::string name);
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Takes the lock without waiting; false when another holder has it or
    // the lock file cannot be opened. True at once when already held here.
    bool TryLock();
    void Unlock();
    bool IsLocked() const { return m_fd >= 0; }

    // Whether someone else holds the lock of that name now: takes it and
    // gives it back at once when free. A lock that cannot be tested at all
    // counts as held, the careful answer.
    static bool IsHeldElsewhere(const std::string& name);
    // The file the lock of that name uses (empty when there is no safe
    // folder for it: CRuntimeFolder::Problem() says why).
    static std::string FilePath(const std::string& name);

private:
    std::string m_name;
    int m_fd = -1;
};
