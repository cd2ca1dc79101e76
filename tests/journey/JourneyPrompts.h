// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own prompts with the file choices answered by the journey:
// a file chosen in the open or save dialog comes from a queue (the video
// dialog, whose settings the export reads, is shown and driven for real),
// the printer writes a PDF file. Messages are the program's skinned boxes;
// each one is recorded, and the journey clicks the button it expects (an
// unexpected message is answered Cancel and reported).

#include <QString>

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "app/files/CPreviewPrompts.h"

class JourneyPrompts : public CPreviewPrompts {
public:
    explicit JourneyPrompts(std::unique_ptr<CUiPrompts> programs);

    // The answer to the next file choice of that purpose.
    void AnswerFile(const QString& purpose, const QString& path);
    // The printer of the next print writes this PDF file.
    void PrintTo(const QString& pdfPath) { m_pdf = pdfPath; }
    // The button to press (1 OK, 2 Cancel, 6 Yes, 7 No) when the message
    // with that text key comes; once. With a shot name the screen is
    // photographed with the box open; dontShowAgain ticks the box's
    // "do not show again" first.
    void Expect(const QString& textKey, int button, const QString& shot = {}, bool dontShowAgain = false);
    // The same answered from the keyboard: the key goes to the box's focus
    // (Enter: the default button; Escape: Cancel).
    void ExpectKey(const QString& textKey, int key, const QString& shot = {});

    // Text keys of the messages shown, in order, and those no one expected.
    const std::vector<QString>& Shown() const { return m_shown; }
    const std::vector<QString>& Unexpected() const { return m_unexpected; }
    // File choices asked for that had no answer queued.
    const std::vector<QString>& Unanswered() const { return m_unanswered; }
    // Forgets the unexpected messages and unanswered choices reported.
    void ClearReports()
    {
        m_unexpected.clear();
        m_unanswered.clear();
    }

    CPromptAnswer Message(QWidget* parent, const CPromptMessage& message) override;
    CFileAnswer OpenFile(QWidget* parent, const CFileChoice& choice) override;
    CFileAnswer SaveFile(QWidget* parent, const CFileChoice& choice) override;
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;

private:
    CFileAnswer Next(const CFileChoice& choice);

    std::multimap<QString, QString> m_files;
    struct Answer {
        int button;
        QString shot;
        bool dontShowAgain;
        int key = 0;
    };
    std::map<QString, std::deque<Answer>> m_expected;
    QString m_pdf;
    std::vector<QString> m_shown, m_unexpected, m_unanswered;
};
