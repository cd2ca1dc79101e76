// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Prompts through Qt's own message box and file dialog, with the texts looked
// up in the resource container when one is given. Used before the skin
// exists and by tools that have no skin. The program dresses the dialogs in
// its own look through SetDialogLook (the look lives above this folder).

#include <functional>

#include "skin/CUiPrompts.h"

class CXRFile;
class QDialog;

class CPlainPrompts : public CUiPrompts {
public:
    explicit CPlainPrompts(CXRFile* container = nullptr) : m_container(container) {}

    CPromptAnswer Message(QWidget* parent, const CPromptMessage& message) override;
    CFileAnswer OpenFile(QWidget* parent, const CFileChoice& choice) override;
    CFileAnswer SaveFile(QWidget* parent, const CFileChoice& choice) override;
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;

    // Called with every dialog these prompts show, before it is shown.
    using DialogLook = std::function<void(QDialog&)>;
    void SetDialogLook(DialogLook look) { m_look = std::move(look); }

private:
    void Dress(QDialog& dialog) const
    {
        if (m_look)
            m_look(dialog);
    }

    CXRFile* m_container;
    DialogLook m_look;
};
