// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/CSMTPChannel.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "mail/CTlsLibrary.h"

namespace {

using Clock = std::chrono::steady_clock;

// A reply longer than this is not a mail server talking; reading stops
// rather than letting the peer fill memory.
constexpr std::size_t MaxReplyBytes = 64 * 1024;
// Each read takes at most this many bytes into a stack buffer; ReadReply, FlushTls and FeedTls
// each hold one such buffer.
constexpr std::size_t ReceiveChunk = 16 * 1024;

// Waits until fd is ready for events or the deadline passes: 1 ready, 0 time
// is up, -1 poll failed (errno).
int WaitFor(int fd, short events, Clock::time_point deadline)
{
    // poll can return early on a signal (EINTR) or at the 60-second cap. Both cases loop and
    // recompute the time left, so a 150000 ms wait polls for 60000, 60000 and then 30000 ms.
    for (;;) {
        // Rounded up, so the wait never ends before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        pollfd p { fd, events, 0 };
        // Caps each poll at 60000 ms, well inside poll's int millisecond argument.
        const int timeout = left > 60000 ? 60000 : static_cast<int>(left);
        const int r = ::poll(&p, 1, timeout);
        // Any event, POLLERR and POLLHUP included, counts as ready. The following send, recv or
        // SO_ERROR check then reports the actual failure.
        if (r > 0)
            return 1;
        if (r < 0 && errno != EINTR)
            return -1;
    }
}

// The decimal number a reply line starts with, 0 when there is none.
int LeadingNumber(const std::string& line)
{
    int value = 0;
    // At most six digits are read. "250 OK" and "250-SIZE" both give 250, while a line starting
    // with a letter gives 0, which callers treat like no reply.
    for (std::size_t i = 0; i < line.size() && i < 6; ++i) {
        const char c = line[i];
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool IsContinuationLine(const std::string& line)
{
    // "250-PIPELINING" continues a reply while "250 OK" ends it; any line not of the form three
    // digits and '-' also ends the reply.
    return line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0]))
        && std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2]))
        && line[3] == '-';
}

std::string OpenSslErrorText(const char* what)
{
    std::string text = what;
    // Takes the oldest queued OpenSSL error, then clears the rest, so a later failure never
    // reports an error left over from this one.
    const unsigned long e = ERR_get_error();
    if (e != 0) {
        char buffer[256];
        ERR_error_string_n(e, buffer, sizeof buffer);
        text += ": ";
        text += buffer;
    }
    ERR_clear_error();
    return text;
}

} // namespace

// Member order matters: ssl is declared after ctx, so it is destroyed first and frees both BIOs
// before the context goes.
struct CSMTPChannel::Tls {
    struct CtxFree {
        void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
    };
    struct SslFree {
        void operator()(SSL* p) const { SSL_free(p); }
    };
    std::unique_ptr<SSL_CTX, CtxFree> ctx;
    std::unique_ptr<SSL, SslFree> ssl;
    BIO* input = nullptr;   // network bytes for the TLS engine, owned by ssl
    BIO* output = nullptr;  // TLS bytes for the network, owned by ssl
};

CSMTPChannel::CSMTPChannel() = default;

CSMTPChannel::~CSMTPChannel()
{
    Close();
}

void CSMTPChannel::Fail(int error, const std::string& text)
{
    // A broken channel refuses SendAll and ReadReply and makes Close skip the TLS shutdown. Only
    // Connect and Attach clear the flag.
    m_broken = true;
    m_error = error;
    m_errorText = text;
}

int CSMTPChannel::Connect(const std::string& host, int port, Timeout timeout)
{
    // Close comes first, so any earlier socket and TLS state are dropped before the error fields
    // are reset.
    Close();
    m_error = 0;
    m_errorText.clear();
    if (port <= 0 || port > 65535) {
        m_errorText = "port " + std::to_string(port) + " is out of range";
        return ConnectBadPort;
    }
    if (host.empty()) {
        m_errorText = "no server name";
        return ConnectUnknownHost;
    }
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The service is the port's decimal string, so AI_NUMERICSERV skips any service-name lookup.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int gai = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (gai != 0 || !found) {
        m_errorText = "cannot resolve " + host + ": " + ::gai_strerror(gai);
        return ConnectUnknownHost;
    }
    // The unique_ptr frees the address list on every return path below.
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> list(found, ::freeaddrinfo);

    // One deadline covers the whole address list, so an address tried late gets only the time that
    // is left.
    const auto deadline = Clock::now() + timeout;
    bool madeSocket = false;
    int lastError = 0;
    for (const addrinfo* a = list.get(); a; a = a->ai_next) {
        // Non-blocking lets WaitFor bound the connect; CLOEXEC keeps the socket out of child
        // processes.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            // Until some socket exists, lastError keeps socket()'s errno for the ConnectNoSocket
            // text. After that, later socket failures leave the last connect error in place.
            if (!madeSocket)
                lastError = errno;
            continue;
        }
        madeSocket = true;
        int error = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            // EINPROGRESS is the normal start of a non-blocking connect. Writability then signals
            // completion, and SO_ERROR gives the outcome, 0 on success.
            if (error == EINPROGRESS) {
                const int ready = WaitFor(fd, POLLOUT, deadline);
                if (ready == 0) {
                    error = ETIMEDOUT;
                } else if (ready < 0) {
                    error = errno;
                } else {
                    socklen_t length = sizeof error;
                    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                        error = errno;
                }
            }
        }
        if (error == 0) {
            // The socket stays non-blocking; RawSend and RawReceive wait with poll.
            m_socket = fd;
            m_broken = false;
            return ConnectOk;
        }
        ::close(fd);
        lastError = error;
        if (error == ETIMEDOUT)
            break;  // the time limit covers all addresses together
    }
    m_error = lastError;
    if (!madeSocket) {
        m_errorText = std::string("cannot create a socket: ") + std::strerror(lastError);
        return ConnectNoSocket;
    }
    // The text names the error of the last address tried.
    m_errorText = "cannot connect to " + host + " port " + service + ": " + std::strerror(lastError);
    return ConnectFailed;
}

void CSMTPChannel::Attach(int socket)
{
    Close();
    // The channel takes over the socket, and Close or the destructor will close it.
    m_socket = socket;
    m_broken = false;
    m_error = 0;
    m_errorText.clear();
}

bool CSMTPChannel::StartTls(const std::string& host, const std::string& caFile, Timeout timeout)
{
    if (m_socket < 0 || m_broken) {
        Fail(ENOTCONN, "TLS needs an open connection");
        return false;
    }
    // Without the TLS library, the loader's reason becomes the error text and no errno is set.
    if (std::string why; !CTlsLibrary::Load(&why)) {
        Fail(0, why);
        return false;
    }
    // The deadline is fixed before setup, so the handshake gets whatever remains of timeout.
    const auto deadline = Clock::now() + timeout;
    auto tls = std::make_unique<Tls>();
    tls->ctx.reset(SSL_CTX_new(TLS_client_method()));
    if (!tls->ctx) {
        Fail(0, OpenSslErrorText("cannot create a TLS context"));
        return false;
    }
    // Versions below TLS 1.2 are refused. With SSL_VERIFY_PEER the handshake fails when the
    // server's chain does not verify.
    SSL_CTX_set_min_proto_version(tls->ctx.get(), TLS1_2_VERSION);
    SSL_CTX_set_verify(tls->ctx.get(), SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_set_default_verify_paths(tls->ctx.get()) != 1)
        ERR_clear_error();  // no system store: only caFile can vouch for the server
    // caFile adds to the system store instead of replacing it.
    if (!caFile.empty() && SSL_CTX_load_verify_locations(tls->ctx.get(), caFile.c_str(), nullptr) != 1) {
        Fail(0, OpenSslErrorText(("cannot load the certificates in " + caFile).c_str()));
        return false;
    }
    tls->ssl.reset(SSL_new(tls->ctx.get()));
    // Memory BIOs keep the engine off the socket: FlushTls moves its output to the socket and
    // FeedTls moves socket data into its input, both under the caller's deadline.
    tls->input = BIO_new(BIO_s_mem());
    tls->output = BIO_new(BIO_s_mem());
    if (!tls->ssl || !tls->input || !tls->output) {
        // Until SSL_set_bio the BIOs belong to nobody, so this path frees them itself; ssl and ctx
        // go with tls.
        BIO_free(tls->input);
        BIO_free(tls->output);
        Fail(0, OpenSslErrorText("cannot set up TLS"));
        return false;
    }
    SSL_set_bio(tls->ssl.get(), tls->input, tls->output);
    SSL_set_connect_state(tls->ssl.get());

    // The certificate must name the server we were asked to reach: its IP
    // address when given as one, else its host name (also sent as SNI).
    in6_addr address6;
    in_addr address4;
    // IPv4 is tried first, then IPv6. A literal address is matched against the certificate's IP
    // entries and gets no SNI name, since SNI carries only host names.
    const bool isAddress = ::inet_pton(AF_INET, host.c_str(), &address4) == 1
        || ::inet_pton(AF_INET6, host.c_str(), &address6) == 1;
    const bool named = isAddress ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls->ssl.get()), host.c_str()) == 1
                                 : SSL_set_tlsext_host_name(tls->ssl.get(), host.c_str()) == 1
            && SSL_set1_host(tls->ssl.get(), host.c_str()) == 1;
    if (!named) {
        Fail(0, OpenSslErrorText(("cannot check the certificate against " + host).c_str()));
        return false;
    }

    // m_tls must be set before the loop because FlushTls and FeedTls reach the BIOs through it.
    m_tls = std::move(tls);
    // Bytes read before TLS started are dropped, so none of them can pass for protected data.
    m_pending.clear();
    for (;;) {
        const int r = SSL_do_handshake(m_tls->ssl.get());
        if (r == 1)
            break;
        const int e = SSL_get_error(m_tls->ssl.get(), r);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
            // WANT_WRITE needs only the queued output sent. WANT_READ first sends what the engine
            // produced, then waits for one chunk from the server.
            if (FlushTls(deadline) && (e == SSL_ERROR_WANT_WRITE || FeedTls(deadline)))
                continue;
            // The failed transfer has already set m_errorText (time-out, closed connection or send
            // error), and that text is kept as the reason.
            m_errorText = "TLS handshake with " + host + " failed: " + m_errorText;
        } else {
            // A verification failure shows in the verify result, and that reason names the
            // certificate problem directly.
            const long verify = SSL_get_verify_result(m_tls->ssl.get());
            if (verify != X509_V_OK) {
                Fail(0, "certificate of " + host + " not accepted: " + X509_verify_cert_error_string(verify));
                ERR_clear_error();
            } else {
                Fail(0, OpenSslErrorText(("TLS handshake with " + host + " failed").c_str()));
            }
        }
        // Alerts for the server are pointless now; the connection is over.
        m_broken = true;
        return false;
    }
    // The step that finished the handshake may have left records in the output BIO; they must
    // reach the server before the first command.
    return FlushTls(deadline);
}

bool CSMTPChannel::SendAll(std::string_view data, Timeout timeout)
{
    if (m_socket < 0 || m_broken) {
        // An earlier, more specific error is kept; ENOTCONN is set only when none is recorded.
        if (m_error == 0)
            m_error = ENOTCONN;
        return false;
    }
    const auto deadline = Clock::now() + timeout;
    if (!m_tls)
        return RawSend(data, deadline);
    while (!data.empty()) {
        std::size_t written = 0;
        // Each successful write is flushed to the socket before the next one, so at most one
        // write's records wait in the memory BIO.
        const int r = SSL_write_ex(m_tls->ssl.get(), data.data(), data.size(), &written);
        if (r == 1) {
            data.remove_prefix(written);
            if (!FlushTls(deadline))
                return false;
            continue;
        }
        const int e = SSL_get_error(m_tls->ssl.get(), r);
        // The engine may need server data in the middle of a write, such as a post-handshake
        // message. Queued output goes out first, then one chunk is read.
        if (e == SSL_ERROR_WANT_READ) {
            if (!FlushTls(deadline) || !FeedTls(deadline))
                return false;
        } else if (e == SSL_ERROR_WANT_WRITE) {
            if (!FlushTls(deadline))
                return false;
        } else {
            Fail(EPROTO, OpenSslErrorText("TLS send failed"));
            return false;
        }
    }
    return true;
}

int CSMTPChannel::ReadReply(Timeout timeout, std::string* text)
{
    // text is cleared even when the call fails, so callers never see a previous reply.
    if (text)
        text->clear();
    if (m_socket < 0 || m_broken)
        return 0;
    const auto deadline = Clock::now() + timeout;
    std::size_t replyBytes = 0;
    for (;;) {
        std::size_t end;
        // Bytes after the reply's last line stay in m_pending for the next call.
        while ((end = m_pending.find('\n')) != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            replyBytes += end + 1;
            // Lines may end in CRLF or a bare LF. The CR is dropped and the lines are joined with
            // '\n'.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (text) {
                if (!text->empty())
                    *text += '\n';
                *text += line;
            }
            if (!IsContinuationLine(line))
                return LeadingNumber(line);
        }
        // Counts both the consumed lines and the unterminated tail. For example, 70 KiB with no
        // line break, read in full 16 KiB chunks, fails once the fifth read takes it above 64 KiB.
        if (replyBytes + m_pending.size() > MaxReplyBytes) {
            Fail(EMSGSIZE, "the server's reply is longer than " + std::to_string(MaxReplyBytes) + " bytes");
            return 0;
        }
        char buffer[ReceiveChunk];
        const long n = Receive(buffer, sizeof buffer, deadline);
        // Receive gives 0 only for a close: plain EOF, a TLS close_notify, or a socket closed
        // under TLS.
        if (n == 0) {
            Fail(ECONNRESET, "the server closed the connection");
            return 0;
        }
        if (n < 0) {
            // A time-out leaves the connection usable for a last "quit".
            if (m_error == ETIMEDOUT)
                m_errorText = "no reply from the server within " + std::to_string(timeout.count()) + " ms";
            // The time-out text names the whole limit given to this call; other failures have
            // already set their text through Fail.
            return 0;
        }
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
}

void CSMTPChannel::DiscardPending()
{
    // Plaintext the server sent after its 220 cannot then be read as part of a reply over TLS.
    m_pending.clear();
}

void CSMTPChannel::Close()
{
    if (m_socket >= 0) {
        if (m_tls && !m_broken) {
            // Best effort close_notify; the server has already said goodbye.
            if (SSL_shutdown(m_tls->ssl.get()) >= 0)
                FlushTls(Clock::now() + std::chrono::milliseconds(200));
            ERR_clear_error();
        }
        ::close(m_socket);
    }
    // m_broken is left as it is; Connect and Attach reset it.
    m_socket = -1;
    m_tls.reset();
    m_pending.clear();
}

bool CSMTPChannel::IsOpen() const
{
    // A channel that only timed out on a read is still open; one that went through Fail is not.
    return m_socket >= 0 && !m_broken;
}

bool CSMTPChannel::IsTls() const
{
    return m_tls != nullptr;
}

bool CSMTPChannel::RawSend(std::string_view data, Deadline deadline)
{
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of SIGPIPE.
        // MSG_DONTWAIT keeps the call from blocking even if Attach supplied a blocking socket.
        const ssize_t n = ::send(m_socket, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int ready = WaitFor(m_socket, POLLOUT, deadline);
            if (ready > 0)
                continue;
            if (ready == 0)
                Fail(ETIMEDOUT, "the server took no data for too long");
            else
                Fail(errno, std::string("send failed: ") + std::strerror(errno));
            return false;
        }
        // A send that returns 0 for non-empty data is treated as a broken pipe, so the loop cannot
        // spin.
        const int error = n < 0 ? errno : EPIPE;
        Fail(error, std::string("send failed: ") + std::strerror(error));
        return false;
    }
    return true;
}

long CSMTPChannel::RawReceive(char* buffer, std::size_t size, Deadline deadline)
{
    for (;;) {
        const ssize_t n = ::recv(m_socket, buffer, size, MSG_DONTWAIT);
        // 0 is an orderly close and is returned as is for the caller to interpret.
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const int ready = WaitFor(m_socket, POLLIN, deadline);
            if (ready > 0)
                continue;
            if (ready == 0) {
                // Not broken: the caller may still say "quit".
                m_error = ETIMEDOUT;
                m_errorText = "no data from the server in time";
            } else {
                Fail(errno, std::string("receive failed: ") + std::strerror(errno));
            }
            return -1;
        }
        Fail(errno, std::string("receive failed: ") + std::strerror(errno));
        return -1;
    }
}

long CSMTPChannel::Receive(char* buffer, std::size_t size, Deadline deadline)
{
    if (!m_tls)
        return RawReceive(buffer, size, deadline);
    for (;;) {
        std::size_t read = 0;
        // One record may need several network chunks before it decrypts; each WANT_READ reads one
        // more chunk.
        const int r = SSL_read_ex(m_tls->ssl.get(), buffer, size, &read);
        if (r == 1)
            return static_cast<long>(read);
        const int e = SSL_get_error(m_tls->ssl.get(), r);
        // ZERO_RETURN is the server's close_notify, reported like a plain close.
        if (e == SSL_ERROR_ZERO_RETURN)
            return 0;
        if (e == SSL_ERROR_WANT_READ) {
            if (!FlushTls(deadline))
                return -1;
            if (!FeedTls(deadline))
                return m_broken && m_error == ECONNRESET ? 0 : -1;
            continue;
        }
        if (e == SSL_ERROR_WANT_WRITE) {
            if (!FlushTls(deadline))
                return -1;
            continue;
        }
        Fail(EPROTO, OpenSslErrorText("TLS receive failed"));
        return -1;
    }
}

bool CSMTPChannel::FlushTls(Deadline deadline)
{
    char buffer[ReceiveChunk];
    for (;;) {
        // An empty memory BIO returns a value of 0 or less, which ends the loop with success.
        const int n = BIO_read(m_tls->output, buffer, sizeof buffer);
        if (n <= 0)
            return true;
        if (!RawSend(std::string_view(buffer, static_cast<std::size_t>(n)), deadline))
            return false;
    }
}

bool CSMTPChannel::FeedTls(Deadline deadline)
{
    char buffer[ReceiveChunk];
    const long n = RawReceive(buffer, sizeof buffer, deadline);
    // Reads one chunk per call. A closed socket is recorded as ECONNRESET, which Receive maps to
    // an orderly close.
    if (n == 0)
        Fail(ECONNRESET, "the server closed the connection");
    if (n <= 0)
        return false;
    // Succeeds only when the input BIO accepted all n bytes.
    return BIO_write(m_tls->input, buffer, static_cast<int>(n)) == n;
}
