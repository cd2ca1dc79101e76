// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/files/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace files_test {

namespace {

// Forks; the parent gets the child's pid at once, while the child sends stdin and stdout to
// /dev/null, stderr to errFile (truncated) and becomes vtptool, exiting with 127 if execv fails.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& errFile, long long sizeLimit)
{
    const std::string program = Vtptool();
    std::vector<std::string> words { program };
    words.insert(words.end(), arguments.begin(), arguments.end());
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    // The child: its own process group, so a watchdog kill takes helpers too.
    ::setpgid(0, 0);
    const int null = ::open("/dev/null", O_RDWR);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err, 2);
    if (sizeLimit > 0) {
        // The ignored signal disposition and the limit both survive execv, so they apply to
        // vtptool itself.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit { rlim_t(sizeLimit), rlim_t(sizeLimit) };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The pointers come from the strings in words, which outlive the execv call.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

} // namespace

std::string Vtptool()
{
    return std::string(VT_BINARY_DIR) + "/tools/vtptool";
}

pid_t Start(const std::vector<std::string>& arguments, const std::string& errFile)
{
    return Spawn(arguments, errFile, 0);
}

// Polls every 5 ms without blocking; past the deadline it kills the whole process group and then
// the child by pid, reaps it and returns -1. A child ended by a signal gives 128 + the signal, so
// SIGKILL gives 137.
int Wait(pid_t child, double timeoutSeconds, bool* hung)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(-child, SIGKILL);
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            if (hung)
                *hung = true;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ToolRun RunTool(const std::vector<std::string>& arguments, double timeoutSeconds, long long sizeLimit)
{
    // The name carries this test process's pid, so test processes running side by side never share
    // a stderr file; runs within one process reuse it, and it is removed once read.
    const std::string errFile = std::string(VT_TEST_SCRATCH_DIR) + "/files_err_" + std::to_string(::getpid()) + ".txt";
    ToolRun run;
    const pid_t child = Spawn(arguments, errFile, sizeLimit);
    run.status = Wait(child, timeoutSeconds, &run.hung);
    run.err = ReadAll(errFile);
    fs::remove(errFile);
    return run;
}

std::string FreshFolder(const std::string& name)
{
    // Inside a folder named after the running test: ctest runs every test in
    // a process of its own, side by side, and two tests may choose one name.
    // A suite's set-up runs before any test and makes its name unique itself.
    std::string folder = std::string(VT_TEST_SCRATCH_DIR) + "/files/";
    // Outside a running test, for example in a suite's set-up, there is no test info and the
    // folder sits directly under files/.
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        folder += std::string(test->test_suite_name()) + "." + test->name() + "/";
    folder += name;
    std::error_code ec;
    // Errors in removing an earlier folder are ignored; create_directories throws if the folder
    // cannot be made.
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    return folder;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Hidden entries such as ".x.part" are listed too; sorting lets callers compare against a sorted
// list.
std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

SmallDisk::SmallDisk(const std::string& name, long long bytes)
    : m_folder(FreshFolder(name))
{
    // Without root nothing is mounted, m_mounted stays false and the folder is a plain fresh
    // folder on the scratch disk.
    if (::geteuid() != 0)
        return;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    m_mounted = ::mount("tmpfs", m_folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk()
{
    // A lazy detach unmounts even while some process still has files open there.
    if (m_mounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
}

} // namespace files_test
