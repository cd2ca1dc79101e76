// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CInputGuard.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include <sys/stat.h>

#include "base/CFileFailure.h"
#include "base/ErrorCodes.h"

namespace {

// A file is identified by device and inode, so two paths that reach one file, such as a hard link
// or a symbolic link and its target, compare equal.
struct Identity {
    dev_t device;
    ino_t inode;
    bool operator==(const Identity&) const = default;
};

struct Input {
    Identity id;
    std::string path; // as it was read, for the message
};

// One set per process: a video's frames may be read on a second thread.
struct Inputs {
    std::mutex lock;
    // Counts the live guards. Nested guards share one set of remembered inputs.
    int guards = 0;
    std::vector<Input> read;
    std::vector<Identity> allowed;
};

// A function-local static, so it is built on first use, and that first construction is
// thread-safe.
Inputs& State()
{
    static Inputs inputs;
    return inputs;
}

// stat follows symbolic links, so a link yields its target's identity. The result is false when
// nothing exists at path.
bool IdentityOf(const std::string& path, Identity& id)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    id = { st.st_dev, st.st_ino };
    return true;
}

} // namespace

CInputGuard::CInputGuard()
{
    Inputs& state = State();
    const std::lock_guard<std::mutex> hold(state.lock);
    ++state.guards;
}

CInputGuard::~CInputGuard()
{
    Inputs& state = State();
    const std::lock_guard<std::mutex> hold(state.lock);
    // The lists are cleared only when the last guard ends, so an inner guard ending does not
    // forget what an outer guard still covers.
    if (--state.guards == 0) {
        state.read.clear();
        state.allowed.clear();
    }
}

void CInputGuard::Note(const std::string& path, int fd)
{
    Inputs& state = State();
    const std::lock_guard<std::mutex> hold(state.lock);
    struct stat st {};
    // fstat on the open descriptor identifies the file actually opened, not whatever the path may
    // name later.
    if (state.guards == 0 || ::fstat(fd, &st) != 0)
        return;
    const Identity id { st.st_dev, st.st_ino };
    // A file read twice is kept once, under the first path it was read by.
    const bool known = std::any_of(state.read.begin(), state.read.end(), [&](const Input& in) { return in.id == id; });
    if (!known)
        state.read.push_back({ id, path });
}

void CInputGuard::Allow(const std::string& path)
{
    Inputs& state = State();
    const std::lock_guard<std::mutex> hold(state.lock);
    Identity id {};
    // A path that does not exist yet gives no identity, so nothing is allowed for it.
    if (state.guards > 0 && IdentityOf(path, id))
        state.allowed.push_back(id);
}

int CInputGuard::Check(const std::string& target)
{
    Inputs& state = State();
    const std::lock_guard<std::mutex> hold(state.lock);
    Identity id {};
    // A target that does not exist yet cannot be a remembered input, so it passes.
    if (state.guards == 0 || state.read.empty() || !IdentityOf(target, id))
        return 0;
    if (std::find(state.allowed.begin(), state.allowed.end(), id) != state.allowed.end())
        return 0;
    for (const Input& input : state.read)
        if (input.id == id)
            return CFileFailure::Record(ERR_FILE_NAME, "",
                                        "will not write over an input: " + target + ": it is the same file as "
                                            + input.path);
    return 0;
}

// Needs no guard and takes no lock, because it touches no shared state.
bool CInputGuard::SameFile(const std::string& a, const std::string& b)
{
    Identity x {}, y {};
    return IdentityOf(a, x) && IdentityOf(b, y) && x == y;
}
