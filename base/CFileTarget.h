// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way a file is written: into a temporary file in the target's
// folder (unnamed where the file system allows, else a hidden name that
// carries our process id), every write checked, synced, then put in place
// of the target in one rename and the folder synced. A failed, cancelled or
// killed write never truncates nor destroys the earlier file, and leaves no
// temporary behind (named ones of dead processes are removed on the next
// write into the folder).
//
// A new file gets the permissions the umask gives; a replaced file keeps
// its mode and, where we may, its group. A target the user made read-only
// is refused with ERR_WRITE_PROTECT unless kReplaceReadOnly is given; a
// missing folder answers ERR_FILE_NOTFOUND; a name longer than the folder
// takes, or a target that is one of the inputs read under a CInputGuard,
// answers ERR_FILE_NAME. Results are error codes (base/ErrorCodes.h), 0
// for success; each failure is recorded with its file and the system's
// reason (base/CFileFailure.h).
//
// Several files that belong together go through CFileSet.

#include <cstddef>
#include <functional>
#include <string>

class CFileTarget {
public:
    enum Flags { kReplaceReadOnly = 1 };
    // Exports refuse a drive with this many free bytes or fewer.
    static constexpr unsigned long long kMinFreeBytes = 2000000;

    explicit CFileTarget(std::string path, int flags = 0);
    ~CFileTarget(); // an uncommitted temporary is discarded
    CFileTarget(const CFileTarget&) = delete;
    CFileTarget& operator=(const CFileTarget&) = delete;

    // Makes the temporary beside the target.
    int Open();
    // A name the temporary can be opened by (valid after Open), for
    // libraries that want a file name rather than a descriptor.
    const std::string& Temporary() const { return m_temporaryName; }
    int Descriptor() const { return m_fd; }
    // Appends bytes to the temporary through its descriptor.
    int Write(const void* data, size_t length);
    // Syncs the temporary to disk; after this only Commit remains.
    int Finish();
    // Puts the finished temporary in place of the target and syncs the
    // folder.
    int Commit();
    // Gives the temporary up (the target stays as it was).
    void Discard();
    const std::string& Path() const { return m_path; }
    // The folder the file is put in and the file there, links followed
    // (valid after Open).
    const std::string& Folder() const { return m_folder; }
    const std::string& Target() const { return m_target; }

    // For a set of files (CFileSet): the file now at the target, if any,
    // is kept under a hidden name of ours until ReleasePrevious;
    // RestorePrevious puts it back, or removes what Commit put where there
    // was nothing.
    int KeepPrevious();
    void RestorePrevious();
    void ReleasePrevious();

    // The checks made before a long write: a missing folder, a read-only
    // target, a folder that takes no new file (ERR_WRITE_PROTECT), or
    // minFree bytes or fewer free (ERR_INSUFFICIENT_DISKSPACE).
    static int Check(const std::string& path, unsigned long long minFree = kMinFreeBytes, int flags = 0);
    // Calls write with a name of the temporary; when it answers true the
    // temporary is finished and committed.
    static int WriteVia(const std::string& path, const std::function<bool(const std::string& temporary)>& write,
                        int flags = 0);
    // The same for bytes already in memory.
    static int WriteBytes(const std::string& path, const void* data, size_t length, int flags = 0);

private:
    std::string m_path;       // as the caller named it
    std::string m_target;     // symbolic link followed
    std::string m_folder;
    std::string m_name;       // target's file name
    std::string m_temporaryName;
    int m_flags;
    int m_fd = -1;
    int m_keepMode = -1;      // the replaced file's mode
    bool m_unnamed = false;   // O_TMPFILE: nothing on disk until Commit
    bool m_finished = false;
    bool m_committed = false;
    std::string m_previous;   // where KeepPrevious kept the earlier file
};
