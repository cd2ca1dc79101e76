// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four most recently opened projects, newest first, kept in the
// profile's section "Recent File List" as "File1" to "File4".

#include <QString>
#include <QStringList>

class CProfile;

class CRecentFiles {
public:
    static constexpr int kSize = 4;

    void Load(const CProfile& profile);
    bool Save(CProfile& profile) const;
    // Puts the path first; an entry for the same file moves up, the oldest
    // falls off.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& Files() const { return m_files; }

private:
    QStringList m_files;
};
