// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/xrfc/CSvgReader.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstring>

#include "image/CKXDib.h"

bool CSvgReader::Read(const std::string& path, int width, int height, CKXDib& dib, std::string& error)
{
    // The size comes from the manifest because a drawing has no pixel size of its own. The bound
    // is checked before the drawing is even opened.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        error = path + ": an SVG needs width= and height= from 1 to " + std::to_string(kMaxSide);
        return false;
    }
    QSvgRenderer renderer(QString::fromStdString(path));
    if (!renderer.isValid()) {
        error = path + ": not a readable SVG drawing";
        return false;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared to transparent before drawing.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that painting ends before the image is converted
        // below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        renderer.render(&painter);
    }
    // Straight alpha, blue-green-red-alpha in memory on this byte order.
    image = image.convertToFormat(QImage::Format_ARGB32);
    CKXDib out;
    if (!out.Create(width, height, 32)) {
        error = path + ": no memory for the image";
        return false;
    }
    // Qt's row y, counted from the top, goes to dib row height-1-y, so the rows are stored
    // bottom-up like the PNG reader's. Exactly width*4 bytes are copied per row.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.GetRow(height - 1 - y), image.constScanLine(y), size_t(width) * 4);
    dib = std::move(out);
    return true;
}
