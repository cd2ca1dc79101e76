// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The project's file commands that every room offers (save, save as) and
// the question asked before unsaved changes would be lost: Save, Don't save
// or Cancel, with Save the default. Saving writes the project aside and
// renames it over the old file, says what went wrong in words a person can
// act on, and says in the status line where the file went.

#include <QString>

#include "app/room/CRoomContext.h"

class CTVTProgress;
class QWidget;

class CProjectFiles {
public:
    // Why changes would be lost: the program closes, or another project
    // (new, opened, handed over by a second start) takes this one's place.
    enum class Leaving { kQuit, kReplace };

    CProjectFiles(const CRoomContext& context, QWidget* parent, CTVTProgress* display = nullptr);

    // True when the caller may go on: nothing unsaved, saved now, or the
    // user chose not to save. False on Cancel or a save that failed or was
    // cancelled: the project stays open as it is.
    bool MayDropChanges(Leaving why);

    // Asks which project to open, in the projects' folder, and remembers
    // the folder; empty when the user cancelled or named a file that is not
    // a project (said in a message).
    QString AskOpenPath();

    // Under the project's name; asks for a name when it has none, and
    // asks before writing over a file that changed on disk since this
    // program last read or wrote it.
    bool Save();
    bool SaveAs();
    bool SaveTo(const QString& path);

    // The message for a project that could not be opened: missing, no
    // permission, damaged or cut short, not a project; with the reader's
    // reason (CFileFailure::Last(), cleared before the reading) when the
    // file was read and refused.
    static void ShowOpenError(QWidget* parent, int status, const QString& path);
    // The message for a project that could not be written.
    static void ShowSaveError(QWidget* parent, int status, const QString& path);

    // How a file looks on disk (size and time of its last change; "-" when
    // there is none), and the look noted for the project's file when it was
    // last read or written here.
    static QString DiskLook(const QString& path);
    static void NoteDiskLook(const QString& path, const QString& look);
    static void NoteOnDisk(const QString& path) { NoteDiskLook(path, DiskLook(path)); }

private:
    bool MaySaveOver(const QString& path);

    QString Text(const char* key, const char* fallback) const;

    CRoomContext m_context;
    QWidget* m_parent;
    CTVTProgress* m_display;
};
