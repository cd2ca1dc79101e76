// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CInstanceChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/CRuntimeFolder.h"

// A request is this prefix, an absolute path and a newline. Since the space is trimmed when
// matching, "OPEN" with nothing after it is a request with an empty path.
static const QByteArray kOpen = QByteArrayLiteral("OPEN ");
// HandOver waits for this answer and compares only its text before the newline.
static const QByteArray kAnswer = QByteArrayLiteral("OK\n");
// A request longer than this is not a path.
static constexpr qint64 kMaxRequest = 64 * 1024;

CInstanceChannel::CInstanceChannel(QObject* parent)
    : QObject(parent)
{
}

CInstanceChannel::~CInstanceChannel() = default;

QString CInstanceChannel::SocketPath(const QString& name)
{
    // Beside the instance lock, in the user's private runtime folder.
    return QString::fromStdString(CRuntimeFolder::File(name.toStdString() + ".socket"));
}

bool CInstanceChannel::Listen(const QString& name)
{
    const QString path = SocketPath(name);
    // Only the holder of the instance lock listens, so a socket left here
    // belongs to a run that ended without removing it.
    QLocalServer::removeServer(path);
    m_server = std::make_unique<QLocalServer>();
    // UserAccessOption limits the socket to the current user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        // On failure m_server stays null and OnConnection is never connected.
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &CInstanceChannel::OnConnection);
    return true;
}

void CInstanceChannel::OnConnection()
{
    // Takes every waiting connection, and each socket deletes itself once disconnected.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A partial line waits for more data, unless it already holds more than kMaxRequest
            // bytes, which aborts the connection.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequest)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kMaxRequest).trimmed();
            if (!line.startsWith(kOpen.trimmed())) {
                socket->abort();
                return;
            }
            // mid(kOpen.size() - 1) skips "OPEN", and trimming drops the space; for example "OPEN
            // /a/b" gives "/a/b".
            const QString path = QString::fromUtf8(line.mid(kOpen.size() - 1).trimmed());
            // The answer goes out before OpenRequested is emitted, so the second start can return
            // without waiting for the file to open.
            socket->write(kAnswer);
            socket->flush();
            socket->disconnectFromServer();
            emit OpenRequested(path);
        });
    }
}

bool CInstanceChannel::HandOver(const QString& name, const QString& path, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(SocketPath(name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // An empty path stays empty, so the running program only comes forward; any other path is made
    // absolute against this start's working folder.
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    QByteArray request = kOpen + absolute.toUtf8();
    // Newlines in the path become spaces so the request stays a single line.
    request.replace('\n', ' ');
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    // Reads until a whole line has arrived; any wait that times out counts as no answer.
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
        answer += socket.readAll();
    }
    return answer.startsWith(kAnswer.trimmed());
}
