#pragma once
// Prompts through Qt's own message box and file dialog, with the texts looked
// up in the resource container when one is given. Used before the skin
// exists and by tools that have no skin.

#include "skin/CUiPrompts.h"

class CXRFile;

class CPlainPrompts : public CUiPrompts {
public:
    explicit CPlainPrompts(CXRFile* container = nullptr) : m_container(container) {}

    CPromptAnswer Message(QWidget* parent, const CPromptMessage& message) override;
    CFileAnswer OpenFile(QWidget* parent, const CFileChoice& choice) override;
    CFileAnswer SaveFile(QWidget* parent, const CFileChoice& choice) override;
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;

private:
    CXRFile* m_container;
};
