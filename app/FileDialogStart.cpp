#include "app/FileDialogStart.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

void SelectStartName(QFileDialog& dialog, const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('*')))
        return;
    const QFileInfo info(name);
    if (info.isAbsolute() || name.contains(QLatin1Char('/'))) {
        if (QDir(info.absolutePath()).exists())
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    } else {
        dialog.selectFile(name);
    }
}
