// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Prints one picture as a one-page document: centred or at the top left,
// fitted to the page (keeping its proportions or not) or never larger than
// its pixels. The page is measured in the printer's device pixels, and the
// picture goes out in bands of 64 source rows so that no driver receives
// the whole picture in one piece. Band edges fall on y + round(k h / H)
// (k source rows drawn, H the picture's height, h the printed height), so
// the bands meet without gaps and end exactly at the picture's bottom.

#include <QRect>
#include <QString>

#include <vector>

class CKXDib;
class QPagedPaintDevice;
class QPainter;

class CPrintDib {
public:
    static constexpr int kBandRows = 64;

    // One band: source rows [sourceRow, sourceRow + sourceRows) drawn into
    // device rows [y, y + height).
    struct Band {
        int sourceRow = 0;
        int sourceRows = 0;
        int y = 0;
        int height = 0;
    };

    int m_centre = 1;
    int m_fit = 1;
    int m_keepAspect = 1;

    virtual ~CPrintDib() = default;
    virtual double GetPrintScale() const { return 1.0; }

    // 1 when the page was printed; 0 for a missing or tiny picture, a
    // printer that will not start the document, or a failed draw.
    int Print(const CKXDib* image, QPagedPaintDevice* printer);
    // Where the picture lands on a page of pageW x pageH device pixels.
    QRect PlaceOnPage(int imageWidth, int imageHeight, int pageWidth, int pageHeight) const;
    // The bands of a picture of imageHeight rows printed into rows y .. y + h.
    static std::vector<Band> BandTable(int imageHeight, int y, int h, int bandRows = kBandRows);
    // Draws the picture band by band into (x, y, w, h); false when a band
    // could not be drawn.
    bool DrawBanded(const CKXDib& image, QPainter& painter, const QRect& target, int bandRows = kBandRows);
    // "Image" followed by the milliseconds since the system started.
    static QString DocumentName();
};
