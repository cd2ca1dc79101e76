// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One TCP connection to a mail server, optionally inside TLS, with a time
// limit on every wait. Reads whole SMTP replies: CRLF-terminated lines,
// continuation lines marked by "-" after the code, however the bytes are
// split across packets.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

class CSMTPChannel {
public:
    using Timeout = std::chrono::milliseconds;

    // Results of Connect (the values of the mail client's results).
    static constexpr int ConnectOk = 0;
    static constexpr int ConnectUnknownHost = 1;
    static constexpr int ConnectBadPort = 2;
    static constexpr int ConnectNoSocket = 3;
    static constexpr int ConnectFailed = 4;

    CSMTPChannel();
    ~CSMTPChannel();
    CSMTPChannel(const CSMTPChannel&) = delete;
    CSMTPChannel& operator=(const CSMTPChannel&) = delete;

    // Resolves the host (IPv4 and IPv6) and connects to the first address
    // that answers within the time limit. Returns one of the Connect
    // values; for ConnectNoSocket and ConnectFailed Error() is the errno.
    int Connect(const std::string& host, int port, Timeout timeout);

    // Takes over an already connected stream socket (closed with the
    // channel), for connections made elsewhere.
    void Attach(int socket);

    // Runs the TLS handshake over the open connection, verifying the
    // server's certificate against the system store (and caFile when not
    // empty) and its name against host. False on failure (ErrorText()).
    bool StartTls(const std::string& host, const std::string& caFile, Timeout timeout);

    // Sends all bytes; false when the connection failed or the time ran
    // out (Error() is the errno, ETIMEDOUT for the time limit). After a
    // failure the channel is broken: later sends and reads fail at once.
    bool SendAll(std::string_view data, Timeout timeout);

    // Reads one whole reply and returns the code of its last line, or 0
    // when the connection failed, closed or the time ran out. text, when
    // given, receives the reply's lines (without line breaks, joined by
    // "\n").
    int ReadReply(Timeout timeout, std::string* text = nullptr);

    // Forgets bytes received but not yet read as a reply (bytes a server
    // sent ahead of a TLS handshake must not be taken for encrypted ones).
    void DiscardPending();

    void Close();
    bool IsOpen() const;
    bool IsTls() const;
    int Error() const { return m_error; }
    const std::string& ErrorText() const { return m_errorText; }

private:
    struct Tls;
    using Deadline = std::chrono::steady_clock::time_point;

    bool RawSend(std::string_view data, Deadline deadline);
    long RawReceive(char* buffer, std::size_t size, Deadline deadline);
    long Receive(char* buffer, std::size_t size, Deadline deadline);
    bool FlushTls(Deadline deadline);
    bool FeedTls(Deadline deadline);
    void Fail(int error, const std::string& text);

    int m_socket = -1;
    bool m_broken = false;
    int m_error = 0;
    std::string m_errorText;
    std::string m_pending;  // received bytes not yet taken as a reply
    std::unique_ptr<Tls> m_tls;
};
