// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A progress bar: the bar picture (the record's second picture) shown over
// the background up to the share of the range the position has reached,
// left to right for a wide bar, bottom to top for a tall one. The window
// takes the shape of its background's visible pixels. The first sound
// loops while the bar runs from its minimum; the second sounds at the end.

#include <memory>

#include "skin/CTBackWnd.h"
#include "skin/CTSound.h"

class CTProgress : public CTBackWnd {
    Q_OBJECT
public:
    CTProgress();
    ~CTProgress() override;

    int Redraw(const QRect* rect = nullptr) override;
    // Each returns 0, or 3 for a bad argument (changing nothing); previous
    // values go to the out arguments when given.
    virtual int OffsetPos(int delta, bool redraw, int* previous = nullptr);
    virtual int SetPos(int position, bool redraw, int* previous = nullptr, bool silent = false);
    virtual int StepIt(bool redraw, int* previous = nullptr);
    virtual int SetStep(int step, bool redraw, int* previous = nullptr);
    virtual int SetRange(int minimum, int maximum, int* oldMinimum = nullptr, int* oldMaximum = nullptr);
    virtual int SetBarOffset(QPoint offset, bool redraw, QPoint* previous = nullptr);
    void Rescale(double scale) override;
    // Recomposes rect from the background and the bar.
    virtual void DrawBar(const QRect& rect);

    int GetPos() const { return m_pos; }
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }
    // Whether the window is shaped to its background (before Create).
    void SetUseRegion(bool on) { m_useRegion = on; }

protected:
    bool OnCreate() override;
    void hideEvent(QHideEvent* event) override;
    // After a position change: recompose and pass up, or only recompose.
    void Show(bool redraw);
    // The part of the client area the bar fills at the current position.
    QRect FilledArea() const;
    void SoundAt(int position, bool reachedEnd);

    int m_min = 0;
    int m_max = 100;
    int m_step = 1;
    int m_pos = 0;
    int m_prevPos = 0;
    std::unique_ptr<CKXDib> m_bar;
    QPoint m_barOffset;
    bool m_useRegion = true;
    CTSound m_sound;
};
