// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame a dialog built on plain Qt widgets wears to match the skinned
// dialogs: no system title bar, the window clipped to a rounded outline, a
// panel body with a 1-px highlight frame and a title bar that shows the
// window title at the left and moves the dialog when dragged. The frame
// is the dialog's bottom-most child; the dialog's own layout sits below
// the title bar. It follows the dialog's size and title, and the dialog
// plays the opening sound of the skinned dialogs when it first shows.

#include <QPoint>
#include <QWidget>

class QLabel;
class QRegion;

class CDialogFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 28;
    static constexpr int kRadius = 12;

    // Frames dialog, a window not shown yet; a second call finds the
    // frame it has.
    static CDialogFrame* Attach(QWidget* dialog);
    // The frame of dialog, null without one.
    static CDialogFrame* Of(const QWidget* dialog);
    // The rounded outline a window of size is clipped to.
    static QRegion Outline(const QSize& size);

    // The title bar's text.
    QLabel* Title() const { return m_title; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    explicit CDialogFrame(QWidget* dialog);
    // Covers the dialog, clips it to the outline and lays out the title.
    void Fit();
    void PlayOpenSound();

    QWidget* m_dialog;
    QLabel* m_title;
    QPoint m_grab;
    bool m_dragging = false;
    bool m_opened = false;
};
