// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes pictures for a preview panel off the user-interface thread, at
// the panel's size (JPEG and friends decode straight to the smaller size),
// so a large or slow file never stalls the dialog. Only the newest request
// is answered; earlier ones still running are dropped when they finish.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <atomic>
#include <memory>

class CPreviewLoader : public QObject {
    Q_OBJECT
public:
    explicit CPreviewLoader(QObject* parent = nullptr);
    ~CPreviewLoader() override;

    // Starts decoding path fitted into panel; Ready follows on this
    // object's thread.
    void Request(const QString& path, const QSize& panel);
    // Forgets the outstanding request.
    void Cancel();

    // The decoding itself (any thread): the picture fitted into panel
    // with its proportions kept, or a null image when it cannot be read.
    static QImage Decode(const QString& path, const QSize& panel);

signals:
    void Ready(const QString& path, const QImage& image);

private:
    std::shared_ptr<std::atomic<unsigned>> m_generation;
};
