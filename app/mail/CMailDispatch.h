// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mailing the head: the picture as a JPEG or the VRML world (gzip). With
// "UseMAPI" on, the attachment goes to the desktop's mail program through
// xdg-email; otherwise the program's own mail dialog sends it. The route
// is always a direct connection: dial-up has no counterpart here.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>

class CKXDib;
class CXRFile;
class QWidget;

class CMailDispatch {
public:
    // Whether sending by e-mail can work: the mail route always exists (the
    // program's own dialog when the desktop's mail program is not chosen).
    static bool Available() { return true; }
    // 1 when a mail was sent or handed over, else 0.
    static int SendPictureByMail(QWidget* parent, CXRFile* file, const CKXDib& picture, const QString& subject,
                                 const QString& displayName, int quality);
    static int SendVrmlByMail(QWidget* parent, CXRFile* file, std::span<const uint8_t> vrml, const QString& subject,
                              const QString& displayName);
    // The picture as a 24-bit JPEG; quality factor 2 (best) to 255, any
    // other value counts as 2. Empty when it cannot be encoded.
    static QByteArray EncodeJpeg(const CKXDib& picture, int quality);
    // Hands the attachment to xdg-email; 1 when handed over.
    static int HandToDesktop(QWidget* parent, std::span<const uint8_t> data, const QString& displayName,
                             const QString& subject);

private:
    static int Dispatch(QWidget* parent, CXRFile* file, std::span<const uint8_t> data, const QString& displayName,
                        const char* contentType, const QString& subject, const char* idleKey);
};
