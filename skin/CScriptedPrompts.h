// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Prompts that answer from a script: for tests and for driving the program
// without a person. Every message shown is recorded; answers are taken in
// order from the queue of their kind. A message with no queued answer is
// answered Cancel and counted as unexpected, so a test sees it and nothing
// blocks.

#include <deque>
#include <vector>

#include "skin/CUiPrompts.h"

class CScriptedPrompts : public CUiPrompts {
public:
    struct Shown {
        CPromptMessage message;
        int answer = 0;
        bool expected = false;
    };

    // Queues the answer to the next message box.
    void AnswerMessage(int result, bool dontShowAgain = false);
    // Queues the next file choice (empty path: cancelled).
    void AnswerFile(const QString& path, int filterIndex = 0);
    void AnswerPrinter(bool accept, const QString& pdfPath = {});

    const std::vector<Shown>& Messages() const { return m_shown; }
    const std::vector<CFileChoice>& FileChoices() const { return m_choices; }
    int Unexpected() const { return m_unexpected; }
    void Clear();

    CPromptAnswer Message(QWidget* parent, const CPromptMessage& message) override;
    CFileAnswer OpenFile(QWidget* parent, const CFileChoice& choice) override;
    CFileAnswer SaveFile(QWidget* parent, const CFileChoice& choice) override;
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;

private:
    CFileAnswer NextFile(const CFileChoice& choice);

    std::deque<CPromptAnswer> m_messages;
    std::deque<CFileAnswer> m_files;
    std::deque<std::pair<bool, QString>> m_printers;
    std::vector<Shown> m_shown;
    std::vector<CFileChoice> m_choices;
    int m_unexpected = 0;
};
