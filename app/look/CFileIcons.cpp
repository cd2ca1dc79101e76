// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/look/CFileIcons.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolButton>

#include "app/look/CDialogIcons.h"

// The suffixes shown with the picture icon: what the picture dialogs open.
static bool IsPicture(const QString& suffix)
{
    static constexpr const char* kPictures[] = { "png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff", "tga", "webp", "pnm", "ppm", "pgm" };
    for (const char* picture : kPictures)
        if (suffix.compare(QLatin1String(picture), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void CFileIcons::Dress(QFileDialog& dialog)
{
    // The toolbar of Qt's own file dialog, by its buttons' names.
    static constexpr struct {
        const char* button;
        const char* icon;
    } kToolbar[] = {
        { "backButton", "back" },          { "forwardButton", "forward" },     { "toParentButton", "parent" },
        { "newFolderButton", "new-folder" }, { "listModeButton", "list-mode" }, { "detailModeButton", "detail-mode" },
    };
    for (const auto& entry : kToolbar) {
        if (auto* button = dialog.findChild<QToolButton*>(QLatin1String(entry.button))) {
            button->setIcon(CDialogIcons::Icon(entry.icon));
            button->setIconSize(QSize(CDialogIcons::kIconSize, CDialogIcons::kIconSize));
        }
    }
    // Folders, files and places; the provider lives as long as the dialog's
    // file model, which was made before it and goes before it.
    AttachTo(dialog);
}

CFileIcons* CFileIcons::AttachTo(QFileDialog& dialog)
{
    if (auto* icons = dialog.findChild<CFileIcons*>(QString(), Qt::FindDirectChildrenOnly))
        return icons;
    auto* icons = new CFileIcons(&dialog); // owned by the dialog
    dialog.setIconProvider(icons);
    return icons;
}

CFileIcons::CFileIcons(QObject* owner)
    : QObject(owner)
    , m_folder(CDialogIcons::Icon("folder"))
    , m_file(CDialogIcons::Icon("file"))
    , m_picture(CDialogIcons::Icon("picture"))
    , m_computer(CDialogIcons::Icon("computer"))
    , m_drive(CDialogIcons::Icon("drive"))
{
}

QIcon CFileIcons::icon(IconType type) const
{
    switch (type) {
    case Computer:
    case Desktop: return m_computer;
    case Drive:
    case Network: return m_drive;
    case Trashcan:
    case Folder: return m_folder;
    case File: break;
    }
    return m_file;
}

QIcon CFileIcons::icon(const QFileInfo& info) const
{
    if (info.isRoot())
        return m_drive;
    if (info.isDir())
        return m_folder;
    return IsPicture(info.suffix()) ? m_picture : m_file;
}
