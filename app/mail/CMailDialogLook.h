// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look the mail dialogs give their edit fields, lists and labels, to
// match the skinned dialog background, and the texts they look up.

#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class CTStatic;
class CXRFile;
class QWidget;

class CMailDialogLook {
public:
    static void Apply(QWidget* dialog);
    // The container text of key, else fallback.
    static QString Text(CXRFile* file, const char* key, const char* fallback);
    // The dialog's title in the skin's title label ("DlgTitle"); null
    // without one.
    static std::unique_ptr<CTStatic> Title(QWidget* dialog, CXRFile* file, const QString& text);
    // Shows w on dialog at place, kept in owned for the dialog's life.
    static QWidget* Adopt(QWidget* dialog, std::vector<std::unique_ptr<QWidget>>& owned, std::unique_ptr<QWidget> w,
                          const QRect& place);
};
