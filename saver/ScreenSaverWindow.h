// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saver's window: a 3D window that covers the whole screen (or the
// window XScreenSaver hands over), plays a project's keyframes at 30 steps
// per transition over a fixed background (black, or the picture that was
// on the screen when the saver started), and ends on input. Without a
// project it is the plain saver: black with the logo in the middle; with a
// project whose renderer could not be made it stays black.
//
// The head shows the project's stored texture at once and, once the first
// frame is drawn, one painted again from the project file's photos at
// 1024 x 1024 away from the user-interface thread.
//
// Ending: the cursor is hidden; the first mouse move only records where
// the pointer is, a later move elsewhere, any button, any key and losing
// activation ask to close. Each request runs the password check (passing
// when none is set, as on desktops that lock the screen themselves); a
// failed check forgets the pointer position, so the next move asks again.

#include <QImage>

#include <functional>

#include "image/CKXDib.h"
#include "render/qt/C3DWindow.h"
#include "render/qt/CViewTexture.h"

class CDisplayDevice;
class ScreenSaverProject;

class ScreenSaverWindow : public C3DWindow {
    Q_OBJECT
public:
    static constexpr int kSteps = 30;

    explicit ScreenSaverWindow(QWidget* parent = nullptr);
    ~ScreenSaverWindow() override;

    // The screen as it was at start; scaled to the window when the sizes
    // differ. A null picture gives black.
    void SetDesktopPicture(const QImage& picture) { m_desktop = picture; }
    // Black background whatever the desktop picture.
    void SetClearBackground(bool clear) { m_clearBackground = clear; }

    // Plays the project (borrowed; it must outlive the window): renderer on
    // the display at the window's current size, the object, its texture,
    // the first keyframe, then Play(kSteps). False when the renderer cannot
    // be made; the window then stays black.
    bool StartAnimation(ScreenSaverProject& project, CDisplayDevice* display);
    // No animation was started: black with the logo.
    bool IsPlain() const { return m_plain; }
    // The texture painted from the project's photos (tests wait on it).
    CViewTexture& PaintedTexture() { return m_painted; }

    // Whether input ends the saver (not in XScreenSaver's window, which
    // watches input itself).
    void SetEndsOnInput(bool ends);
    bool EndsOnInput() const { return m_endsOnInput; }
    // The check run before closing; passes when unset.
    void SetPasswordCheck(std::function<bool()> check) { m_passwordCheck = std::move(check); }
    // A close request passed its check.
    bool IsClosing() const { return m_closing; }

    // The background is the picture fixed at the first paint, at the
    // window's own size, so it is cut from its top-left corner.
    CRect RectInParent() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PrepareBackground();
    void RequestClose();

    QImage m_desktop;
    bool m_clearBackground = false;
    CKXDib m_background;
    bool m_backgroundReady = false;
    bool m_plain = true;
    bool m_endsOnInput = true;
    bool m_havePointer = false;
    QPointF m_pointer;
    bool m_wasActive = false;
    bool m_checking = false;
    bool m_closing = false;
    std::function<bool()> m_passwordCheck;
    // Last, so it goes first: a paint under way stops before the window.
    CViewTexture m_painted;
};
