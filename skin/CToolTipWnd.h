// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tooltip window of a room or dialog: help texts for registered
// controls in up to three levels of detail, shown after a delay while the
// cursor rests on a control and hidden after a display time that grows
// with the level. A control's text is its explicit text or the container
// text named by the tip key of its id: KEY at level 1, KEY_1 at level 2,
// KEY_2 at level 3, each falling back to the level below.

#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <string>

#include "skin/CTSound.h"

class CXRFile;

class CToolTipWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDelayTimerId = 290899;
    static constexpr int kDisplayTimerId = 290898;
    static constexpr int kMargin = 4;

    CToolTipWnd();
    ~CToolTipWnd() override;

    // Colours and font from the skin font (fontName; "ToolTipFont" when
    // empty), else the built-in ones. False without an owner.
    bool Create(QWidget* owner, CXRFile* file, const std::string& fontName = {});
    // Registers control once. level -1 reads "ToolTipLevel" (section
    // "Current", default 1); level 0 registers nothing. False when not
    // registered.
    bool AddTool(QWidget* control, const std::string& text = {}, int displayMs = 3500, int delayMs = 2000,
                 int level = -1);
    // Changes the explicit text of a registered control; false when the
    // control is not registered.
    bool SetToolText(QWidget* control, const std::string& text);
    // The owner passes every event of its controls here (the tooltip also
    // watches its controls itself).
    void RelayEvent(QObject* watched, QEvent* event);
    void Hide();

    // The text a registered control shows now; empty when none.
    QString TextFor(QWidget* control) const;
    // The text of a tip key at a level (1..3), falling back level by
    // level; empty when no level has one.
    static QString LevelText(CXRFile* file, const std::string& key, int level);
    // The tip key of a control id (the program's string table); empty when none.
    static std::string TipKey(int id);
    // Where a tip of that size goes for the cursor, kept on screen.
    static QPoint Place(QPoint cursor, QSize tip, QSize cursorSize, const QRect& screen);

    bool IsShown() const { return m_shown; }
    int DisplayTime(QWidget* control) const;
    QWidget* Current() const { return m_current; }
    void SetScreenRect(const QRect& screen) { m_screen = screen; }
    // The tip as it is drawn.
    QImage Picture() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Tool {
        QPointer<QWidget> control;
        std::string text;
        int displayMs = 3500;
        int delayMs = 2000;
        int level = 1;
    };
    void Prepare(QWidget* control, QPoint global);
    void ShowTip();
    void Draw(QPainter& painter) const;
    QRect ScreenRect() const;

    std::map<QWidget*, Tool> m_tools;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_current;
    CXRFile* m_pFile = nullptr;
    QFont m_font;
    QColor m_back;
    QColor m_ink;
    QString m_text;
    QRect m_screen;
    bool m_shown = false;
    QTimer m_delay;
    QTimer m_display;
    CTSound m_sound;
};
