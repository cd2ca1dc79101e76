// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the file dialogs start for each kind of file, and the names they
// propose. Each kind remembers the folder of the file last chosen for it,
// in its own profile value, written as soon as a file is chosen; the names
// come from the project's name ("anna.avi" for anna.vtp, "head.avi" while
// the project has none), so the files of one head go together.

#include <QString>

class CAppSettings;
class CFaceProject;

class CFileMemory {
public:
    enum Kind { kProject, kPhoto, kPicture, kVideo, kWorld };

    explicit CFileMemory(CAppSettings* settings);

    // The folder last used for files of the kind, when it still exists;
    // empty otherwise (the dialog then starts in the desktop's folder for it).
    QString Folder(Kind kind) const;
    // Remembers the folder of path for the kind.
    void Remember(Kind kind, const QString& path);

    // The project's name without folder or extension; "head" when untitled.
    static QString BaseName(const CFaceProject* project);
    // That name with the extension (".avi", ".wrl.gz").
    static QString ProposedName(const CFaceProject* project, const QString& extension);

private:
    CAppSettings* m_settings;
};
