// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted mail server for the faults a real one rarely shows: odd
// replies, replies split into pieces, closed connections, silence. It
// accepts one connection on a free port of 127.0.0.1 (or ::1), runs the
// script on its own thread and records every byte the client sent.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

class FakeSmtpServer {
public:
    using Script = std::function<void(FakeSmtpServer&)>;

    explicit FakeSmtpServer(Script script, bool ipv6 = false);
    ~FakeSmtpServer();
    FakeSmtpServer(const FakeSmtpServer&) = delete;
    FakeSmtpServer& operator=(const FakeSmtpServer&) = delete;

    int Port() const { return m_port; }
    // Waits for the script to end; then the transcript is complete.
    void Join();
    const std::string& Transcript() const { return m_transcript; }

    // For scripts.
    void Send(std::string_view bytes);
    // One line with its CRLF; nothing at end of input or after 10 s.
    std::optional<std::string> ReadLine();
    // Message data up to and including the final "\r\n.\r\n", as sent.
    std::string ReadData();
    // Reads until the client closes the connection (a silent server).
    void WaitForClose();
    void CloseConnection();

    // A standard dialogue: greets, answers every command and reads the
    // message data. replies overrides answers, keyed by "greeting", by a
    // whole command line without CRLF ("rcpt to: <cc@x>"), by a command's
    // first word ("rcpt"), or "." for the end of the data. The answer
    // "CLOSE" closes the connection, "SILENT" says nothing until the client
    // gives up; other answers are sent as they stand.
    static Script Converse(std::map<std::string, std::string> replies = {});

private:
    bool Fill();

    int m_listen = -1;
    int m_connection = -1;
    int m_port = 0;
    std::string m_buffer;
    std::string m_transcript;
    std::thread m_thread;
};
