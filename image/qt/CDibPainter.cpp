// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/qt/CDibPainter.h"

#include <QPainter>
#include <QtMath>
#include <cstring>
#include <utility>
#include <vector>

#include "image/CAlphaRegion.h"
#include "image/CKXDib.h"

namespace {

uint32_t HeaderDword(const CKXDib& image, size_t offset)
{
    // Assembles the four bytes at offset lowest first (little-endian), so the value is the same on
    // any host byte order: the bytes 00 f8 00 00 give 0xf800.
    const uint8_t* p = image.GetHeader() + offset;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A 16-bit image with bit-field masks 5-6-5 (red, green, blue); any other
// 16-bit image is 5-5-5.
bool Is565(const CKXDib& image)
{
    // The dword at offset 16 is the compression field, and 3 there means bit fields. The three
    // colour masks follow the 40-byte header at offsets 40, 44 and 48. All four must match, so bit
    // fields with any other masks count as 5-5-5.
    constexpr uint32_t kBitFields = 3;
    return HeaderDword(image, 16) == kBitFields && HeaderDword(image, 40) == 0xf800
        && HeaderDword(image, 44) == 0x07e0 && HeaderDword(image, 48) == 0x001f;
}

// Only 32, 24 and 16 bits map to a QImage format. Palette depths give Format_Invalid, so Wrap
// returns a null image for them and every draw function here then draws nothing.
QImage::Format FormatOf(const CKXDib& image, bool withAlpha)
{
    switch (image.GetBitsPerPixel()) {
    case 32:
        return withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    case 24:
        return QImage::Format_BGR888;
    case 16:
        return Is565(image) ? QImage::Format_RGB16 : QImage::Format_RGB555;
    default:
        return QImage::Format_Invalid;
    }
}

// Draws the top-down source rectangle (sx, sy, sw, sh) into (x, y, w, h).
void DrawFlipped(QPainter& painter, const CKXDib& image, qreal x, qreal y, qreal w, qreal h, int sx, int sy, int sw,
                 int sh)
{
    const QImage wrapped = CDibPainter::Wrap(image, false);
    // Returning before save() leaves the painter's state untouched when nothing is drawn.
    if (wrapped.isNull() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    painter.save();
    // Memory rows run bottom-up. Moving the origin to the target's bottom edge and mirroring y
    // makes them land upright.
    painter.translate(x, y + h);
    painter.scale(1, -1);
    // Converts the top-down source rows to memory rows. For example, height 100, sy 10 and sh 20
    // give wrapped rows 70..89, which the mirror shows as picture rows 10..29.
    painter.drawImage(QRectF(0, 0, w, h), wrapped, QRectF(sx, image.GetHeight() - sy - sh, sw, sh));
    painter.restore();
}

} // namespace

// Shares the image's pixel memory writably, so painting into the returned QImage changes the
// CKXDib itself.
QImage CDibPainter::Wrap(CKXDib& image, bool withAlpha)
{
    const QImage::Format format = FormatOf(image, withAlpha);
    if (image.IsEmpty() || format == QImage::Format_Invalid)
        return QImage();
    return QImage(image.GetBits(), image.GetWidth(), image.GetHeight(), image.GetStride(), format);
}

QImage CDibPainter::Wrap(const CKXDib& image, bool withAlpha)
{
    const QImage::Format format = FormatOf(image, withAlpha);
    if (image.IsEmpty() || format == QImage::Format_Invalid)
        return QImage();
    // The const-data constructor: Qt copies before any write.
    return QImage(image.GetBits(), image.GetWidth(), image.GetHeight(), image.GetStride(), format);
}

QImage CDibPainter::ToQImage(const CKXDib& image, bool withAlpha)
{
    // mirrored() builds a new image that owns its pixels, so the result outlives the CKXDib.
    return Wrap(image, withAlpha).mirrored(false, true);
}

bool CDibPainter::FromQImage(const QImage& picture, CKXDib& image)
{
    // Converting to ARGB32 first accepts any input format and makes pictures without alpha opaque.
    // The result is built in a local copy, so the target changes only after every row has been
    // copied.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    CKXDib copy;
    if (argb.isNull() || !copy.Create(argb.width(), argb.height(), 32))
        return false;
    const size_t rowBytes = size_t(argb.width()) * 4;
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(copy.GetRow(argb.height() - 1 - y), argb.constScanLine(y), rowBytes);
    image = std::move(copy);
    return true;
}

void CDibPainter::Draw(QPainter& painter, const CKXDib& image, int x, int y, int w, int h, int sx, int sy)
{
    // The source size equals the target size, so nothing is scaled.
    DrawFlipped(painter, image, x, y, w, h, sx, sy, w, h);
}

void CDibPainter::StretchDraw(QPainter& painter, const CKXDib& image, int x, int y, int w, int h, int sx,
                              int sy)
{
    painter.save();
    // The hint is set inside save/restore, so the caller's painter keeps its own smoothing
    // setting.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawFlipped(painter, image, x, y, w, h, sx, sy, image.GetWidth() - sx, image.GetHeight() - sy);
    painter.restore();
}

void CDibPainter::DrawScaled(QPainter& painter, const CKXDib& image, QPoint origin, const QRect& rect)
{
    const qreal scale = image.GetScale();
    // At scale 1, logical and image pixels coincide. The request is shifted by origin and clipped
    // to the image bounds.
    if (scale == 1.0) {
        const QRect source = rect.translated(-origin) & QRect(0, 0, image.GetWidth(), image.GetHeight());
        if (!source.isEmpty())
            Draw(painter, image, source.x() + origin.x(), source.y() + origin.y(), source.width(), source.height(),
                 source.x(), source.y());
        return;
    }
    // Every device pixel the rectangle touches.
    const QRect r = rect.translated(-origin);
    // Logical coordinates become image pixels by multiplying by scale, widened outward to whole
    // pixels. For example, scale 2 with left 3 and width 5 gives columns 6..15. The target is then
    // derived back by dividing by scale, so partly covered pixels are drawn whole.
    const int left = qFloor(r.left() * scale), top = qFloor(r.top() * scale);
    const int right = qCeil((r.left() + r.width()) * scale), bottom = qCeil((r.top() + r.height()) * scale);
    const QRect source = QRect(left, top, right - left, bottom - top) & QRect(0, 0, image.GetWidth(), image.GetHeight());
    if (source.isEmpty())
        return;
    DrawFlipped(painter, image, origin.x() + source.x() / scale, origin.y() + source.y() / scale,
                source.width() / scale, source.height() / scale, source.x(), source.y(), source.width(),
                source.height());
}

QRegion CDibPainter::ToQRegion(const CAlphaRegion& region)
{
    // QRegion wants y-x banded rectangles; rows with the same runs as the
    // row above join its band, which keeps large masks cheap.
    const std::vector<CRect> runs = region.SortedRuns();
    std::vector<QRect> rects;
    rects.reserve(runs.size());
    size_t bandStart = 0; // first rectangle of the band rows are added to
    size_t i = 0;
    while (i < runs.size()) {
        size_t end = i;
        while (end < runs.size() && runs[end].top == runs[i].top)
            ++end;
        const size_t bandSize = rects.size() - bandStart;
        // bandSize > 0 keeps the first row from joining an empty band.
        bool joins = bandSize == end - i && bandSize > 0 && rects[bandStart].bottom() + 1 == runs[i].top;
        for (size_t k = 0; joins && k < bandSize; ++k)
            joins = rects[bandStart + k].left() == runs[i + k].left && rects[bandStart + k].right() + 1 == runs[i + k].right;
        if (joins) {
            for (size_t k = 0; k < bandSize; ++k)
                rects[bandStart + k].setBottom(runs[i].top);
        } else {
            bandStart = rects.size();
            for (size_t k = i; k < end; ++k)
                rects.emplace_back(QPoint(runs[k].left, runs[k].top), QPoint(runs[k].right - 1, runs[k].top));
        }
        i = end;
    }
    QRegion result;
    // No runs leave the region empty.
    if (!rects.empty())
        result.setRects(rects.data(), int(rects.size()));
    return result;
}
