// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/mail/TestMailServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Combines the process id with a counter shared by all calls, so equal stems still give different
// paths. For example, the third call in process 4711 with "certs" gives ".../smtp-4711-3-certs".
std::string TestMailServer::ScratchPath(const std::string& stem)
{
    static std::atomic<int> counter { 0 };
    return std::string(VT_TEST_SCRATCH_DIR) + "/smtp-" + std::to_string(::getpid()) + "-"
        + std::to_string(++counter) + "-" + stem;
}

std::string TestMailServer::ScriptPath(const std::string& name)
{
    return std::string(VT_TEST_DATA_DIR) + "/../mail/" + name;
}

// A file that cannot be opened yields an empty string, because inserting its unopened buffer
// writes nothing. Callers treat "" as "not stored".
std::string TestMailServer::ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TestMailServer::TestMailServer(const std::vector<std::string>& extraArgs)
{
    m_directory = ScratchPath("mailbox");
    ::mkdir(m_directory.c_str(), 0700);

    // python3 runs the script. extraArgs follow --dir, which lets tests add security options.
    std::vector<std::string> args = { "/usr/bin/python3", ScriptPath("smtp_server.py"), "--dir", m_directory };
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // argv points into the strings of args, which stay alive until execv runs.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int in[2];
    int out[2];
    // The pipes are close-on-exec, so no other child inherits them; dup2 in the child clears that
    // flag on the copies at 0 and 1. On failure, m_port stays 0 and Started() returns false.
    if (::pipe2(in, O_CLOEXEC) != 0)
        return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    // If fork fails, m_pid is -1, the read loop below is skipped and the port stays 0.
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        // The server's warnings and tracebacks go to a log beside the mail.
        const int log = ::open((m_directory + "/server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0)
            ::dup2(log, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // Closing the parent's copy of the write end just above is what lets read return 0 once the
    // child exits.
    m_stdin = in[1];

    // The script prints its port once it listens; give it ten seconds.
    std::string line;
    pollfd p { out[0], POLLIN, 0 };
    // Each poll waits up to ten seconds afresh. The loop stops at the first newline, at end of
    // file, on a read error, or after a wait with no output.
    while (m_pid > 0 && line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
        char buffer[64];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // The first line is the port number: for example, "8025\n" gives 8025. Empty or non-numeric
    // text gives 0.
    m_port = std::atoi(line.c_str());
}

// Sends SIGTERM and reaps the child, so the server has exited before the next test starts another
// one.
TestMailServer::~TestMailServer()
{
    if (m_stdin >= 0)
        ::close(m_stdin);
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

std::string TestMailServer::MessagePath(int n) const
{
    // n counts from 1. The .env file beside this one holds the envelope.
    return m_directory + "/msg-" + std::to_string(n) + ".eml";
}

std::string TestMailServer::Envelope(int n) const
{
    return ReadFile(m_directory + "/msg-" + std::to_string(n) + ".env");
}
