#include "app/FileDialogStart.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

void SetUpFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode, const QStringList& filters, int filterIndex)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (filters.isEmpty())
        return;
    dialog.setNameFilters(filters);
    if (filterIndex >= 0 && filterIndex < filters.size())
        dialog.selectNameFilter(filters[filterIndex]);
}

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
