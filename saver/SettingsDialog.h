// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saver's settings: the project to play (typed, or chosen with
// "Browse"), "Clear Background" and "Use Hardware Acceleration". OK is
// enabled only while the path names an existing file; OK writes the three
// values to the profile, Cancel writes nothing. "About" tells what the
// saver is.

#include <QDialog>

class CProfile;
class QCheckBox;
class QLineEdit;
class QPushButton;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kFilter = "Vultora Projects (*.vtp)";

    // Reads the values from the profile (borrowed; it must outlive the
    // dialog), with the dialog's own defaults: empty, 0, 0.
    explicit SettingsDialog(CProfile& profile, QWidget* parent = nullptr);

    QLineEdit* PathEdit() { return m_path; }
    QCheckBox* ClearBackgroundBox() { return m_clear; }
    QCheckBox* UseHardwareBox() { return m_hardware; }
    QPushButton* OkButton() { return m_ok; }

    void accept() override;

public slots:
    void Browse();
    void About();

private:
    void UpdateOk();

    CProfile& m_profile;
    QLineEdit* m_path = nullptr;
    QCheckBox* m_clear = nullptr;
    QCheckBox* m_hardware = nullptr;
    QPushButton* m_ok = nullptr;
};
