// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CScriptedPrompts.h"

#include <QPrinter>

void CScriptedPrompts::AnswerMessage(int result, bool dontShowAgain)
{
    // Answers are queued in call order, and the first one queued answers the first message.
    m_messages.push_back({result, dontShowAgain});
}

void CScriptedPrompts::AnswerFile(const QString& path, int filterIndex)
{
    m_files.push_back({path, filterIndex});
}

void CScriptedPrompts::AnswerPrinter(bool accept, const QString& pdfPath)
{
    m_printers.emplace_back(accept, pdfPath);
}

void CScriptedPrompts::Clear()
{
    m_messages.clear();
    m_files.clear();
    m_printers.clear();
    // Clears both the queued answers and everything recorded, so a test can start again from zero.
    m_shown.clear();
    m_choices.clear();
    m_unexpected = 0;
}

CPromptAnswer CScriptedPrompts::Message(QWidget*, const CPromptMessage& message)
{
    // Each record starts as an unexpected Cancel and is marked expected only when a queued answer
    // is taken.
    Shown shown{message, IDCANCEL_RESULT, false};
    CPromptAnswer answer;
    if (!m_messages.empty()) {
        answer = m_messages.front();
        m_messages.pop_front();
        shown.expected = true;
    } else {
        ++m_unexpected;
    }
    // The recorded answer is the one actually returned, whether queued or default.
    shown.answer = answer.result;
    m_shown.push_back(shown);
    return answer;
}

CFileAnswer CScriptedPrompts::NextFile(const CFileChoice& choice)
{
    // Each file choice is recorded, even when no answer is waiting.
    m_choices.push_back(choice);
    if (m_files.empty()) {
        ++m_unexpected;
        // An empty answer has an empty path, which reads as cancelled.
        return {};
    }
    CFileAnswer answer = m_files.front();
    m_files.pop_front();
    return answer;
}

CFileAnswer CScriptedPrompts::OpenFile(QWidget*, const CFileChoice& choice)
{
    return NextFile(choice);
}

CFileAnswer CScriptedPrompts::SaveFile(QWidget*, const CFileChoice& choice)
{
    return NextFile(choice);
}

bool CScriptedPrompts::ChoosePrinter(QWidget*, QPrinter& printer)
{
    if (m_printers.empty()) {
        ++m_unexpected;
        return false;
    }
    auto [accept, pdf] = m_printers.front();
    m_printers.pop_front();
    // An accepted printer with a PDF path redirects output to that file, so a scripted run prints
    // without a device.
    if (accept && !pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    }
    return accept;
}
