// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CDialogIcons.h"

#include <QFile>
#include <QFileDialog>
#include <QToolButton>

#include "app/CFileIcons.h"

QString CDialogIcons::Path(const char* name, bool disabled)
{
    return QStringLiteral(":/icons/") + QLatin1String(name) + (disabled ? QStringLiteral("-disabled.svg") : QStringLiteral(".svg"));
}

QIcon CDialogIcons::Icon(const char* name)
{
    const QString normal = Path(name);
    if (!QFile::exists(normal))
        return {};
    QIcon icon(normal);
    icon.addFile(Path(name, true), {}, QIcon::Disabled);
    return icon;
}

void CDialogIcons::Dress(QFileDialog& dialog)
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
            button->setIcon(Icon(entry.icon));
            button->setIconSize(QSize(kIconSize, kIconSize));
        }
    }
    // Folders, files and places; the provider lives as long as the dialog's
    // file model, which was made before it and goes before it.
    CFileIcons::AttachTo(dialog);
}
