// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/CInstanceChannel.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/CRuntimeFolder.h"

// When matching, trimmed() drops the prefix's trailing space. "OPEN" with no path then also
// matches, and the path is empty.
static const QByteArray kOpen = QByteArrayLiteral("OPEN ");
// The handing side compares this after trimmed(), so only the leading "OK" is checked.
static const QByteArray kAnswer = QByteArrayLiteral("OK\n");
// A request longer than this is not a path.
static constexpr qsizetype kMaxRequest = 64 * 1024;

// One second start being answered.
struct CInstanceChannel::Connection {
    // Owned by the connection and closed by its destructor once the notifier is gone.
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    // Bytes received so far, kept across reads until a newline arrives.
    QByteArray request;
    ~Connection()
    {
        // The notifier is destroyed before the descriptor it watches is closed.
        notifier.reset();
        if (fd >= 0)
            ::close(fd);
    }
};

// The socket address of path; false when the path does not fit.
static bool AddressOf(const QString& path, sockaddr_un& address)
{
    const QByteArray name = path.toLocal8Bit();
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // Room must remain for the terminating zero that memset left, so a name of exactly sizeof
    // sun_path bytes is refused.
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Waits until fd is ready for events or the deadline passes.
static bool WaitFor(int fd, short events, const QElapsedTimer& clock, int timeoutMs)
{
    for (;;) {
        // The deadline is shared: every wait in HandOver draws on the same clock, so connecting,
        // sending and receiving together take at most timeoutMs.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd entry { fd, events, 0 };
        const int ready = ::poll(&entry, 1, int(left));
        if (ready > 0)
            return (entry.revents & (events | POLLHUP | POLLERR)) != 0;
        // An interrupted poll retries with the time that is left. A poll that timed out (0) loops
        // and then fails the left check.
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

CInstanceChannel::CInstanceChannel(QObject* parent)
    : QObject(parent)
{
}

CInstanceChannel::~CInstanceChannel()
{
    // Connections and their notifiers go before the listener they came from is closed.
    m_connections.clear();
    m_notifier.reset();
    // Only a successful Listen sets m_listener, so only the instance that bound the socket file
    // unlinks it.
    if (m_listener >= 0) {
        ::close(m_listener);
        ::unlink(m_path.toLocal8Bit().constData());
    }
}

QString CInstanceChannel::SocketPath(const QString& name)
{
    // Beside the instance lock, in the user's private runtime folder.
    return QString::fromStdString(CRuntimeFolder::File(name.toStdString() + ".socket"));
}

bool CInstanceChannel::Listen(const QString& name)
{
    const QString path = SocketPath(name);
    sockaddr_un address;
    if (!AddressOf(path, address))
        return false;
    // Non-blocking, so accept4 in OnConnection can drain pending connections until EAGAIN without
    // stalling the event loop.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Only the holder of the instance lock listens, so a socket left here
    // belongs to a run that ended without removing it.
    ::unlink(address.sun_path);
    // Only the user may connect (the folder is the user's alone as well).
    const mode_t mask = ::umask(0177);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    m_listener = fd;
    m_path = path;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &CInstanceChannel::OnConnection);
    return true;
}

void CInstanceChannel::OnConnection()
{
    for (;;) {
        // Accepts every waiting connection in one notification and stops at EAGAIN or any other
        // error.
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        Connection* raw = connection.get();
        // The raw pointer stays valid while the connection sits in m_connections. Drop disables
        // the notifier before the connection leaves, so the lambda never sees a freed one.
        connect(connection->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { OnReadable(raw); });
        m_connections.push_back(std::move(connection));
    }
}

void CInstanceChannel::OnReadable(Connection* connection)
{
    char buffer[4096];
    const ssize_t got = ::recv(connection->fd, buffer, sizeof buffer, 0);
    // A wake-up with nothing to read yet; the next notification tries again.
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got <= 0) {
        // Gone before it asked.
        Drop(connection);
        return;
    }
    connection->request.append(buffer, got);
    const qsizetype end = connection->request.indexOf('\n');
    // With no full line yet, the bytes stay buffered. A sender that passes 64 KiB without a
    // newline is cut off.
    if (end < 0) {
        if (connection->request.size() > kMaxRequest)
            Drop(connection);
        return;
    }
    // Only the first line is read; anything after its newline is ignored, one request per
    // connection.
    const QByteArray line = connection->request.left(end).trimmed();
    if (!line.startsWith(kOpen.trimmed())) {
        Drop(connection);
        return;
    }
    // Skips "OPEN" (the prefix size minus its space) and the blanks after it, so "OPEN /a/b.vtp"
    // gives "/a/b.vtp".
    const QString path = QString::fromUtf8(line.mid(kOpen.size() - 1).trimmed());
    // The answer fits the socket's buffer: one send, never a wait.
    ::send(connection->fd, kAnswer.constData(), size_t(kAnswer.size()), MSG_NOSIGNAL);
    // The reply is sent and the connection dropped before the signal, so the second start is
    // answered however long the slot takes.
    Drop(connection);
    emit OpenRequested(path);
}

void CInstanceChannel::Drop(Connection* connection)
{
    // Looks up by address. A connection already dropped is not found and nothing happens, so a
    // second Drop does no harm.
    const auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                    [connection](const std::unique_ptr<Connection>& c) { return c.get() == connection; });
    if (found == m_connections.end())
        return;
    std::unique_ptr<Connection> leaving = std::move(*found);
    m_connections.erase(found);
    // This may run inside the connection's own notifier: that goes later.
    leaving->notifier->setEnabled(false);
    // The notifier leaves the unique_ptr and is deleted by the event loop later. The Connection is
    // destroyed when this function returns: its destructor finds a null notifier and closes only
    // the fd.
    leaving->notifier.release()->deleteLater();
}

bool CInstanceChannel::HandOver(const QString& name, const QString& path, int timeoutMs)
{
    sockaddr_un address;
    if (!AddressOf(SocketPath(name), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Held in a Connection only so its destructor closes fd on every return path; no notifier is
    // made.
    Connection socket;
    socket.fd = fd;
    QElapsedTimer clock;
    clock.start();
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Either in-progress code waits until the socket is writable. SO_ERROR then tells whether
        // the connect succeeded.
        if (errno != EINPROGRESS && errno != EAGAIN)
            return false;
        int error = 0;
        socklen_t length = sizeof error;
        if (!WaitFor(fd, POLLOUT, clock, timeoutMs) || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0
            || error != 0)
            return false;
    }
    // An empty path stays empty and asks the first instance only to come forward.
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    QByteArray request = kOpen + absolute.toUtf8();
    // A newline inside a path would end the request early, so each one becomes a space; such a
    // path reaches the first instance altered.
    request.replace('\n', ' ');
    request += '\n';
    for (qsizetype sent = 0; sent < request.size();) {
        // With MSG_NOSIGNAL, a listener that has closed makes send fail with EPIPE instead of
        // raising SIGPIPE.
        const ssize_t n = ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitFor(fd, POLLOUT, clock, timeoutMs))
                return false;
        } else {
            return false;
        }
    }
    QByteArray answer;
    // Reads until a newline arrives. A listener that closes first (recv returns 0) means failure.
    while (!answer.contains('\n')) {
        char buffer[64];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            answer.append(buffer, n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitFor(fd, POLLIN, clock, timeoutMs))
                return false;
        } else {
            return false;
        }
    }
    // Any reply that starts with "OK" counts as confirmation.
    return answer.startsWith(kAnswer.trimmed());
}
