// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/journey/JourneyPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QPrinter>

#include "skin/CTErrorDialog.h"
#include "tests/journey/JourneyDriver.h"
#include "tests/journey/JourneyPaths.h"

JourneyPrompts::JourneyPrompts(std::unique_ptr<CUiPrompts> programs)
    : CPreviewPrompts(std::move(programs))
{
}

// A multimap keeps several answers queued for one purpose, and Next erases each one it hands out,
// so every queued path answers exactly one choice.
void JourneyPrompts::AnswerFile(const QString& purpose, const QString& path)
{
    m_files.emplace(purpose, path);
}

void JourneyPrompts::Expect(const QString& textKey, int button, const QString& shot, bool dontShowAgain)
{
    // Answers for one text key form a queue: two Expect calls for the same key answer its first
    // and second showing in that order.
    m_expected[textKey].push_back({ button, shot, dontShowAgain });
}

CPromptAnswer JourneyPrompts::Message(QWidget* parent, const CPromptMessage& message)
{
    // Every message is recorded here, expected or not, so Shown() lists them all in the order they
    // came.
    m_shown.push_back(message.textKey);
    int button = IDCANCEL_RESULT;
    QString shot;
    bool dontShowAgain = false;
    auto expected = m_expected.find(message.textKey);
    if (expected != m_expected.end() && !expected->second.empty()) {
        button = expected->second.front().button;
        shot = expected->second.front().shot;
        dontShowAgain = expected->second.front().dontShowAgain;
        expected->second.pop_front();
    } else {
        // The unexpected message is reported with its detail and answered with Cancel; without
        // Cancel, a box with No gets No, otherwise OK.
        m_unexpected.push_back(message.textKey + QStringLiteral(" ") + message.detail);
        // A box with OK alone has no Cancel to press.
        if (!(message.style & DLG_CANCEL))
            button = (message.style & DLG_NO) ? IDNO_RESULT : IDOK_RESULT;
    }
    // The box is the program's; the journey presses its button once it shows.
    journey::Driver::Get().When(
        "the message " + message.textKey.toStdString(),
        [] { return static_cast<QWidget*>(journey::TopLevel<CTErrorDialog>()); },
        [button, shot, dontShowAgain](QWidget* box) {
            // Tick and shot come before the press, so the tick is in place and the picture shows
            // the box still open.
            journey::Wait(100);
            if (dontShowAgain)
                journey::Click(box, CTErrorDialog::kCheckId);
            if (!shot.isEmpty())
                journey::Shoot(journey::ShotDir(), shot);
            // An enabled control is clicked as a user would; otherwise the box is closed directly
            // with the chosen button as its result.
            if (QWidget* control = static_cast<CTErrorDialog*>(box)->Control(button); control && control->isEnabled())
                journey::ClickAt(control, control->rect().center());
            else
                static_cast<CTErrorDialog*>(box)->done(button);
        });
    // The watcher is armed before this call shows the box, so it is already waiting when the box
    // appears.
    return CPreviewPrompts::Message(parent, message);
}

CFileAnswer JourneyPrompts::Next(const CFileChoice& choice)
{
    auto it = m_files.find(choice.purpose);
    if (it == m_files.end()) {
        // A choice with no queued path is reported and gets an empty answer.
        m_unanswered.push_back(choice.purpose);
        return {};
    }
    CFileAnswer answer;
    answer.path = it->second;
    // The choice's own filter index is passed back unchanged.
    answer.filterIndex = choice.filterIndex;
    m_files.erase(it);
    return answer;
}

CFileAnswer JourneyPrompts::OpenFile(QWidget*, const CFileChoice& choice)
{
    return Next(choice);
}

CFileAnswer JourneyPrompts::SaveFile(QWidget* parent, const CFileChoice& choice)
{
    // The video's settings are chosen in its save dialog: that one is the
    // program's, driven by the journey.
    if (choice.purpose == QLatin1String("SaveVideo"))
        return CPreviewPrompts::SaveFile(parent, choice);
    return Next(choice);
}

bool JourneyPrompts::ChoosePrinter(QWidget*, QPrinter& printer)
{
    // Printing is one-shot: the path is cleared once used, so a later print without PrintTo is
    // refused.
    if (m_pdf.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_pdf);
    m_pdf.clear();
    return true;
}
