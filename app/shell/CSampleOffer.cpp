// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/CSampleOffer.h"

#include <QFileInfo>

#include "app/shell/CInstallPaths.h"
#include "app/shell/CVTMainWnd.h"
#include "platform/CProfile.h"
#include "skin/CUiPrompts.h"

bool CSampleOffer::FirstStart()
{
    // Only the existence of the profile file is tested; an empty profile still counts as written.
    return !QFileInfo::exists(CProfile::FilePath(QString::fromUtf8(CProfile::ApplicationTitle)));
}

QString CSampleOffer::SampleFor(const QString& programPath)
{
    // Looks in the folder that holds the container, either the build tree or the installed data
    // folder.
    const QString sample = CInstallPaths::ResourceDir(programPath) + QStringLiteral("/samples/sample.vtp");
    // isFile rejects a folder of that name as well as a missing file.
    return QFileInfo(sample).isFile() ? sample : QString();
}

QString CSampleOffer::ToOffer(bool firstStart, const QString& commandLine, bool projectShown, const QString& sample)
{
    // The offer is suppressed by any one of these: a later start, a non-blank command line, or a
    // project already shown.
    if (!firstStart || !commandLine.trimmed().isEmpty() || projectShown)
        return {};
    return sample;
}

void CSampleOffer::Offer(CVTMainWnd& window, const QString& sample)
{
    CPromptMessage message;
    message.style = DLG_YES | DLG_NO;
    message.titleKey = QStringLiteral("IDS_INFORMATION");
    message.textKey = QStringLiteral("IDS_OFFER_SAMPLE");
    // Quoted because OpenDocument takes command-line text, whose surrounding quotes
    // PathOfCommandLine strips, so a path with spaces survives.
    if (CUiPrompts::Current().Message(&window, message).result == IDYES_RESULT)
        window.OpenDocument(QLatin1Char('"') + sample + QLatin1Char('"'));
}
