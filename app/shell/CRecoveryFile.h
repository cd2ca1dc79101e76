// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A safety copy of the project: while the project has unsaved changes it
// is written every two minutes to a recovery file under the user's state
// folder ($XDG_STATE_HOME/vtplus, else ~/.local/state/vtplus). A clean end
// of the program removes the file, so one found at start-up is left from a
// run that crashed and is offered back.
//
// Beside the copy lies what the copy does not hold: the project's own
// path, the room the user was in and how the project's file on disk looked
// when this program last read or wrote it (so a save over a file changed
// meanwhile still asks first).

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class CFaceProject;

class CRecoveryFile : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 2 * 60 * 1000;

    // dir: where the file lives (empty: the state folder).
    explicit CRecoveryFile(CFaceProject& project, QString dir = {});
    ~CRecoveryFile() override;

    QString FilePath() const;
    // The project's own path when the copy was written ("" for a new one).
    QString OriginalPath() const;
    // The code of the room the user was in ('h' when none was noted).
    char Room() const;
    // Where the copy learns the current room's code.
    void SetRoomSource(std::function<char()> room) { m_room = std::move(room); }
    // A copy left by an earlier run.
    bool Exists() const;

    // Starts the periodic copy.
    void Start(int intervalMs = kIntervalMs);
    // Writes the copy now when the project has unsaved changes; true when
    // a copy was written. The project's modified flag is kept.
    bool SaveNow();
    // Loads the copy into the project, which stays modified and takes the
    // path it had then. False when it cannot be read.
    bool Restore();
    // Removes the copy (clean exit, or the user declined it).
    void Remove();

private:
    CFaceProject& m_project;
    QString m_dir;
    QTimer m_timer;
    std::function<char()> m_room;
};
