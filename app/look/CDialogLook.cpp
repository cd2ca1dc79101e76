// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/look/CDialogLook.h"

#include "app/look/CDialogFrame.h"
#include "app/look/CFileIcons.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QSplitter>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

// The sheet is set on the dialog, so it also styles children added later, such as the frame's
// title label named DlgTitle. Selectors scoped to QFileDialog outrank the plain QToolButton rule
// inside file dialogs. QLabel[role="secondary"] applies to labels whose role property is
// "secondary". The spin box, combo box and header arrows draw from the same resource folder that
// CDialogIcons::Path points to.
static const char* const kStyle = R"(
QDialog, QWidget#panel { background: #27303f; color: #e8edf4; }
QLabel { color: #e8edf4; font-size: 12px; }
QLabel[role="secondary"] { color: #9aa7b8; font-size: 11px; }
QLabel#DlgTitle { font-size: 13px; font-weight: bold; }
QPushButton, QToolButton {
    color: #e8edf4; font-size: 12px; min-height: 24px; padding: 0 12px;
    border: 1px solid #141a24; border-radius: 6px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3a4a66, stop:1 #2e3a52);
}
QToolButton { min-width: 36px; min-height: 36px; padding: 2px; }
QFileDialog QToolButton { min-width: 26px; min-height: 26px; padding: 1px; border-radius: 4px; }
QPushButton:hover, QToolButton:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #465877, stop:1 #38465f);
}
QPushButton:pressed, QToolButton:pressed { background: #263045; padding-top: 1px; }
QPushButton:checked, QToolButton:checked { background: #4cc2a8; color: #141a24; }
QPushButton:disabled, QToolButton:disabled { color: #5d6878; background: #2a3345; }
QPushButton:default { border: 1px solid #4cc2a8; }
QComboBox, QSpinBox, QLineEdit, QListWidget, QListView, QTreeView {
    color: #e8edf4; background: #1e2633; border: 1px solid #3d4a60; border-radius: 4px;
    selection-background-color: #4cc2a8; selection-color: #141a24; font-size: 12px; min-height: 22px;
}
QComboBox:disabled, QSpinBox:disabled, QLineEdit:disabled { color: #5d6878; background: #232b38; }
QCheckBox { color: #e8edf4; font-size: 12px; }
QCheckBox::indicator:checked { background: #4cc2a8; border: 1px solid #3d4a60; }
QCheckBox::indicator:unchecked { background: #1e2633; border: 1px solid #3d4a60; }
QGroupBox { color: #9aa7b8; border: 1px solid #3d4a60; border-radius: 6px; margin-top: 14px; padding-top: 6px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; }
QSlider::groove:horizontal { height: 4px; background: #141a24; border-radius: 2px; }
QSlider::sub-page:horizontal { background: #4cc2a8; border-radius: 2px; }
QSlider::handle:horizontal { width: 14px; height: 14px; margin: -5px 0; border-radius: 7px; background: #e8edf4; }
QProgressBar { background: #141a24; border: none; border-radius: 4px; color: #e8edf4; text-align: center; }
QProgressBar::chunk { background: #4cc2a8; border-radius: 4px; }
QHeaderView { background: #2e3a52; }
QHeaderView::section { background: #2e3a52; color: #9aa7b8; border: none; padding: 2px 6px; }
QHeaderView::up-arrow { image: url(:/icons/spin-up.svg); width: 12px; height: 12px; }
QHeaderView::down-arrow { image: url(:/icons/spin-down.svg); width: 12px; height: 12px; }
QSpinBox { padding-right: 20px; }
QSpinBox::up-button, QSpinBox::down-button {
    subcontrol-origin: border; width: 19px; background: #2e3a52; border-left: 1px solid #3d4a60;
}
QSpinBox::up-button { subcontrol-position: top right; border-top-right-radius: 4px; border-bottom: 1px solid #3d4a60; }
QSpinBox::down-button { subcontrol-position: bottom right; border-bottom-right-radius: 4px; }
QSpinBox::up-button:hover, QSpinBox::down-button:hover { background: #3a4a66; }
QSpinBox::up-button:pressed, QSpinBox::down-button:pressed { background: #263045; }
QSpinBox::up-arrow { image: url(:/icons/spin-up.svg); width: 12px; height: 12px; }
QSpinBox::down-arrow { image: url(:/icons/spin-down.svg); width: 12px; height: 12px; }
QSpinBox::up-arrow:disabled, QSpinBox::up-arrow:off { image: url(:/icons/spin-up-disabled.svg); }
QSpinBox::down-arrow:disabled, QSpinBox::down-arrow:off { image: url(:/icons/spin-down-disabled.svg); }
QComboBox { padding: 0 22px 0 6px; }
QComboBox::drop-down { subcontrol-origin: border; subcontrol-position: top right; width: 20px; border: none; }
QComboBox::down-arrow { image: url(:/icons/spin-down.svg); width: 12px; height: 12px; }
QComboBox::down-arrow:disabled { image: url(:/icons/spin-down-disabled.svg); }
QComboBox QAbstractItemView { color: #e8edf4; background: #1e2633; border: 1px solid #3d4a60; }
QScrollBar:horizontal { height: 10px; background: #1e2633; border: none; margin: 0; }
QScrollBar:vertical { width: 10px; background: #1e2633; border: none; margin: 0; }
QScrollBar::handle { background: #3d4a60; border-radius: 4px; margin: 2px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:hover { background: #4b5a74; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QToolTip { color: #e8edf4; background: #27303f; border: 1px solid #4cc2a8; border-radius: 6px; padding: 3px 6px; font-size: 11px; }
)";

// The look's parts a style sheet cannot give: buttons carry their words
// only (the desktop style's pictures, a red cross on Cancel, are not ours);
// a file dialog's list of places is wide enough for its names and its file
// list shows sizes, kinds and dates whole.
static void Dress(QWidget* dialog)
{
    // This runs once, when Apply is called, so buttons and lists added to the dialog afterwards
    // are not dressed.
    if (auto* files = qobject_cast<QFileDialog*>(dialog))
        CFileIcons::Dress(*files);
    // findChildren searches at any depth, so every button in every button box loses its icon, not
    // only the dialog's main box.
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            button->setIcon(QIcon());
    // Only a splitter named "splitter" with exactly two panes is resized. Its total is at least
    // 600: at a width of 400 the sizes become 120 and 480; at 900 they become 120 and 780.
    if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter")); splitter && splitter->count() == 2) {
        const int places = 120, total = std::max(splitter->width(), 600);
        splitter->setSizes({ places, total - places });
    }
    // Every column shows its words whole, the names first: each column is
    // as wide as its longest entry and the last one takes what is left; a
    // list wider than its view scrolls sideways instead of cutting a name
    // short ("myhe….vtp").
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // Each section sizes itself to its own contents, and the last section then stretches over
        // whatever width remains.
        QHeaderView* header = list->header();
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setStretchLastSection(true);
        // With eliding off, a name too long for its column is shown whole and the list scrolls
        // sideways instead.
        list->setTextElideMode(Qt::ElideNone);
    }
}

void CDialogLook::Apply(QWidget* dialog)
{
    // Dress runs before the font and sheet are set, and the frame is attached last, so the frame's
    // own title label is created under the finished look.
    Dress(dialog);
    // The sheet sets sizes but no family, so the family comes from this font through inheritance.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    dialog->setFont(font);
    dialog->setStyleSheet(QString::fromLatin1(kStyle));
    // Attach returns an existing frame, so calling Apply twice does not add a second frame or a
    // second title height to the top margin.
    CDialogFrame::Attach(dialog);
}
