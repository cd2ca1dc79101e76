// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The prompts of the running program: message boxes are the skinned
// CTErrorDialog; without a container or the dialog's record they fall back
// to the plain Qt box. File choices and the printer use the plain forms.

#include "skin/CPlainPrompts.h"

class CXRFile;

class CSkinPrompts : public CUiPrompts {
public:
    explicit CSkinPrompts(CXRFile* container)
        : m_container(container), m_plain(container)
    {
    }

    CPromptAnswer Message(QWidget* parent, const CPromptMessage& message) override;
    CFileAnswer OpenFile(QWidget* parent, const CFileChoice& choice) override;
    CFileAnswer SaveFile(QWidget* parent, const CFileChoice& choice) override;
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;

    // The look of the plain dialogs these prompts fall back to.
    void SetDialogLook(CPlainPrompts::DialogLook look) { m_plain.SetDialogLook(std::move(look)); }

private:
    CXRFile* m_container;
    CPlainPrompts m_plain;
};
