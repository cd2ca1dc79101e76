// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/CPreviewPrompts.h"

#include <algorithm>

#include "app/files/CPreviewOpenDlg.h"
#include "app/files/CPreviewSaveDlg.h"
#include "app/files/CSaveVideoDlg.h"
#include "app/files/CVideoPreviewDlg.h"

// Takes ownership of the wrapped prompts; file is passed only to the open dialog.
CPreviewPrompts::CPreviewPrompts(std::unique_ptr<CUiPrompts> inner, CXRFile* file)
    : m_inner(std::move(inner))
    , m_file(file)
{
}

CPromptAnswer CPreviewPrompts::Message(QWidget* parent, const CPromptMessage& message)
{
    return m_inner->Message(parent, message);
}

bool CPreviewPrompts::ChoosePrinter(QWidget* parent, QPrinter& printer)
{
    return m_inner->ChoosePrinter(parent, printer);
}

// A cancel or an empty selection leaves the answer empty. The filter index is the chosen filter's
// position, or 0 when it is not in the list (indexOf gives -1).
static CFileAnswer Run(QFileDialog& dialog)
{
    CFileAnswer answer;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        answer.path = dialog.selectedFiles().front();
        answer.filterIndex = std::max<int>(0, dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    }
    return answer;
}

CFileAnswer CPreviewPrompts::OpenFile(QWidget* parent, const CFileChoice& choice)
{
    CPreviewOpenDlg dialog(choice, parent, m_file);
    return Run(dialog);
}

// The choice's purpose picks the dialog; any other purpose goes to the wrapped prompts unchanged.
CFileAnswer CPreviewPrompts::SaveFile(QWidget* parent, const CFileChoice& choice)
{
    if (choice.purpose == QLatin1String("SaveVideo")) {
        CSaveVideoDlg dialog(choice, parent);
        return Run(dialog);
    }
    if (choice.purpose == QLatin1String("SavePicture")) {
        CPreviewSaveDlg dialog(choice, parent);
        // This is the image from the last SetSaveImage; it is never cleared, so it stays for later
        // choices until replaced.
        dialog.SetImage(m_saveImage);
        return Run(dialog);
    }
    return m_inner->SaveFile(parent, choice);
}

void CPreviewPrompts::ShowVideo(QWidget* parent, CXRFile* file, const QString& path, CAppSettings* settings)
{
    CVideoPreviewDlg dialog(parent, file, path, settings);
    dialog.exec();
}
