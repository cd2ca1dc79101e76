// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The animated progress display shown during long operations: opening
// plays the intro pictures (1 to 7 of the record's list), then the picture
// shown follows the position (7 to 26), and hiding plays the intro
// backwards. Open and Close keep the event loop running until their
// animation ends, with the top-level window disabled so no input gets in.
// The frames come from a precise 100 ms timer on the user-interface
// thread; the container serialises its own lookups. Shown, the display
// stands above its siblings, the 3D view included.

#include <QTimer>

#include "skin/CTProgress.h"

class CTVTProgress : public CTProgress {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 100;
    enum Phase { kIdle, kOpening, kOpen, kClosing };

    CTVTProgress();
    ~CTVTProgress() override;

    void DrawBar(const QRect& rect) override;
    virtual int FirstProgressFrame() const { return 7; }
    virtual int FirstIntroFrame() const { return 1; }
    virtual int ProgressFrameCount() const { return 19; }
    virtual int IntroFrameCount() const { return 6; }

    void Open();
    // Runs before the window is hidden, while the animation can be seen.
    void Close();
    void setVisible(bool visible) override;
    int Redraw(const QRect* rect = nullptr) override;

    Phase GetPhase() const { return m_phase; }
    // The picture index loaded last, -1 before any.
    int LastFrame() const { return m_lastFrame; }

protected:
    bool OnCreate() override;
    // The root leaves the area of windows that draw themselves (the 3D
    // view) to them; where the display lies over one, it draws itself.
    void paintEvent(QPaintEvent* event) override;

private:
    bool LoadFrame(int index);
    void OnTick();
    // Runs the timer until it stops itself, the top-level window disabled.
    void Animate();

    int m_frame = 0;
    int m_lastFrame = -1;
    Phase m_phase = kIdle;
    QTimer m_timer;
};
