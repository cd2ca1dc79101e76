// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws hints with a QPainter (on a widget or an image): GDI-like pens and
// brushes, no antialiasing, dotted lines with transparent gaps.

#include <QColor>
#include <QRegion>

#include "face/CHintCanvas.h"

class CUpdateRegion;
class QPainter;

class CQtHintCanvas : public CHintCanvas {
public:
    // The painter stays the caller's and must outlive the canvas.
    explicit CQtHintCanvas(QPainter& painter);

    void SaveState() override;
    void RestoreState() override;
    void SetPen(PenStyle style, int width, uint32_t color) override;
    void SetSolidBrush(uint32_t color) override;
    void SetNullBrush() override;
    void SetTransparentBackground() override;
    void Line(int x0, int y0, int x1, int y1) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void PolyBezier(const std::vector<CHintPoint>& points) override;

    // 0xAABBGGRR to an opaque QColor (the low 24 bits).
    static QColor ToQColor(uint32_t color);
    static QRegion ToQRegion(const CUpdateRegion& region);

private:
    QPainter& m_painter;
};
