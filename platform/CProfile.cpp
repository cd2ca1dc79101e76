// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CProfile.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

// Joins section and value name with a slash, which QSettings reads as group and key: section
// "View" with value "Zoom" becomes "View/Zoom", kept as Zoom under [View] in the INI file.
static QString Key(const QString& section, const QString& value)
{
    return section + QLatin1Char('/') + value;
}

QString CProfile::FilePath(const QString& applicationTitle)
{
    // Resolved on every call, not cached, so a changed XDG_CONFIG_HOME counts.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated like an unset one, so the file never lands relative to
    // the current folder.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QLatin1Char('/') + QLatin1String(CompanyKey) + QLatin1Char('/') + applicationTitle + QStringLiteral(".ini");
}

// A file that does not exist yet reads as holding no values, so every getter then returns its
// caller's default.
CProfile::CProfile(const QString& applicationTitle)
    : m_settings(std::make_unique<QSettings>(FilePath(applicationTitle), QSettings::IniFormat))
{
}

CProfile::~CProfile() = default;

QString CProfile::FilePath() const
{
    return m_settings->fileName();
}

int CProfile::GetProfileInt(const QString& section, const QString& value, int defaultValue) const
{
    QVariant v = m_settings->value(Key(section, value));
    if (!v.isValid())
        return defaultValue;
    // Base 0 lets the prefix choose the base, so "0x10" gives 16; trailing text such as "12px"
    // leaves ok false and the default is returned.
    bool ok = false;
    // A hand-edited file may hold "0x10" or " 12 "; anything else is missing.
    qlonglong n = v.toString().trimmed().toLongLong(&ok, 0);
    if (!ok)
        return defaultValue;
    return int(n);
}

QString CProfile::GetProfileString(const QString& section, const QString& value, const QString& defaultValue) const
{
    QVariant v = m_settings->value(Key(section, value));
    if (!v.isValid())
        return defaultValue;
    // An unquoted "a, b" typed into the file reads back as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

bool CProfile::WriteProfileInt(const QString& section, const QString& value, int data)
{
    m_settings->setValue(Key(section, value), data);
    // Each write is flushed at once, so the result tells the caller whether this very value
    // reached the disk.
    return Sync();
}

bool CProfile::WriteProfileString(const QString& section, const QString& value, const QString& data)
{
    m_settings->setValue(Key(section, value), data);
    return Sync();
}

bool CProfile::Contains(const QString& section, const QString& value) const
{
    return m_settings->contains(Key(section, value));
}

void CProfile::RemoveValue(const QString& section, const QString& value)
{
    // Not flushed here: the removal reaches the file with the next Sync or write, or when the
    // settings object is destroyed.
    m_settings->remove(Key(section, value));
}

bool CProfile::Sync()
{
    m_settings->sync();
    // The status reflects the sync just made, for example AccessError when the folder or file
    // cannot be written.
    return m_settings->status() == QSettings::NoError;
}
