// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CPlainPrompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <string>

#include "container/CXRFile.h"

// An empty key returns the fallback without touching the container. A LoadText result of 0 is
// taken as found. When there is no fallback, a missing text shows "Resource missing: " followed by
// the key, so the box is never blank.
static QString LookUp(CXRFile* container, const QString& key, const QString& fallback)
{
    if (key.isEmpty())
        return fallback;
    std::string text;
    if (container && container->LoadText(key.toStdString(), text) == 0)
        return QString::fromStdString(text);
    return fallback.isEmpty() ? QStringLiteral("Resource missing: ") + key : fallback;
}

CPromptAnswer CPlainPrompts::Message(QWidget* parent, const CPromptMessage& message)
{
    QString text = LookUp(m_container, message.textKey, {});
    // Every "%1" in the looked-up text is replaced, not only the first.
    if (!message.argument.isEmpty())
        text.replace(QStringLiteral("%1"), message.argument);
    if (!message.detail.isEmpty())
        text += QStringLiteral("\n\n") + message.detail;
    const QString title = LookUp(m_container, message.titleKey, QStringLiteral("Vultora - Error"));

    // Buttons are added in a fixed order: Save, Don't save, Yes, No, OK, Cancel. Save becomes the
    // default when present.
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, parent);
    if (message.style & DLG_SAVE)
        box.setDefaultButton(box.addButton(QMessageBox::Save));
    if (message.style & DLG_DONTSAVE)
        box.addButton(QMessageBox::Discard)->setText(QStringLiteral("Don't save"));
    if (message.style & DLG_YES)
        box.addButton(QMessageBox::Yes);
    if (message.style & DLG_NO)
        box.addButton(QMessageBox::No);
    if (message.style & DLG_OK)
        box.addButton(QMessageBox::Ok);
    if (message.style & DLG_CANCEL)
        box.addButton(QMessageBox::Cancel);
    // Each button with the reject role or the No button becomes the default in turn, so the last
    // one added wins and Save loses its default. With DLG_NO | DLG_CANCEL, Cancel ends as the
    // default.
    if (message.cautiousDefault) {
        for (QAbstractButton* b : box.buttons())
            if (box.buttonRole(b) == QMessageBox::RejectRole || box.standardButton(b) == QMessageBox::No)
                box.setDefaultButton(qobject_cast<QPushButton*>(b));
    }
    // The question icon is used when the box asks Yes, No or Save; otherwise the warning icon.
    box.setIcon((message.style & (DLG_YES | DLG_NO | DLG_SAVE)) ? QMessageBox::Question : QMessageBox::Warning);
    Dress(box);

    CPromptAnswer answer;
    // exec returns the standard button that was pressed. Any other result, Cancel included, maps
    // to IDCANCEL_RESULT.
    switch (box.exec()) {
    case QMessageBox::Ok: answer.result = IDOK_RESULT; break;
    case QMessageBox::Yes: answer.result = IDYES_RESULT; break;
    case QMessageBox::No: answer.result = IDNO_RESULT; break;
    case QMessageBox::Save: answer.result = IDSAVE_RESULT; break;
    case QMessageBox::Discard: answer.result = IDDONTSAVE_RESULT; break;
    default: answer.result = IDCANCEL_RESULT; break;
    }
    return answer;
}

static CFileAnswer RunFileDialog(QWidget* parent, const CFileChoice& choice, QFileDialog::AcceptMode mode,
    const CPlainPrompts::DialogLook& look)
{
    QFileDialog dialog(parent, choice.caption, choice.StartFolder());
    // The non-native dialog is a QDialog the look callback can style.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    // Open demands an existing file; Save also accepts a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!choice.filters.isEmpty()) {
        dialog.setNameFilters(choice.filters);
        // An out-of-range filterIndex is ignored, and the dialog keeps its own first filter.
        if (choice.filterIndex >= 0 && choice.filterIndex < choice.filters.size())
            dialog.selectNameFilter(choice.filters[choice.filterIndex]);
    }
    if (!choice.fileName.isEmpty())
        dialog.selectFile(choice.fileName);
    if (look)
        look(dialog);
    CFileAnswer answer;
    // A cancelled dialog, or one with no selection, returns the default-constructed answer.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        answer.path = dialog.selectedFiles().front();
        // indexOf gives -1 when the chosen filter is not in the list, for example when no filters
        // were given. That is clamped to 0.
        answer.filterIndex = std::max<int>(0, choice.filters.indexOf(dialog.selectedNameFilter()));
    }
    return answer;
}

CFileAnswer CPlainPrompts::OpenFile(QWidget* parent, const CFileChoice& choice)
{
    return RunFileDialog(parent, choice, QFileDialog::AcceptOpen, m_look);
}

CFileAnswer CPlainPrompts::SaveFile(QWidget* parent, const CFileChoice& choice)
{
    return RunFileDialog(parent, choice, QFileDialog::AcceptSave, m_look);
}

bool CPlainPrompts::ChoosePrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    // The print dialog is dressed like the message box before it runs.
    Dress(dialog);
    return dialog.exec() == QDialog::Accepted;
}
