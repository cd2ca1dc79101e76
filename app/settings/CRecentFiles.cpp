// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/CRecentFiles.h"

#include "platform/CProfile.h"

static const QString kSection = QStringLiteral("Recent File List");

static QString Key(int i)
{
    // Keys are numbered from one: index 0 gives "File1" and index 3 gives "File4".
    return QStringLiteral("File%1").arg(i + 1);
}

void CRecentFiles::Load(const CProfile& profile)
{
    m_files.clear();
    for (int i = 0; i < kSize; ++i) {
        const QString path = profile.GetProfileString(kSection, Key(i));
        // Empty and repeated values are skipped, so profile entries a, (empty), a, b load as [a,
        // b]. The list can therefore hold fewer than kSize entries.
        if (!path.isEmpty() && !m_files.contains(path))
            m_files.append(path);
    }
}

bool CRecentFiles::Save(CProfile& profile) const
{
    bool ok = true;
    for (int i = 0; i < kSize; ++i)
        ok &= profile.WriteProfileString(kSection, Key(i), i < m_files.size() ? m_files[i] : QString());
    return ok;
}

void CRecentFiles::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    // Removing before prepending moves an existing entry to the front. The loop then trims the
    // list, so adding e to [a, b, c, d] gives [e, a, b, c].
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > kSize)
        m_files.removeLast();
}

void CRecentFiles::Remove(const QString& path)
{
    m_files.removeAll(path);
}
