// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How our file dialogs are set up, and where they start: a remembered name may carry a folder (which
// may be gone by now); the dialog opens in that folder when it still
// exists and proposes the bare name.

#include <QFileDialog>
#include <QStringList>

// A filter table of the container ("Name (*.a)|*.a|Other|*.b;*.c||") as the
// file dialog's filters ("Name (*.a)", "Other (*.b *.c)"): each name with its
// patterns once, whether or not the name shows them already.
QStringList FileFilters(const QString& table);

// A menu entry's words as a dialog's title: "&Save project as..." gives
// "Save project as".
QString DialogTitle(const QString& menuText);

// Qt's own dialog (not the desktop's), for opening an existing file or
// saving under any name, with the file types and the one to start with.
void SetUpFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode, const QStringList& filters, int filterIndex);

void SelectStartName(QFileDialog& dialog, const QString& name);
