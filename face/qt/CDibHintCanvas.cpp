// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/qt/CDibHintCanvas.h"

#include <cstring>

#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"

CDibHintCanvas::CDibHintCanvas(CKXDib& image)
    : m_image(image)
{
    // Any other image leaves m_canvas null, so IsValid is false and Finish does nothing.
    if (image.IsEmpty() || image.GetBitsPerPixel() != 32)
        return;
    // RGB32 keeps the bytes of pixels nothing is drawn on as they were.
    m_upright = CDibPainter::Wrap(image, false).mirrored();
    // If the painter cannot start, the canvas stays null, so Finish neither ends painting nor
    // copies anything back.
    if (m_upright.isNull() || !m_painter.begin(&m_upright))
        return;
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_canvas = std::make_unique<CQtHintCanvas>(m_painter);
}

CDibHintCanvas::~CDibHintCanvas()
{
    Finish();
}

void CDibHintCanvas::Finish()
{
    if (!m_canvas)
        return;
    // The canvas holds a reference to the painter, so it goes first.
    m_canvas.reset();
    m_painter.end();
    const int h = m_image.GetHeight();
    const size_t bytes = size_t(m_image.GetWidth()) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(m_image.GetRow(h - 1 - y), m_upright.constScanLine(y), bytes);
    m_image.SetModified(1);
}
