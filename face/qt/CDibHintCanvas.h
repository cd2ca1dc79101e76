// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hint drawing into a 32-bit CKXDib: paints on an upright copy of the
// pixels and puts them back into the image on Finish (or destruction), so
// positions are the usual top-down view pixels.

#include <QImage>
#include <QPainter>
#include <memory>

#include "face/qt/CQtHintCanvas.h"

class CKXDib;

class CDibHintCanvas {
public:
    // Nothing is drawn (IsValid false) unless the image is 32 bits deep.
    explicit CDibHintCanvas(CKXDib& image);
    ~CDibHintCanvas();
    CDibHintCanvas(const CDibHintCanvas&) = delete;
    CDibHintCanvas& operator=(const CDibHintCanvas&) = delete;

    bool IsValid() const { return m_canvas != nullptr; }
    // Valid only while IsValid().
    CHintCanvas& Canvas() { return *m_canvas; }
    QPainter& Painter() { return m_painter; }
    // Ends the painting and writes the pixels back; later drawing is lost.
    void Finish();

private:
    CKXDib& m_image;
    QImage m_upright;
    QPainter m_painter;
    std::unique_ptr<CQtHintCanvas> m_canvas;
};
