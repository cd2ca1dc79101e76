// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up picture: a topmost window over the whole screen, black with
// the picture centred, shown while the program starts. It checks every
// 50 ms whether it may close and then destroys itself. At most one exists.

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

class CKXDib;
class CXRFile;
class QPainter;

class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCheckMs = 50;

    // On: splashes are allowed and the splash may not close yet; off: none
    // is allowed and a shown one closes at the event loop's next turn.
    static void EnableSplash(bool on);
    // Nothing happens unless splashes are allowed, none is shown, a
    // container and a name are given and the picture loads. parent is the
    // main window, repainted when the splash goes.
    static bool ShowSplash(CXRFile* file, const std::string& bitmapName, QWidget* parent = nullptr);
    // The splash shown now, null when none.
    static CSplashWnd* Current();

    ~CSplashWnd() override;
    // The screen as the splash paints it.
    QImage Picture() const;
    int CheckInterval() const { return m_timer.interval(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CSplashWnd(std::unique_ptr<CKXDib> picture, QWidget* mainWindow);
    void Check();
    // Black with the picture centred, drawn by painter in logical pixels.
    void Paint(QPainter& painter) const;

    std::unique_ptr<CKXDib> m_picture;  // upright (rows top-down)
    QImage m_shown;  // m_picture's memory as Qt draws it
    QPointer<QWidget> m_mainWindow;
    QTimer m_timer;
};
