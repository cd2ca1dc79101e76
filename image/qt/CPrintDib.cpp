// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/qt/CPrintDib.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "image/CKXDib.h"
#include "image/FitRect.h"
#include "image/qt/CDibPainter.h"
#include "base/CErrorLog.h"

QString CPrintDib::DocumentName()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Milliseconds of the monotonic clock, which does not change when the wall clock is reset.
    const long ticks = long(now.tv_sec) * 1000L + long(now.tv_nsec / 1000000);
    return QStringLiteral("Image%1").arg(ticks);
}

QRect CPrintDib::PlaceOnPage(int imageWidth, int imageHeight, int pageWidth, int pageHeight) const
{
    const double scale = GetPrintScale();
    // The usable area is the page scaled by GetPrintScale, in device pixels.
    int w = int(std::floor(pageWidth * scale));
    int h = int(std::floor(pageHeight * scale));
    // Without fitting, the picture is clipped to the smaller of its own pixels and the scaled
    // page, so it is never enlarged. Fitting without keeping the aspect stretches it over the
    // whole scaled area.
    if (!m_fit) {
        w = std::min(w, imageWidth);
        h = std::min(h, imageHeight);
    } else if (m_keepAspect) {
        const CRect fit = FitRect(CRect { 0, 0, imageWidth, imageHeight }, CRect { 0, 0, w, h });
        w = fit.Width();
        h = fit.Height();
    }
    int x = 0, y = 0;
    if (m_centre) {
        // w is divided back by scale so centring happens in page units. For example, page width
        // 1000, scale 1 and w 600 give x 200.
        x = int(std::floor((pageWidth - w / scale) / 2));
        y = int(std::floor((pageHeight - h / scale) / 2));
    }
    return QRect(x, y, w, h);
}

std::vector<CPrintDib::Band> CPrintDib::BandTable(int imageHeight, int y, int h, int bandRows)
{
    std::vector<Band> bands;
    if (imageHeight <= 0 || h <= 0 || bandRows <= 0)
        return bands;
    // Each edge is placed from the start, so rounding never adds up.
    auto edge = [&](int rows) { return y + int(std::lround(double(rows) * h / imageHeight)); };
    for (int row = 0; row < imageHeight; row += bandRows) {
        Band band;
        band.sourceRow = row;
        // The last band takes only the rows that remain.
        band.sourceRows = std::min(bandRows, imageHeight - row);
        band.y = edge(row);
        band.height = edge(row + band.sourceRows) - band.y;
        bands.push_back(band);
    }
    return bands;
}

bool CPrintDib::DrawBanded(const CKXDib& image, QPainter& painter, const QRect& target, int bandRows)
{
    CErrorLog::Instance().Add("CPrintDib detected STRETCHBLT capability");
    // The 24-bit upright copy the bands are cut from.
    const QImage picture = CDibPainter::ToQImage(image, false).convertToFormat(QImage::Format_RGB888);
    if (picture.isNull())
        return false;
    bool drawn = false;
    for (const Band& band : BandTable(picture.height(), target.y(), target.height(), bandRows)) {
        // A painter that has stopped (the device ended or failed) ends the print as failed.
        if (!painter.isActive())
            return false;
        if (band.height <= 0)
            continue;  // a band thinner than a device row (strong shrinking)
        // Each band is copied out, so the device receives only those rows in one drawImage call.
        const QImage rows = picture.copy(0, band.sourceRow, picture.width(), band.sourceRows);
        if (rows.isNull())
            return false;
        painter.drawImage(QRect(target.x(), band.y, target.width(), band.height), rows);
        drawn = true;
    }
    // When every band was thinner than a device row, nothing was drawn and the print counts as
    // failed.
    return drawn && painter.isActive();
}

int CPrintDib::Print(const CKXDib* image, QPagedPaintDevice* printer)
{
    // An image of fewer than 4 bytes is treated as nothing to print.
    if (!image || !printer || image->IsEmpty() || image->GetImageSize() < 4)
        return 0;
    const QString name = DocumentName();
    // Only QPrinter and QPdfWriter receive the name; other paged devices print unnamed.
    if (auto* qprinter = dynamic_cast<QPrinter*>(printer))
        qprinter->setDocName(name);
    else if (auto* pdf = dynamic_cast<QPdfWriter*>(printer))
        pdf->setTitle(name);
    const QRect place = PlaceOnPage(image->GetWidth(), image->GetHeight(), printer->width(), printer->height());
    QPainter painter;
    // A document that does not start is a failed print.
    if (!painter.begin(printer))
        return 0;
    const bool drawn = DrawBanded(*image, painter, place);
    // end() runs even after a failed draw, so the document is always closed. Both steps must
    // succeed for 1.
    const bool ended = painter.end();
    return drawn && ended ? 1 : 0;
}
