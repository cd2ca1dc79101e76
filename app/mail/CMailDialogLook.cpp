// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mail/CMailDialogLook.h"

#include <QWidget>

#include "container/CXRFile.h"
#include "skin/CTStatic.h"
#include "skin/SkinResources.h"

void CMailDialogLook::Apply(QWidget* dialog)
{
    // A single style sheet set on the dialog reaches every child of the listed widget types.
    // Labels whose dynamic property role is "note" get the smaller secondary style.
    dialog->setStyleSheet(QStringLiteral(
        "QLabel { color: #E8EDF4; font: 13px 'DejaVu Sans'; background: #27303F; }"
        "QLabel[role=\"note\"] { color: #9AA7B8; font: 12px 'DejaVu Sans'; background: #27303F; }"
        "QLineEdit, QTextEdit, QComboBox, QTreeWidget { color: #E8EDF4; background: #161C26;"
        "  border: 1px solid #3D4A60; border-radius: 3px; padding: 2px 4px; font: 13px 'DejaVu Sans';"
        "  selection-background-color: #4CC2A8; selection-color: #101820; }"
        "QLineEdit:focus, QTextEdit:focus, QComboBox:focus { border-color: #4CC2A8; }"
        "QComboBox QAbstractItemView { color: #E8EDF4; background: #161C26; }"
        "QHeaderView::section { color: #E8EDF4; background: #303A4C; border: 0; padding: 3px 6px; }"
        "QCheckBox { color: #E8EDF4; font: 13px 'DejaVu Sans'; background: #27303F; spacing: 8px; }"
        "QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid #5D6878; border-radius: 3px;"
        "  background: #161C26; }"
        "QCheckBox::indicator:checked { background: #4CC2A8; border-color: #4CC2A8; }"
        "QPushButton { color: #E8EDF4; background: #3A4A66; border: 1px solid #4E5F80; border-radius: 4px;"
        "  padding: 4px 14px; font: 13px 'DejaVu Sans'; }"
        "QPushButton:hover { background: #46587A; } QPushButton:pressed { background: #2C3A52; }"
        "QProgressBar { background: #161C26; border: 1px solid #3D4A60; border-radius: 3px; height: 8px; }"
        "QProgressBar::chunk { background: #4CC2A8; }"
        "QToolTip { color: #E8EDF4; background: #27303F; border: 1px solid #4CC2A8; border-radius: 6px;"
        "  padding: 3px 6px; font: 11px 'DejaVu Sans'; }"));
}

QString CMailDialogLook::Text(CXRFile* file, const char* key, const char* fallback)
{
    // This only delegates to LoadSkinText, so the mail dialogs look up texts the same way as the
    // rest of the skin.
    return LoadSkinText(file, key, fallback);
}

std::unique_ptr<CTStatic> CMailDialogLook::Title(QWidget* dialog, CXRFile* file, const QString& text)
{
    auto title = std::make_unique<CTStatic>();
    // Without a container, Create is skipped. In either failure case, the label made above is
    // freed when nullptr is returned.
    if (!file || title->Create(file, "DlgTitle", CTWnd::kVisible, dialog) != CTWnd::kOk)
        return nullptr;
    title->SetText(text.toStdString(), true);
    return title;
}

QWidget* CMailDialogLook::Adopt(QWidget* dialog, std::vector<std::unique_ptr<QWidget>>& owned,
                                std::unique_ptr<QWidget> w, const QRect& place)
{
    // Reparenting first makes place relative to dialog. show is needed because a child added to a
    // widget that is already visible stays hidden otherwise.
    w->setParent(dialog);
    w->setGeometry(place);
    w->show();
    owned.push_back(std::move(w));
    // The returned pointer stays valid as long as owned keeps the widget.
    return owned.back().get();
}
