// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files written together (an OBJ with its MTL and PNG, a video and its
// companions) commit together: each is written aside, and the renames
// happen only once every one of them is complete and synced. A failure
// before that leaves every earlier file as it was. The renames of one set
// happen under an advisory lock (flock) on the folder of the first file,
// so two programs writing sets of the same names at once leave one whole
// set, never the files of one beside the files of the other.

#include <memory>
#include <string>
#include <vector>

#include "base/CFileTarget.h"

class CFileSet {
public:
    // Opens a target of the set; 0 or an error code (nothing is written
    // yet, the set may be given up).
    int Add(const std::string& path, int flags = 0);
    // The target added as index'th (0 first).
    CFileTarget& At(size_t index) { return *m_targets.at(index); }
    // Writes a whole file of the set from memory.
    int AddBytes(const std::string& path, const void* data, size_t length, int flags = 0);
    // Finishes every target, then commits them all; on a failure before
    // the first rename nothing changes.
    int CommitAll();

private:
    std::vector<std::unique_ptr<CFileTarget>> m_targets;
};
