// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/photos/CScannerChooser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/look/CDialogLook.h"
#include "image/qt/CBitmapLoader.h"
#include "platform/CProfile.h"

CScannerChooser::CScannerChooser(const std::vector<CSaneDevice>& devices, QWidget* parent)
    : QDialog(parent)
    , m_devices(devices)
{
    setWindowTitle(tr("Choose scanner"));
    CDialogLook::Apply(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    auto* help = new QLabel(tr("Pictures are taken from the scanner you choose here."), this);
    help->setProperty("role", "secondary");
    m_list = new QListWidget(this);
    // The device stored last time is preselected when it is still present.
    const QString current = CProfile().GetProfileString(CBitmapLoader::ScanSection, CBitmapLoader::ScanDeviceValue);
    for (const CSaneDevice& d : m_devices) {
        // Two devices of one model differ only by their name.
        auto* item = new QListWidgetItem(QString::fromStdString(d.vendor + " " + d.model + " (" + d.name + ")") +
                                             QStringLiteral("  —  ") + QString::fromStdString(d.type),
                                         m_list);
        item->setToolTip(QString::fromStdString(d.name));
        if (QString::fromStdString(d.name) == current)
            m_list->setCurrentItem(item);
    }
    // When the stored device is gone, the first row is chosen, so a non-empty list always has a
    // current row.
    if (!m_list->currentItem() && m_list->count())
        m_list->setCurrentRow(0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    ok->setDefault(true);
    // With no devices, OK stays disabled.
    ok->setEnabled(m_list->count() > 0);
    buttons->addWidget(ok);
    buttons->addSpacing(8);
    buttons->addWidget(cancel);
    column->addWidget(help);
    column->addWidget(m_list, 1);
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(420, 260);
}

QString CScannerChooser::Chosen() const
{
    const int row = m_list->currentRow();
    // Rows match m_devices by index because items are added in order and the list is not sorted.
    return row >= 0 && size_t(row) < m_devices.size() ? QString::fromStdString(m_devices[size_t(row)].name) : QString();
}

void CScannerChooser::accept()
{
    // Nothing is written without a chosen row, though the dialog still closes as accepted. Sync
    // writes the choice at once, so Scan reads it from the profile straight away.
    if (!Chosen().isEmpty()) {
        CProfile profile;
        profile.WriteProfileString(CBitmapLoader::ScanSection, CBitmapLoader::ScanDeviceValue, Chosen());
        profile.Sync();
    }
    QDialog::accept();
}
