// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/CPreviewLoader.h"

#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

#include "image/CKXDib.h"
#include "image/FitRect.h"
#include "image/qt/CBitmapLoader.h"
#include "image/qt/CDibPainter.h"

// The generation counter is shared with the pool tasks, so they can still read it after this
// loader is gone.
CPreviewLoader::CPreviewLoader(QObject* parent)
    : QObject(parent)
    , m_generation(std::make_shared<std::atomic<unsigned>>(0))
{
}

CPreviewLoader::~CPreviewLoader()
{
    // Bumping the generation makes any decode still running drop its result instead of answering.
    Cancel();
}

// The size the picture takes when FitRect fits it into the panel, never below 1×1, so scaling is
// never asked for an empty size.
static QSize Fitted(const QSize& picture, const QSize& panel)
{
    const CRect r = FitRect(CRect{0, 0, picture.width(), picture.height()}, CRect{0, 0, panel.width(), panel.height()});
    return QSize(std::max(1, r.Width()), std::max(1, r.Height()));
}

QImage CPreviewLoader::Decode(const QString& path, const QSize& panel)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (reader.canRead()) {
        QSize size = reader.size();
        // With auto-transform on, a 90° rotation swaps width and height, so the fit is worked out
        // on the upright size and transposed back for the reader, which scales before rotating.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        if (size.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
            QSize fitted = Fitted(size, panel);
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                fitted.transpose();
            reader.setScaledSize(fitted);
        }
        QImage image = reader.read();
        // A format that cannot scale while decoding comes back at full size and is scaled here.
        if (!image.isNull())
            return image.size() == Fitted(image.size(), panel)
                       ? image
                       : image.scaled(Fitted(image.size(), panel), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // Formats of our own (TGA) through the program's loader.
    CKXDib dib;
    CBitmapLoader loader;
    // Any non-zero result from Load counts as failure and gives a null image.
    if (loader.Load(path.toStdString(), &dib) != 0)
        return {};
    const QImage image = CDibPainter::ToQImage(dib, false);
    return image.scaled(Fitted(image.size(), panel), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void CPreviewLoader::Request(const QString& path, const QSize& panel)
{
    // Each request takes a new ticket; a task whose ticket no longer equals the counter belongs to
    // an older request or a Cancel and is dropped. The check is made before decoding, after it,
    // and once more on this object's thread, because a newer request can arrive at any point.
    const unsigned ticket = ++*m_generation;
    auto generation = m_generation;
    // The queued call uses this to see whether the loader was destroyed while decoding ran.
    QPointer<CPreviewLoader> self(this);
    QThreadPool::globalInstance()->start([=] {
        if (*generation != ticket)
            return; // superseded before it started
        QImage image = Decode(path, panel);
        if (*generation != ticket)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [=] {
                if (self && *generation == ticket)
                    emit self->Ready(path, image);
            },
            Qt::QueuedConnection);
    });
}

void CPreviewLoader::Cancel()
{
    ++*m_generation;
}
