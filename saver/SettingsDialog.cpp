// SPDX-License-Identifier: GPL-3.0-or-later
#include "saver/SettingsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/CProfile.h"
#include "saver/CSaverLogo.h"
#include "saver/CSaverSettings.h"

// Builds the form and loads it with the dialog defaults. Hardware therefore shows unticked when
// nothing is stored, although the running saver would use it.
SettingsDialog::SettingsDialog(CProfile& profile, QWidget* parent)
    : QDialog(parent)
    , m_profile(profile)
{
    setWindowTitle(QString::fromUtf8(CProfile::ScreenSaverTitle));
    setWindowIcon(QIcon(QPixmap::fromImage(CSaverLogo::Image())));

    // Every widget and layout here is parented to the dialog, which deletes them with itself.
    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap::fromImage(CSaverLogo::Image()));
    // The black ground behind the label lets the light, transparent logo read on a light dialog
    // theme.
    logo->setStyleSheet(QStringLiteral("background: black; padding: 6px;"));

    auto* pathLabel = new QLabel(tr("Project to play:"), this);
    m_path = new QLineEdit(this);
    m_path->setMinimumWidth(320);
    pathLabel->setBuddy(m_path);
    auto* browse = new QPushButton(tr("Browse"), this);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);

    m_clear = new QCheckBox(tr("Clear Background"), this);
    m_hardware = new QCheckBox(tr("Use Hardware Acceleration"), this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The OK button is kept so that UpdateOk can enable it and accept can refuse while it is
    // disabled.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // The HelpRole button's clicked signal goes straight to About, not through the box's
    // helpRequested.
    QPushButton* about = buttons->addButton(tr("&About Vultora Screen Saver..."), QDialogButtonBox::HelpRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(logo);
    layout->addWidget(pathLabel);
    layout->addLayout(pathRow);
    layout->addWidget(m_clear);
    layout->addWidget(m_hardware);
    layout->addWidget(buttons);

    const CSaverSettings settings = CSaverSettings::Read(profile, CSaverSettings::Defaults::Dialog);
    m_path->setText(settings.projectPath);
    m_clear->setChecked(settings.clearBackground);
    m_hardware->setChecked(settings.useHardware);

    connect(browse, &QPushButton::clicked, this, &SettingsDialog::Browse);
    connect(about, &QPushButton::clicked, this, &SettingsDialog::About);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);
    // Every edit, typed or set by Browse, rechecks whether OK may be pressed.
    connect(m_path, &QLineEdit::textChanged, this, &SettingsDialog::UpdateOk);
    // Called once here so that the stored path decides OK's initial state.
    UpdateOk();
}

void SettingsDialog::UpdateOk()
{
    const QFileInfo file(m_path->text());
    // OK needs a non-empty path that names an existing regular file. A directory or a missing file
    // keeps it disabled.
    m_ok->setEnabled(!m_path->text().isEmpty() && file.isFile());
}

void SettingsDialog::Browse()
{
    // The chooser starts from the current text and uses Qt's own dialog with the kFilter patterns.
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Choose a project"), m_path->text(),
                                                        QString::fromUtf8(kFilter), nullptr,
                                                        QFileDialog::DontUseNativeDialog);
    // Cancelling returns an empty string, which leaves the typed path untouched.
    if (!chosen.isEmpty())
        m_path->setText(chosen);
    // Rechecked even when the text did not change, so that a file which has appeared or vanished
    // since the last edit is reflected.
    UpdateOk();
}

void SettingsDialog::About()
{
    QMessageBox::about(this, tr("About Vultora Screen Saver"),
                       tr("<b>Vultora Screen Saver</b><p>Plays the animation of a saved Vultora project "
                          "full-screen: the head turns through its keyframes over a black background or "
                          "over the picture that was on the screen when the saver started.</p>"
                          "<p>Move the mouse or press a key to end it.</p>"));
}

// Also reached by pressing Enter in the line edit, not only by the OK button.
void SettingsDialog::accept()
{
    // Enter in the path box must not get past a disabled OK.
    if (!m_ok->isEnabled())
        return;
    // A fresh struct takes all three values from the widgets, so nothing read at start-up is
    // carried over.
    CSaverSettings settings;
    settings.projectPath = m_path->text();
    settings.clearBackground = m_clear->isChecked();
    settings.useHardware = m_hardware->isChecked();
    // Write stores the three values and flushes the profile before the dialog closes.
    settings.Write(m_profile);
    QDialog::accept();
}
