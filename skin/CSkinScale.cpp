// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CSkinScale.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"

int CSkinScale::ToDevice(int logical, double scale)
{
    // Rounds to the nearest pixel, so 5 at scale 1.5 (7.5) gives 8.
    return int(std::lround(logical * scale));
}

QSize CSkinScale::ToDevice(QSize logical, double scale)
{
    return QSize(ToDevice(logical.width(), scale), ToDevice(logical.height(), scale));
}

QRect CSkinScale::ToDevice(const QRect& logical, double scale)
{
    const int left = ToDevice(logical.left(), scale), top = ToDevice(logical.top(), scale);
    // The two edges are scaled separately rather than the width, so neighbouring rects share edges
    // with no gap. At 1.5, x=3 w=3 gives left 5, right 9, width 4, and a rect starting at 6 also
    // begins at 9.
    return QRect(left, top, ToDevice(logical.left() + logical.width(), scale) - left,
                 ToDevice(logical.top() + logical.height(), scale) - top);
}

QRect CSkinScale::ToLogical(const QRect& device, double scale)
{
    // floor on the near edges and ceil on the far ones make the logical rect cover every device
    // pixel. Device left 5, width 4 at 1.5 gives left 3 and right 6.
    const int left = int(std::floor(device.left() / scale)), top = int(std::floor(device.top() / scale));
    const int right = int(std::ceil((device.left() + device.width()) / scale));
    const int bottom = int(std::ceil((device.top() + device.height()) / scale));
    return QRect(left, top, right - left, bottom - top);
}

QSize CSkinScale::LogicalSize(const CKXDib& picture)
{
    const double s = picture.GetScale();
    // A 200x100 picture at scale 2 has a logical size of 100x50.
    return QSize(int(std::lround(picture.GetWidth() / s)), int(std::lround(picture.GetHeight() / s)));
}

// Nearest-neighbour resample of the (sx, sy, w, h)-rect that the device rect
// of target maps to: dest pixel X of target shows source pixel
// floor((X - ox + 0.5) * ratio).
static bool ResampleNearest(const CKXDib& picture, CKXDib& part, const QRect& dest, QPoint origin, double ratio)
{
    // Only 32-bit pictures are resampled, and the result is created at the size of dest.
    if (picture.GetBitsPerPixel() != 32 || !part.Create(dest.width(), dest.height(), 32))
        return false;
    const int pw = picture.GetWidth(), ph = picture.GetHeight();
    for (int y = 0; y < dest.height(); ++y) {
        // GetRow is indexed from the bottom, hence ph-1-sy and height-1-y. Indices are clamped so
        // rounding at the edges stays inside. With ratio 2 and origin 0, row 3 reads source row
        // floor(3.5*2)=7.
        const int sy = std::clamp(int(std::floor((dest.y() + y - origin.y() + 0.5) * ratio)), 0, ph - 1);
        const auto* from = reinterpret_cast<const uint32_t*>(picture.GetRow(ph - 1 - sy));
        auto* to = reinterpret_cast<uint32_t*>(part.GetRow(dest.height() - 1 - y));
        for (int x = 0; x < dest.width(); ++x) {
            const int sx = std::clamp(int(std::floor((dest.x() + x - origin.x() + 0.5) * ratio)), 0, pw - 1);
            to[x] = from[sx];
        }
    }
    return true;
}

void CSkinScale::Draw(const CKXDib& picture, CKXDib& target, const QRect& part, QPoint origin, bool blend)
{
    if (picture.IsEmpty() || target.IsEmpty() || part.isEmpty())
        return;
    const double scale = target.GetScale();
    const QPoint at(ToDevice(origin.x(), scale), ToDevice(origin.y(), scale));
    // part is logical. It is converted to device pixels and clipped to the target.
    QRect dest = ToDevice(part, scale) & QRect(0, 0, target.GetWidth(), target.GetHeight());
    // Equal scales are compared exactly. Only then are pixels copied one to one, with no
    // resampling.
    if (picture.GetScale() == scale) {
        // Pixel for pixel: the picture's pixel i lies on target column at + i.
        dest &= QRect(at, QSize(picture.GetWidth(), picture.GetHeight()));
        if (dest.isEmpty())
            return;
        // from is the offset into the picture of the first pixel to draw.
        const QPoint from = dest.topLeft() - at;
        if (blend)
            picture.BlendRect(target, dest.x(), dest.y(), dest.width(), dest.height(), from.x(), from.y());
        else
            picture.CopyRect(target, dest.x(), dest.y(), dest.width(), dest.height(), from.x(), from.y());
        return;
    }
    // Another scale: the picture covers its logical size at the origin.
    dest &= ToDevice(QRect(origin, LogicalSize(picture)), scale);
    CKXDib resampled;
    // The ratio is the number of source pixels per target pixel. A 2x picture on a 1x target gives
    // 2.
    if (dest.isEmpty() || !ResampleNearest(picture, resampled, dest, at, picture.GetScale() / scale))
        return;
    if (blend)
        resampled.BlendRect(target, dest.x(), dest.y(), dest.width(), dest.height(), 0, 0);
    else
        resampled.CopyRect(target, dest.x(), dest.y(), dest.width(), dest.height(), 0, 0);
}

void CSkinScale::Compose(const CKXDib& picture, CKXDib& target, const QRect& part, QPoint origin)
{
    // Blending is used only when the picture has a nonzero blend mode; otherwise the pixels are
    // copied.
    Draw(picture, target, part, origin, picture.GetBlendMode() != 0);
}

QRegion CSkinScale::LogicalAlphaRegion(const CKXDib& picture)
{
    const CKXDib* source = &picture;
    CKXDib sampled;
    // The region is built at logical size, by resampling with ratio equal to the picture scale
    // from origin 0.
    if (picture.GetScale() != 1.0) {
        const QSize size = LogicalSize(picture);
        if (size.isEmpty() || !ResampleNearest(picture, sampled, QRect(QPoint(0, 0), size), QPoint(0, 0), picture.GetScale()))
            return QRegion();
        source = &sampled;
    }
    std::unique_ptr<CAlphaRegion> region = source->CreateAlphaRegion(0);
    // A missing or empty alpha region becomes an empty QRegion.
    return region && !region->IsEmpty() ? CDibPainter::ToQRegion(*region) : QRegion();
}

bool CSkinScale::Resample(const CKXDib& picture, int width, int height, CKXDib& out)
{
    if (picture.IsEmpty() || width <= 0 || height <= 0)
        return false;
    // Premultiplied, so clear pixels lend no colour to their neighbours;
    // bilinear, which serves the ratios between 1x and 2x (no step below
    // half the size) at a fraction of the cost of an area average.
    const QImage source = CDibPainter::ToQImage(picture, true).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage scaled(width, height, QImage::Format_ARGB32_Premultiplied);
    // The target starts transparent. Source composition writes each pixel, alpha included, instead
    // of blending it over.
    scaled.fill(Qt::transparent);
    {
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(0, 0, width, height), source);
    }
    CKXDib result;
    if (!CDibPainter::FromQImage(scaled, result))
        return false;
    // The blend mode is carried over. out is assigned only on success, so a failed conversion
    // leaves it untouched.
    result.SetBlendMode(picture.GetBlendMode());
    out = std::move(result);
    return true;
}
