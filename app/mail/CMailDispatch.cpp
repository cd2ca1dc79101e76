// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mail/CMailDispatch.h"

#include <QBuffer>
#include <QImage>

#include "app/mail/CSendMailDlg.h"
#include "base/CErrorLog.h"
#include "image/qt/CDibPainter.h"
#include "mail/CDesktopMail.h"
#include "platform/CProfile.h"
#include "skin/CUiPrompts.h"

// Only the part after the last folder separator is the attachment's name.
static QString BareName(const QString& name, const char* fallback)
{
    // lastIndexOf gives -1 when there is no separator, so +1 starts at 0 and keeps the whole name.
    // "C:\pics\a.jpg" gives "a.jpg", and a name ending in a separator gives the fallback.
    QString bare = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    return bare.isEmpty() ? QString::fromLatin1(fallback) : bare;
}

QByteArray CMailDispatch::EncodeJpeg(const CKXDib& picture, int quality)
{
    // A quality outside the range, such as 0 or 300, is treated as 2, the best. The mapping then
    // gives 2 → 100, 128 → 51 and 255 → 1.
    if (quality < 2 || quality > 255)
        quality = 2;
    // 2 is the best on the 2..255 scale; JPEG writers count 100 as best.
    const int percent = 100 - (quality - 2) * 99 / 253;
    // Converting to RGB888 drops any alpha, which JPEG cannot hold.
    QImage image = CDibPainter::ToQImage(picture, false).convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Any failure returns an empty array, which SendPictureByMail reports as a failed conversion.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG", percent))
        return {};
    return bytes;
}

int CMailDispatch::HandToDesktop(QWidget* parent, std::span<const uint8_t> data, const QString& displayName,
                                 const QString& subject)
{
    const std::string base = CDesktopMail::DropBase();
    // Sweep runs on the drop base before the new attachment is placed there.
    CDesktopMail::Sweep(base);
    const std::string path = CDesktopMail::PlaceAttachment(base, displayName.toStdString(), data);
    // An empty path means the attachment could not be written, so xdg-email is not started.
    if (path.empty()) {
        CUiPrompts::Error(parent, QStringLiteral("IDS_CREATING_ATTACHMENT_FAILED"), {}, QStringLiteral("IDS_ERROR"));
        return 0;
    }
    const int code = CDesktopMail::Run(CDesktopMail::Arguments(subject.toStdString(), path));
    // Any nonzero exit is logged. Only NotStarted puts "xdg-email" into the message.
    if (code != 0) {
        CErrorLog::Instance().Add("Mail: xdg-email ended with " + std::to_string(code));
        CUiPrompts::Error(parent, QStringLiteral("IDS_MAPI_FAILED_SEND"),
                          code == CDesktopMail::NotStarted ? QStringLiteral("xdg-email") : QString(),
                          QStringLiteral("IDS_ERROR"));
        return 0;
    }
    return 1;
}

int CMailDispatch::Dispatch(QWidget* parent, CXRFile* file, std::span<const uint8_t> data, const QString& displayName,
                            const char* contentType, const QString& subject, const char* idleKey)
{
    // A nonzero "UseMAPI" setting hands the file to the desktop's mail program instead of the
    // built-in send dialog.
    if (CProfile().GetProfileInt(QStringLiteral("E-Mail"), QStringLiteral("UseMAPI"), 0) != 0)
        return HandToDesktop(parent, data, displayName, subject);
    MailAttachment attachment { data, displayName.toStdString(), contentType };
    CSendMailDlg dialog(parent, file, attachment, subject, idleKey);
    dialog.exec();
    // The result is 1 only when the dialog reports a sent mail. Closing it any other way gives 0.
    return dialog.WasSent() ? 1 : 0;
}

int CMailDispatch::SendPictureByMail(QWidget* parent, CXRFile* file, const CKXDib& picture, const QString& subject,
                                     const QString& displayName, int quality)
{
    const QByteArray jpeg = EncodeJpeg(picture, quality);
    if (jpeg.isEmpty()) {
        CUiPrompts::Error(parent, QStringLiteral("IDS_CONVERT_TO_JPEG_FAILED"), {}, QStringLiteral("IDS_ERROR"));
        return 0;
    }
    // The span points into jpeg's buffer, which stays alive until Dispatch returns because jpeg is
    // local to this call.
    std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(jpeg.constData()), size_t(jpeg.size()));
    return Dispatch(parent, file, data, BareName(displayName, "image.jpg"), "image/jpeg", subject,
                    "IDS_SEND_MAIL_DLG_IDL");
}

int CMailDispatch::SendVrmlByMail(QWidget* parent, CXRFile* file, std::span<const uint8_t> vrml, const QString& subject,
                                  const QString& displayName)
{
    // The model's bytes go as they are, with no encoding step.
    return Dispatch(parent, file, vrml, BareName(displayName, "vrml97.wrl"), "model/vrml", subject,
                    "IDS_SEND_MAIL_DLG_VRML_IDL");
}
