// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CSkinPrompts.h"

#include "skin/CTErrorDialog.h"

CPromptAnswer CSkinPrompts::Message(QWidget* parent, const CPromptMessage& message)
{
    CTErrorDialog dialog(parent, m_container, message.dialog.toStdString(), message.style);
    // When the skinned dialog fails to load, for example because there is no container or no
    // record, the plain Qt box is used with the same message and dialog look.
    if (dialog.LoadResult() != CTDialog::kOk)
        return m_plain.Message(parent, message);
    // Detail, argument and cautious default must be set before ShowMessage runs the dialog.
    dialog.SetDetail(message.detail.toStdString());
    dialog.SetArgument(message.argument.toStdString());
    dialog.SetCautiousDefault(message.cautiousDefault);
    CPromptAnswer answer;
    const int result = dialog.ShowMessage(message.textKey.toStdString(), message.titleKey.toStdString());
    // Only an explicit answer counts; anything else is Cancel.
    switch (result) {
    case IDOK_RESULT:
    case IDYES_RESULT:
    case IDNO_RESULT:
    case IDSAVE_RESULT:
    case IDDONTSAVE_RESULT: answer.result = result; break;
    default: answer.result = IDCANCEL_RESULT; break;
    }
    // The "don't show again" check box is reported whatever button closed the dialog.
    answer.dontShowAgain = dialog.IsChecked();
    return answer;
}

CFileAnswer CSkinPrompts::OpenFile(QWidget* parent, const CFileChoice& choice)
{
    // File and printer choices always use the plain dialogs.
    return m_plain.OpenFile(parent, choice);
}

CFileAnswer CSkinPrompts::SaveFile(QWidget* parent, const CFileChoice& choice)
{
    return m_plain.SaveFile(parent, choice);
}

bool CSkinPrompts::ChoosePrinter(QWidget* parent, QPrinter& printer)
{
    return m_plain.ChoosePrinter(parent, printer);
}
