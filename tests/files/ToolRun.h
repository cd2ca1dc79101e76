// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs vtptool as the shell would, with a watchdog (a command that hangs is
// killed and reported as hung) and, when asked, a file size limit.

#include <string>
#include <vector>

#include <sys/types.h>

namespace files_test {

struct ToolRun {
    int status = -1;   // exit status, or 128 + signal
    bool hung = false; // killed by the watchdog
    std::string err;   // what it said on stderr
};

// The vtptool binary of this build.
std::string Vtptool();
// Runs vtptool with the arguments; sizeLimit > 0 sets RLIMIT_FSIZE in the
// child (SIGXFSZ ignored, so a write past it fails with EFBIG).
ToolRun RunTool(const std::vector<std::string>& arguments, double timeoutSeconds = 30, long long sizeLimit = 0);
// Starts vtptool without waiting; its stderr goes to errFile.
pid_t Start(const std::vector<std::string>& arguments, const std::string& errFile);
// Waits for a started child; status as above.
int Wait(pid_t child, double timeoutSeconds, bool* hung = nullptr);

// A fresh empty folder under the test scratch folder.
std::string FreshFolder(const std::string& name);
std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);
// File names in a folder, sorted.
std::vector<std::string> Listing(const std::string& folder);

// A tmpfs of the given size mounted on a fresh folder while this lives;
// Mounted() is false when we may not mount (not root).
class SmallDisk {
public:
    SmallDisk(const std::string& name, long long bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return m_mounted; }
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    bool m_mounted = false;
};

} // namespace files_test
