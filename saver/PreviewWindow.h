// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small picture shown inside another program's window (the display
// settings' preview): black with the logo at the top-left corner, shrunk
// to fit a narrow window. It never ends the saver by itself; whoever owns
// the parent window ends it.

#include <QWidget>

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
