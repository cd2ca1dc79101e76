// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lets the user choose the scanner to use from the devices present; the
// choice is stored where the loader looks for it ("Current", "ScanDevice").

#include <QDialog>
#include <vector>

#include "image/CSaneSource.h"

class QListWidget;

class CScannerChooser : public QDialog {
    Q_OBJECT
public:
    CScannerChooser(const std::vector<CSaneDevice>& devices, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    // The chosen device's name; empty when none is chosen.
    QString Chosen() const;

    void accept() override;

private:
    std::vector<CSaneDevice> m_devices;
    QListWidget* m_list = nullptr;
};
