// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CUiPrompts.h"

#include "skin/CPlainPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

static std::unique_ptr<CUiPrompts>& Installed()
{
    // A single holder for the whole process, kept inside a function so it exists on first use.
    static std::unique_ptr<CUiPrompts> prompts;
    return prompts;
}

CUiPrompts& CUiPrompts::Current()
{
    auto& prompts = Installed();
    // The plain form is made on first use, so Current never returns an empty holder.
    if (!prompts)
        prompts = std::make_unique<CPlainPrompts>();
    return *prompts;
}

std::unique_ptr<CUiPrompts> CUiPrompts::Install(std::unique_ptr<CUiPrompts> prompts)
{
    // The returned holder is null when nothing had been installed or used yet.
    auto previous = std::move(Installed());
    Installed() = std::move(prompts);
    return previous;
}

void CUiPrompts::Error(QWidget* parent, const QString& textKey, const QString& detail,
                       const QString& titleKey)
{
    CPromptMessage message;
    // A single OK button.
    message.style = DLG_OK;
    message.titleKey = titleKey;
    message.textKey = textKey;
    message.detail = detail;
    Current().Message(parent, message);
}

QString CFileChoice::StartFolder() const
{
    if (!directory.isEmpty()) {
        // A folder, or a remembered file (the dialog opens its folder with
        // the file chosen); a file gone since, its folder.
        const QFileInfo asked(directory);
        // An existing path is returned unchanged, so a remembered file still opens its folder with
        // the file chosen.
        if (asked.exists())
            return directory;
        // A bare file name has the path ".", which would be the working folder, so it falls
        // through to the defaults instead.
        if (asked.dir().exists() && !asked.path().isEmpty() && asked.path() != QStringLiteral("."))
            return asked.path();
    }
    QStandardPaths::StandardLocation kind = QStandardPaths::DocumentsLocation;
    // The purpose picks the kind of folder by substring: "Video" gives movies, "Picture" or
    // "Image" gives pictures, and anything else gives documents.
    if (purpose.contains(QStringLiteral("Video")))
        kind = QStandardPaths::MoviesLocation;
    else if (purpose.contains(QStringLiteral("Picture")) || purpose.contains(QStringLiteral("Image")))
        kind = QStandardPaths::PicturesLocation;
    const QString folder = QStandardPaths::writableLocation(kind);
    // The standard folder may be unknown or absent on this system; the home folder is the last
    // resort.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}
