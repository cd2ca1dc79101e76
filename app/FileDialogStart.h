#pragma once
// Where a file dialog starts: a remembered name may carry a folder (which
// may be gone by now); the dialog opens in that folder when it still
// exists and proposes the bare name.

class QFileDialog;
class QString;

void SelectStartName(QFileDialog& dialog, const QString& name);
