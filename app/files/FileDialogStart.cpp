// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/FileDialogStart.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>


QStringList FileFilters(const QString& table)
{
    QStringList filters;
    const QStringList parts = table.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].trimmed().isEmpty())
            break;
        // A name that shows its patterns in parentheses already (as the
        // table's names do) keeps its words only: Qt reads the patterns
        // from the last parentheses, so they are written once, from the
        // table's pattern column.
        QString name = parts[i].trimmed();
        if (name.endsWith(QLatin1Char(')')) && name.lastIndexOf(QLatin1Char('(')) > 0)
            name = name.left(name.lastIndexOf(QLatin1Char('('))).trimmed();
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')).simplified();
        filters << name + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

QString DialogTitle(const QString& menuText)
{
    QString title = menuText;
    title.remove(QLatin1Char('&'));
    title = title.trimmed();
    while (title.endsWith(QLatin1Char('.')) || title.endsWith(QChar(0x2026)))
        title.chop(1);
    return title.trimmed();
}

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
