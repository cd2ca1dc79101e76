// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files written together (an OBJ with its MTL and PNG, a glTF with its
// buffer and texture) change together: each is written aside, and the
// renames happen only once every one of them is complete and synced. The
// file added last is the set's entry, the one naming the others: its
// earlier version leaves first and it comes last, so no reader ever finds
// an entry beside companions of another set. A failure at any step puts
// the earlier set back whole; a stop signal (SIGINT, SIGTERM, SIGHUP)
// arriving during the renames takes effect once they are done. The renames
// of one set happen under an advisory lock (flock) on the folder of the
// first file, so two programs writing sets of the same names at once leave
// one whole set, never the files of one beside the files of the other.

#include <functional>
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
    // Finishes every target, then puts them all in place; on a failure the
    // earlier files are as they were.
    int CommitAll();

    // For tests: called before the rename of the index'th file; an error
    // number it answers makes that rename fail with it.
    static void SetRenameHook(std::function<int(size_t index)> hook);

private:
    std::vector<std::unique_ptr<CFileTarget>> m_targets;
};
