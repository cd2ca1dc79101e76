// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A safety copy of the project: while the project has unsaved changes it
// is written every two minutes to a recovery file under the user's state
// folder ($XDG_STATE_HOME/vtplus, else ~/.local/state/vtplus). A clean end
// of the program removes the file, so one found at start-up is left from a
// run that crashed and is offered back.

#include <QObject>
#include <QString>
#include <QTimer>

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
    // A copy left by an earlier run.
    bool Exists() const;

    // Starts the periodic copy.
    void Start(int intervalMs = kIntervalMs);
    // Writes the copy now when the project has unsaved changes; true when
    // a copy was written. The project's modified flag is kept.
    bool SaveNow();
    // Loads the copy into the project, which stays modified and keeps the
    // path it had. False when it cannot be read.
    bool Restore();
    // Removes the copy (clean exit, or the user declined it).
    void Remove();

private:
    CFaceProject& m_project;
    QString m_dir;
    QTimer m_timer;
};
