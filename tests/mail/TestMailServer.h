// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs tests/mail/smtp_server.py (aiosmtpd) as a child process on a free
// port of 127.0.0.1 and stops it again. Messages land in a fresh directory.

#include <string>
#include <sys/types.h>
#include <vector>

class TestMailServer {
public:
    // extraArgs are passed to the script (--security, --cert, --user, ...).
    explicit TestMailServer(const std::vector<std::string>& extraArgs = {});
    ~TestMailServer();
    TestMailServer(const TestMailServer&) = delete;
    TestMailServer& operator=(const TestMailServer&) = delete;

    bool Started() const { return m_port > 0; }
    int Port() const { return m_port; }
    const std::string& Directory() const { return m_directory; }
    // Path of the n-th stored message (1 = first), and its envelope text.
    std::string MessagePath(int n) const;
    std::string Envelope(int n) const;

    // A scratch path unique to this process and call.
    static std::string ScratchPath(const std::string& stem);
    static std::string ScriptPath(const std::string& name);
    static std::string ReadFile(const std::string& path);

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_port = 0;
    std::string m_directory;
};
