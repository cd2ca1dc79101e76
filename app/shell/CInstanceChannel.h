// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a second start of the program hands its project to the first: the
// first listens on a local socket in the user's runtime folder; the second
// connects, sends the path, and waits for the first to confirm. A first
// that does not answer within the timeout leaves the file to the second.
//
// Wire form: "OPEN <absolute path, UTF-8>\n", answered "OK\n".
//
// A plain Unix stream socket watched by the event loop: every start makes
// one, and a network library for it would be loaded by each of them.

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QSocketNotifier;

class CInstanceChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 3000;

    explicit CInstanceChannel(QObject* parent = nullptr);
    ~CInstanceChannel() override;

    // The socket of an instance name: $XDG_RUNTIME_DIR/<name>.socket (a
    // per-user name in the temporary folder without a runtime folder).
    static QString SocketPath(const QString& name);

    // The first instance: listens (a stale socket of a crashed run is
    // removed first). False when it cannot listen.
    bool Listen(const QString& name);
    // The second instance: hands over the path (made absolute here, as the
    // first runs elsewhere); true only when the first confirmed in time.
    static bool HandOver(const QString& name, const QString& path, int timeoutMs = kDefaultTimeoutMs);

signals:
    // A second start asked this one to come forward and open path (empty:
    // just come forward).
    void OpenRequested(const QString& path);

private:
    struct Connection;
    void OnConnection();
    void OnReadable(Connection* connection);
    void Drop(Connection* connection);

    int m_listener = -1;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<std::unique_ptr<Connection>> m_connections;
};
