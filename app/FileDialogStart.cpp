#include "app/FileDialogStart.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>

void SetUpFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode, const QStringList& filters, int filterIndex)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The desktop style's pictures on Open/Save and Cancel (a red cross on
    // Cancel) are not our look: the buttons carry their words only, as in
    // every other dialog of the program.
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            button->setIcon(QIcon());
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
