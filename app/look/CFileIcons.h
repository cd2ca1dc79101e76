// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The icons a file dialog shows beside places, folders and files: our line
// icons (a folder, a picture, any other file, the computer, a drive)
// instead of the desktop theme's.

#include <QFileIconProvider>
#include <QObject>

class QFileDialog;

class CFileIcons : public QObject, public QFileIconProvider {
    Q_OBJECT
public:
    // The toolbar's buttons and the icons of places, folders and files.
    static void Dress(QFileDialog& dialog);
    // Gives dialog a provider of its own, owned by it.
    static CFileIcons* AttachTo(QFileDialog& dialog);

    // The icons are made once here: the file model asks from its own thread.
    explicit CFileIcons(QObject* owner);

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;

private:
    QIcon m_folder, m_file, m_picture, m_computer, m_drive;
};
