// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/CFileTypeRegistrar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

// The three strings are moved in. m_dataHome, m_configHome and m_dataDirs start empty, so the
// lookups use the XDG environment until a setter overrides them.
CFileTypeRegistrar::CFileTypeRegistrar(QString programPath, QString iconSvg, QString description)
    : m_programPath(std::move(programPath))
    , m_iconSvg(std::move(iconSvg))
    , m_description(std::move(description))
{
}

static QString EnvDir(const char* name, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(name);
    // An empty or relative value is ignored, because XDG base directories must be absolute. For
    // example, XDG_DATA_HOME unset or set to "share" gives $HOME/.local/share.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
}

QString CFileTypeRegistrar::DataHome() const
{
    return m_dataHome.isEmpty() ? EnvDir("XDG_DATA_HOME", QStringLiteral(".local/share")) : m_dataHome;
}

static QString XmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString CFileTypeRegistrar::MimeXml(const QString& description)
{
    // The description is HTML-escaped before it goes into the comment element, so a name
    // containing "&" or "<" still gives well-formed XML. The MIME type is a fixed constant and
    // goes in unescaped.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>%2</comment>\n"
               "    <icon name=\"application-x-vtplus-project\"/>\n"
               "    <magic priority=\"60\">\n"
               "      <match type=\"string\" value=\"KX-VULTO\" offset=\"1\"/>\n"
               "    </magic>\n"
               "    <glob pattern=\"*.vtp\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(QLatin1String(kMimeType), XmlEscaped(description));
}

// A path as one argument of a desktop entry's Exec key: in double quotes,
// with the characters desktop entries reserve inside quotes escaped; then every
// backslash doubled again, as Exec is itself a string value.
static QString QuotedExecArgument(const QString& path)
{
    QString quoted;
    for (QChar c : path) {
        // For example, /opt/a$b becomes /opt/a\$b here, then /opt/a\\$b after the doubling below,
        // and is finally wrapped in double quotes.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    // A literal % is doubled so that a path containing it is not read as a field code such as %f.
    quoted.replace(QLatin1String("%"), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CFileTypeRegistrar::DesktopEntry(const QString& programPath, const QString& description)
{
    // Only the program path is quoted. The trailing %f asks the desktop to pass one file per
    // launch.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Vultora\n"
               "Comment=%1\n"
               "Exec=%2 %f\n"
               "Icon=vtplus\n"
               "Terminal=false\n"
               "Categories=Graphics;3DGraphics;\n"
               "MimeType=%3;\n")
        .arg(description, QuotedExecArgument(programPath), QLatin1String(kMimeType));
}

QString CFileTypeRegistrar::DefaultIn(const QString& listText, const QString& mimeType)
{
    // Lines before any section header are ignored because inDefaults starts false, and each later
    // header switches the flag on or off.
    bool inDefaults = false;
    for (const QString& raw : listText.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inDefaults = line == QLatin1String("[Default Applications]");
            continue;
        }
        if (!inDefaults)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines with no "=" or with an empty key (eq 0) are skipped, as are keys for other types.
        if (eq <= 0 || line.left(eq).trimmed() != mimeType)
            continue;
        // For "application/x-vtplus-project=a.desktop;b.desktop;" the result is "a.desktop". A
        // value of ";" yields nothing, so the scan goes on to later lines.
        const QString first = line.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).value(0).trimmed();
        if (!first.isEmpty())
            return first;
    }
    return {};
}

static QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString CFileTypeRegistrar::ExistingDefault() const
{
    const QString configHome = m_configHome.isEmpty() ? EnvDir("XDG_CONFIG_HOME", QStringLiteral(".config")) : m_configHome;
    QStringList dataDirs = m_dataDirs;
    if (dataDirs.isEmpty()) {
        const QString env = qEnvironmentVariable("XDG_DATA_DIRS");
        dataDirs = (env.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : env).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    }
    // Lists are searched from the user's configuration to the system's data folders, and the first
    // list that names a default decides. Files that are missing or unreadable read as empty text
    // and match nothing.
    QStringList lists { configHome + QStringLiteral("/mimeapps.list"),
                        DataHome() + QStringLiteral("/applications/mimeapps.list") };
    for (const QString& dir : dataDirs) {
        lists << dir + QStringLiteral("/applications/mimeapps.list")
              << dir + QStringLiteral("/applications/defaults.list");
    }
    for (const QString& list : lists) {
        const QString found = DefaultIn(ReadText(list), QLatin1String(kMimeType));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Writes text unless the file already holds it; false on a write failure.
static bool WriteIfChanged(const QString& path, const QString& text, bool& changed)
{
    const QByteArray bytes = text.toUtf8();
    QFile existing(path);
    // An identical file is left untouched and changed stays false, which lets Register report
    // UpToDate instead of rewriting files and refreshing caches.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    changed = true;
    return true;
}

bool CFileTypeRegistrar::InBuildTree(const QString& programPath)
{
    const QFileInfo program(programPath);
    // For example, /home/u/build/app/VTPlus is treated as a build-tree program when
    // /home/u/build/CMakeCache.txt exists.
    return QFileInfo::exists(program.absolutePath() + QStringLiteral("/../CMakeCache.txt"));
}

QString CFileTypeRegistrar::ExecProgram(const QString& entryText)
{
    for (const QString& line : entryText.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("Exec=")))
            continue;
        // Undo the string value's escaping, then the quoting of the argument.
        QString value = line.mid(5);
        // Undoing the backslash doubling first, then the backslash escapes inside the quotes,
        // reverses QuotedExecArgument. For example, "/opt/a\\$b" becomes /opt/a$b. Only the first
        // Exec line is used.
        value.replace(QLatin1String("\\\\"), QLatin1String("\\"));
        QString program;
        if (value.startsWith(QLatin1Char('"'))) {
            for (qsizetype i = 1; i < value.size(); ++i) {
                if (value[i] == QLatin1Char('\\') && i + 1 < value.size())
                    program += value[++i];
                else if (value[i] == QLatin1Char('"'))
                    break;
                else
                    program += value[i];
            }
        } else {
            // An unquoted value ends at the first space, which drops the %f argument.
            program = value.section(QLatin1Char(' '), 0, 0);
        }
        return program.replace(QLatin1String("%%"), QLatin1String("%"));
    }
    return {};
}

// An entry this program wrote (DesktopEntry), not one the user made.
static bool IsOurEntry(const QString& text)
{
    return text.startsWith(QLatin1String("[Desktop Entry]\n")) && text.contains(QLatin1String("\nName=Vultora\n"))
        && text.contains(QLatin1String("\nMimeType=") + QLatin1String(CFileTypeRegistrar::kMimeType) + QLatin1Char(';'));
}

bool CFileTypeRegistrar::RemoveStale()
{
    const QString applications = DataHome() + QStringLiteral("/applications");
    const QString path = applications + QLatin1Char('/') + QLatin1String(kDesktopName);
    const QString text = ReadText(path);
    if (!IsOurEntry(text))
        return false;
    const QString program = ExecProgram(text);
    // The entry is kept when it names no program, names this program, or names one that still
    // exists outside a build tree. It is removed only when the program is gone or runs from
    // another build tree.
    if (program.isEmpty() || program == m_programPath || (QFileInfo::exists(program) && !InBuildTree(program)))
        return false;
    if (!QFile::remove(path))
        return false;
    // The desktop database is refreshed after a removal only when tools are enabled, and the
    // launch is not waited on.
    if (m_runTools)
        QProcess::startDetached(QStringLiteral("update-desktop-database"), { applications });
    return true;
}

CFileTypeRegistrar::Result CFileTypeRegistrar::Register()
{
    // Stale entries are removed first, so a run from a build tree still clears another tree's
    // entry before returning NotInstalled.
    RemoveStale();
    if (InBuildTree(m_programPath))
        return NotInstalled;
    const QString existing = ExistingDefault();
    // A default of our own desktop file does not block registration. In that case the files are
    // refreshed and the default list is left as it is.
    if (!existing.isEmpty() && existing != QLatin1String(kDesktopName))
        return KeptExisting;

    const QString home = DataHome();
    bool changed = false;
    // Every write is attempted, and any single failure makes the result Failed, even when other
    // files changed.
    bool ok = WriteIfChanged(home + QStringLiteral("/mime/packages/vtplus.xml"), MimeXml(m_description), changed);
    ok &= WriteIfChanged(home + QStringLiteral("/applications/") + QLatin1String(kDesktopName),
                         DesktopEntry(m_programPath, m_description), changed);
    if (!m_iconSvg.isEmpty()) {
        ok &= WriteIfChanged(home + QStringLiteral("/icons/hicolor/scalable/apps/vtplus.svg"), m_iconSvg, changed);
        ok &= WriteIfChanged(home + QStringLiteral("/icons/hicolor/scalable/mimetypes/application-x-vtplus-project.svg"),
                             m_iconSvg, changed);
    }
    // The default list is edited only when no list anywhere names a default for the type.
    if (existing.isEmpty()) {
        // The default goes into the user's list, keeping what else it says.
        const QString listPath = home + QStringLiteral("/applications/mimeapps.list");
        QString list = ReadText(listPath);
        const QString entry = QLatin1String(kMimeType) + QLatin1Char('=') + QLatin1String(kDesktopName) + QLatin1Char(';');
        const QLatin1String header("[Default Applications]");
        // Without the section header, a new section is appended at the end, after a newline is
        // added if the last line lacks one.
        const int section = list.indexOf(header);
        if (section < 0) {
            if (!list.isEmpty() && !list.endsWith(QLatin1Char('\n')))
                list += QLatin1Char('\n');
            list += QStringLiteral("[Default Applications]\n") + entry + QLatin1Char('\n');
        } else {
            const int lineEnd = list.indexOf(QLatin1Char('\n'), section);
            // The entry goes on the line right after the header. When the header ends the text
            // with no newline, the entry is appended and a newline is inserted after the header,
            // so "[Default Applications]" becomes the header, then the entry, each on its own
            // line.
            list.insert(lineEnd < 0 ? list.size() : lineEnd + 1, entry + QLatin1Char('\n'));
            if (lineEnd < 0)
                list.insert(section + int(header.size()), QLatin1Char('\n'));
        }
        ok &= WriteIfChanged(listPath, list, changed);
    }
    // Failed is checked before changed, so a partial write is never reported as Registered.
    if (!ok)
        return Failed;
    if (!changed)
        return UpToDate;
    if (m_runTools) {
        // Both refresh caches only; they run on their own and may be absent.
        QProcess::startDetached(QStringLiteral("update-mime-database"), { home + QStringLiteral("/mime") });
        QProcess::startDetached(QStringLiteral("update-desktop-database"), { home + QStringLiteral("/applications") });
    }
    return Registered;
}
