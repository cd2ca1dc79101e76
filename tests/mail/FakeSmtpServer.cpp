// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/mail/FakeSmtpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

namespace {

// This is the longest wait, in milliseconds, for the client to connect and for each chunk it
// sends; after that the thread gives up and ends.
constexpr int WaitMs = 10000;

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

FakeSmtpServer::FakeSmtpServer(Script script, bool ipv6)
{
    // The address's port stays 0, so the system picks a free loopback port, which getsockname
    // reads back into m_port. Any failing step returns before the thread starts, so no script
    // runs.
    m_listen = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage address {};
    socklen_t length;
    if (ipv6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&address);
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_loopback;
        length = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&address);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof *a;
    }
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(m_listen, 1) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                        : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    // The thread serves one connection only: the backlog is 1 and accept runs once.
    m_thread = std::thread([this, script = std::move(script)] {
        pollfd p { m_listen, POLLIN, 0 };
        if (::poll(&p, 1, WaitMs) <= 0)
            return;
        m_connection = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (m_connection < 0)
            return;
        script(*this);
        // Whatever the client still sends (a last "quit") belongs to the
        // transcript too.
        WaitForClose();
        CloseConnection();
    });
}

FakeSmtpServer::~FakeSmtpServer()
{
    // The thread is joined before the listening socket closes, so it never polls a closed
    // descriptor.
    Join();
    if (m_listen >= 0)
        ::close(m_listen);
}

void FakeSmtpServer::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void FakeSmtpServer::Send(std::string_view bytes)
{
    // MSG_NOSIGNAL turns a send to a closed peer into an error return rather than SIGPIPE; that
    // error is ignored.
    if (m_connection >= 0)
        (void)::send(m_connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

bool FakeSmtpServer::Fill()
{
    if (m_connection < 0)
        return false;
    pollfd p { m_connection, POLLIN, 0 };
    if (::poll(&p, 1, WaitMs) <= 0)
        return false;
    char buffer[4096];
    const ssize_t n = ::recv(m_connection, buffer, sizeof buffer, 0);
    // Fill returns false on a timeout, an error or the peer closing (recv returning 0).
    if (n <= 0)
        return false;
    // The readers consume m_buffer, while m_transcript keeps every byte received.
    m_buffer.append(buffer, static_cast<std::size_t>(n));
    m_transcript.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> FakeSmtpServer::ReadLine()
{
    std::size_t end;
    while ((end = m_buffer.find("\r\n")) == std::string::npos) {
        if (!Fill())
            return std::nullopt;
    }
    // The line keeps its CRLF; bytes after it stay in m_buffer for the next read.
    std::string line = m_buffer.substr(0, end + 2);
    m_buffer.erase(0, end + 2);
    return line;
}

std::string FakeSmtpServer::ReadData()
{
    std::size_t end;
    // The terminator may also follow "data"'s own line directly.
    while ((end = ("\r\n" + m_buffer).find("\r\n.\r\n")) == std::string::npos) {
        if (!Fill())
            break;
    }
    if (end == std::string::npos) {
        // No terminator came before the client stopped, so everything buffered is returned.
        std::string all = m_buffer;
        m_buffer.clear();
        return all;
    }
    std::string data = m_buffer.substr(0, end + 3);
    m_buffer.erase(0, end + 3);
    return data;
}

void FakeSmtpServer::WaitForClose()
{
    while (Fill()) {
    }
}

void FakeSmtpServer::CloseConnection()
{
    if (m_connection >= 0)
        ::close(m_connection);
    m_connection = -1;
}

FakeSmtpServer::Script FakeSmtpServer::Converse(std::map<std::string, std::string> replies)
{
    // A reply is looked up first by the whole command line without CRLF, then by its lowercased
    // verb, then the default; the greeting and the reply after the data body use the keys
    // "greeting" and ".".
    return [replies = std::move(replies)](FakeSmtpServer& server) {
        // Answers "SILENT" and "CLOSE" end the conversation; true then.
        auto answer = [&server](const std::string& reply) {
            if (reply == "SILENT") {
                server.WaitForClose();
                return true;
            }
            if (reply == "CLOSE") {
                server.CloseConnection();
                return true;
            }
            server.Send(reply);
            return false;
        };
        auto pick = [&replies](const std::string& key, const std::string& verb, const std::string& fallback) {
            if (auto it = replies.find(key); it != replies.end())
                return it->second;
            if (auto it = replies.find(verb); it != replies.end())
                return it->second;
            return fallback;
        };
        if (answer(pick("greeting", "greeting", "220 fake.test ESMTP ready\r\n")))
            return;
        while (auto line = server.ReadLine()) {
            const std::string command = line->substr(0, line->size() - 2);
            // The verb is the first word in lower case: "MAIL FROM:<a@b>" gives "mail".
            const std::string verb = Lower(command.substr(0, command.find(' ')));
            if (verb == "quit") {
                answer(pick(command, verb, "221 bye\r\n"));
                return;
            }
            if (verb == "data") {
                if (answer(pick(command, verb, "354 go ahead\r\n")))
                    return;
                // A DATA reply that is not 354 means no body follows, so the next line is read as
                // a command.
                if (pick(command, verb, "354").compare(0, 3, "354") != 0)
                    continue;
                // The body is dropped here, though it stays in the transcript.
                server.ReadData();
                if (answer(pick(".", ".", "250 queued\r\n")))
                    return;
                continue;
            }
            if (answer(pick(command, verb, "250 ok\r\n")))
                return;
        }
    };
}
