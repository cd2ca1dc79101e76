// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Registers the project file type for the user, the freedesktop way: a
// shared-mime-info type for *.vtp (magic "KX-VULTO" at offset 1, after the
// text's length byte), a desktop entry that opens it with this program
// (path quoted), icons, and the default application for the type.
// Everything goes under the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share); nothing is written when the user or the system already
// has a default for the type, and files already up to date are left alone.
// A program run from its build tree registers nothing: its entry would hide
// an installed package's (the user's folder wins) and break with the tree.

#include <QString>
#include <QStringList>

class CFileTypeRegistrar {
public:
    static constexpr const char* kMimeType = "application/x-vtplus-project";
    static constexpr const char* kDesktopName = "vtplus.desktop";

    enum Result {
        Registered,     // files written (and the databases refreshed)
        UpToDate,       // our registration was already there
        KeptExisting,   // another program is the default: nothing touched
        Failed,         // a file could not be written
        NotInstalled,   // the program runs from its build tree: nothing written
    };

    // programPath: the program to run; iconSvg: the icon's SVG text
    // (empty: no icon); description: the type's name for file managers.
    CFileTypeRegistrar(QString programPath, QString iconSvg, QString description);

    // Where the files go: dataHome, or $XDG_DATA_HOME / ~/.local/share.
    void SetDataHome(const QString& dataHome) { m_dataHome = dataHome; }
    // Also where defaults are looked for: $XDG_CONFIG_HOME, $XDG_DATA_DIRS...
    void SetConfigHome(const QString& configHome) { m_configHome = configHome; }
    void SetDataDirs(const QStringList& dataDirs) { m_dataDirs = dataDirs; }
    // Runs update-mime-database and update-desktop-database afterwards.
    void SetRunTools(bool run) { m_runTools = run; }

    Result Register();
    // Removes the user's desktop entry for the type when this program wrote
    // it for another program that is gone or runs from a build tree (so
    // the entry hides the package's or leads nowhere); true if removed.
    bool RemoveStale();

    // A program in a CMake build tree: the tree's CMakeCache.txt is in the
    // parent of the program's folder (build/app/VTPlus).
    static bool InBuildTree(const QString& programPath);
    // The program a desktop entry of ours runs (its Exec unquoted), or empty.
    static QString ExecProgram(const QString& entryText);

    // The desktop entry for a program path ("Exec" quoted as desktop
    // entries require: backslash, quote, dollar and backquote escaped).
    static QString DesktopEntry(const QString& programPath, const QString& description);
    static QString MimeXml(const QString& description);
    // The desktop file named as default for the type in mimeapps.list or
    // defaults.list text, or empty.
    static QString DefaultIn(const QString& listText, const QString& mimeType);

    QString DataHome() const;

private:
    QString ExistingDefault() const;

    QString m_programPath;
    QString m_iconSvg;
    QString m_description;
    QString m_dataHome;
    QString m_configHome;
    QStringList m_dataDirs;
    bool m_runTools = true;
};
