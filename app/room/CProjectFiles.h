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

    // Under the project's name; asks for a name when it has none.
    bool Save();
    bool SaveAs();
    bool SaveTo(const QString& path);

    // The message for a project that could not be opened: missing, no
    // permission, damaged or cut short, not a project.
    static void ShowOpenError(QWidget* parent, int status, const QString& path);
    // The message for a project that could not be written.
    static void ShowSaveError(QWidget* parent, int status, const QString& path);

private:
    QString Text(const char* key, const char* fallback) const;

    CRoomContext m_context;
    QWidget* m_parent;
    CTVTProgress* m_display;
};
