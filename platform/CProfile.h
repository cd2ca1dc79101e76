// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user application profile: one INI file per program under
// $XDG_CONFIG_HOME/Quovix Systems/<application title>.ini, with the
// program's section names as groups and its value names as keys. Integers
// are stored as integers, texts as strings. Every reader supplies its own
// default, used when the value is missing or unreadable.

#include <QString>
#include <memory>

class QSettings;

class CProfile {
public:
    // The title of the main program and of the screen saver.
    static constexpr const char* CompanyKey = "Quovix Systems";
    static constexpr const char* ApplicationTitle = "Quovix Vultora";
    static constexpr const char* ScreenSaverTitle = "Vultora Screen Saver";

    // The profile of the given application title.
    explicit CProfile(const QString& applicationTitle = ApplicationTitle);
    ~CProfile();
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // Where the file of a title lives, from XDG_CONFIG_HOME (or ~/.config).
    static QString FilePath(const QString& applicationTitle);
    QString FilePath() const;

    int GetProfileInt(const QString& section, const QString& value, int defaultValue) const;
    QString GetProfileString(const QString& section, const QString& value, const QString& defaultValue = QString()) const;
    bool WriteProfileInt(const QString& section, const QString& value, int data);
    bool WriteProfileString(const QString& section, const QString& value, const QString& data);
    // True when the value is present in the file.
    bool Contains(const QString& section, const QString& value) const;
    // Removes a value (a secret that must not stay in the file).
    void RemoveValue(const QString& section, const QString& value);
    // Writes pending changes to disk; false when the file cannot be written.
    bool Sync();

private:
    std::unique_ptr<QSettings> m_settings;
};
