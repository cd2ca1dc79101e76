// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line in the window's bottom strip that says what the program just
// did ("Saved anna.avi in Videos"), for a few seconds. When the words name
// a file, a click on them opens the folder that holds it. It belongs to
// the main window, so it stays while the rooms change.

#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>

class CXRFile;

class CStatusLine : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 6000;
    // Where the strip lies in the 800 x 600 window.
    static QRect Place() { return QRect(20, 578, 760, 20); }

    explicit CStatusLine(QWidget* parent, CXRFile* file = nullptr);

    // Shows text; a click opens folder when one is given.
    void Show(const QString& text, const QString& folder = {});
    // "Saved NAME in FOLDER" for a file just written.
    void ShowSaved(const QString& path);
    void Clear();

    QString Text() const { return m_text; }
    QString Folder() const { return m_folder; }

    // How a folder is opened (the desktop's file manager); tests replace it.
    using OpenHook = std::function<bool(const QUrl&)>;
    void SetOpenHook(OpenHook hook) { m_open = std::move(hook); }

    // The words for a folder: its own name, "your home folder" for home.
    static QString FolderWords(const QString& folder);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CXRFile* m_file = nullptr;
    QString m_text;
    QString m_folder;
    QTimer m_timer;
    OpenHook m_open;
    bool m_hover = false;
};
