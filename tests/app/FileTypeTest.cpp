// SPDX-License-Identifier: GPL-3.0-or-later
// The project file type, registered per user: MIME type with magic, the
// desktop entry with the program's path quoted, icons, the default
// application, and a default of another program kept.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/shell/CFileTypeRegistrar.h"

// Tests CFileTypeRegistrar, which registers the project file type for the current user, with its
// data home, config home and system data dirs all pointed into a temporary directory. Read and
// Write are the file helpers: Read gives an empty string when a file can't be opened, and Write
// creates the parent folders first. The tests match the results of Register (Registered, UpToDate,
// KeptExisting, NotInstalled) and of RemoveStale against the files left on disk. They also check
// that a path quoted by DesktopEntry comes back unchanged through ExecProgram.
static QString Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

static void Write(const QString& path, const QString& text)
{
    // section(0, -2) drops the last segment. For example "/r/data/applications/mimeapps.list"
    // gives "/r/data/applications", so that folder exists before the file is opened.
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    // In a void function this ASSERT returns at once when the open fails, so nothing is written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

namespace {

class FileTypeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The data home has spaces in it, so every file the registrar writes goes to a path with
        // spaces.
        m_data = m_root.path() + QStringLiteral("/data home with spaces");
        m_config = m_root.path() + QStringLiteral("/config");
        m_system = m_root.path() + QStringLiteral("/system");
    }
    // Each call builds a new registrar. A second Register in one test therefore has no state in
    // memory and must judge from what the first run left on disk.
    CFileTypeRegistrar Registrar(const QString& program)
    {
        CFileTypeRegistrar registrar(program, QStringLiteral("<svg/>"), QStringLiteral("Vultora Project"));
        registrar.SetDataHome(m_data);
        registrar.SetConfigHome(m_config);
        registrar.SetDataDirs({ m_system });
        // The external tools are turned off, and the tests judge only the files written.
        registrar.SetRunTools(false);
        return registrar;
    }

    QTemporaryDir m_root;
    QString m_data, m_config, m_system;
};

} // namespace

TEST_F(FileTypeTest, WritesTypeEntryIconsAndDefaultOnce)
{
    // The program path has a space, and the desktop entry must quote it in Exec.
    const QString program = QStringLiteral("/opt/my programs/VTPlus");
    EXPECT_EQ(Registrar(program).Register(), CFileTypeRegistrar::Registered);

    const QString mime = Read(m_data + QStringLiteral("/mime/packages/vtplus.xml"));
    EXPECT_TRUE(mime.contains(QStringLiteral("type=\"application/x-vtplus-project\"")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<match type=\"string\" value=\"KX-VULTO\" offset=\"1\"/>")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.vtp\"/>")));

    const QString desktop = Read(m_data + QStringLiteral("/applications/vtplus.desktop"));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=\"/opt/my programs/VTPlus\" %f\n"))) << qPrintable(desktop);
    EXPECT_TRUE(desktop.contains(QStringLiteral("MimeType=application/x-vtplus-project;")));
    EXPECT_TRUE(QFile::exists(m_data + QStringLiteral("/icons/hicolor/scalable/apps/vtplus.svg")));
    EXPECT_TRUE(QFile::exists(m_data + QStringLiteral("/icons/hicolor/scalable/mimetypes/application-x-vtplus-project.svg")));
    // DefaultIn reads mimeapps.list text and returns the desktop id that the list makes default
    // for the given type.
    EXPECT_EQ(CFileTypeRegistrar::DefaultIn(Read(m_data + QStringLiteral("/applications/mimeapps.list")),
                                            QStringLiteral("application/x-vtplus-project")),
              QStringLiteral("vtplus.desktop"));

    // The next start finds everything in place and writes nothing.
    EXPECT_EQ(Registrar(program).Register(), CFileTypeRegistrar::UpToDate);
    // A moved program updates its entry.
    EXPECT_EQ(Registrar(QStringLiteral("/usr/bin/vtplus")).Register(), CFileTypeRegistrar::Registered);
    // A second program path makes Register report Registered and rewrite Exec in the same desktop
    // file.
    EXPECT_TRUE(Read(m_data + QStringLiteral("/applications/vtplus.desktop")).contains(QStringLiteral("Exec=\"/usr/bin/vtplus\" %f")));
}

TEST_F(FileTypeTest, ExecQuotesReservedCharacters)
{
    const QString entry = CFileTypeRegistrar::DesktopEntry(QStringLiteral("/x/a\"b$c`d\\e 100%"), QStringLiteral("P"));
    // Inside the quotes: \" \$ \` and \\ (each backslash doubled again for
    // the string value), % doubled.
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"/x/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e 100%%\" %f\n"))) << qPrintable(entry);
}

TEST_F(FileTypeTest, AnotherProgramsDefaultIsKept)
{
    struct Case {
        const char* where;
        const char* text;
    } cases[] = {
        { "/config/mimeapps.list", "[Default Applications]\napplication/x-vtplus-project=other.desktop;\n" },
        { "/system/applications/mimeapps.list", "[Default Applications]\napplication/x-vtplus-project=other.desktop\n" },
        { "/system/applications/defaults.list", "[Default Applications]\napplication/x-vtplus-project=other.desktop;\n" },
    };
    // Each case gets its own temporary root, and the three homes are repointed into it, so one
    // case's files cannot reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        QTemporaryDir root;
        m_data = root.path() + QStringLiteral("/data");
        m_config = root.path() + QStringLiteral("/config");
        m_system = root.path() + QStringLiteral("/system");
        // The other default is written in one place per case: the config home, a system
        // applications mimeapps.list (once without the closing ';'), or a system defaults.list.
        Write(root.path() + QLatin1String(c.where), QLatin1String(c.text));
        // Finding another program's default, the registrar must report KeptExisting and write
        // neither the desktop entry nor the user's mimeapps.list.
        EXPECT_EQ(Registrar(QStringLiteral("/usr/bin/vtplus")).Register(), CFileTypeRegistrar::KeptExisting);
        EXPECT_FALSE(QFile::exists(m_data + QStringLiteral("/applications/vtplus.desktop")));
        EXPECT_FALSE(QFile::exists(m_data + QStringLiteral("/applications/mimeapps.list")));
    }
}

TEST_F(FileTypeTest, UsersOtherDefaultsStay)
{
    const QString list = m_data + QStringLiteral("/applications/mimeapps.list");
    // The list already has an added association and another type's default, the last line without
    // a newline. Registering must keep both and add only its own default.
    Write(list, QStringLiteral("[Added Associations]\nimage/png=gimp.desktop;\n[Default Applications]\ntext/plain=vim.desktop;"));
    EXPECT_EQ(Registrar(QStringLiteral("/usr/bin/vtplus")).Register(), CFileTypeRegistrar::Registered);
    const QString text = Read(list);
    EXPECT_TRUE(text.contains(QStringLiteral("image/png=gimp.desktop;")));
    EXPECT_EQ(CFileTypeRegistrar::DefaultIn(text, QStringLiteral("text/plain")), QStringLiteral("vim.desktop"));
    EXPECT_EQ(CFileTypeRegistrar::DefaultIn(text, QStringLiteral("application/x-vtplus-project")),
              QStringLiteral("vtplus.desktop"));
    // Added associations are not defaults.
    EXPECT_TRUE(CFileTypeRegistrar::DefaultIn(text, QStringLiteral("image/png")).isEmpty());
}

// A build tree registers nothing: its entry in the user's folder would hide
// an installed package's menu entry and default, and lead nowhere once the
// tree is deleted.
TEST_F(FileTypeTest, ABuildTreeRegistersNothing)
{
    // The build tree is marked by a CMakeCache.txt at its top, with the program one folder below
    // it.
    const QString tree = m_root.path() + QStringLiteral("/clone/build");
    Write(tree + QStringLiteral("/CMakeCache.txt"), QStringLiteral("# CMake cache\n"));
    Write(tree + QStringLiteral("/app/VTPlus"), QStringLiteral("program"));
    // The program counts as in a build tree because the cache file lies in a folder above it. A
    // system path has no such marker.
    EXPECT_TRUE(CFileTypeRegistrar::InBuildTree(tree + QStringLiteral("/app/VTPlus")));
    EXPECT_FALSE(CFileTypeRegistrar::InBuildTree(QStringLiteral("/usr/bin/vtplus")));
    EXPECT_EQ(Registrar(tree + QStringLiteral("/app/VTPlus")).Register(), CFileTypeRegistrar::NotInstalled);
    // A build tree must not even create the data home.
    EXPECT_FALSE(QDir(m_data).exists());
}

// What an earlier build-tree run left behind is taken away, by the
// installed program as by a build tree; entries of other programs, of the
// program running, of an installed program, and the user's own, stay.
TEST_F(FileTypeTest, StaleEntriesAreRemoved)
{
    const QString tree = m_root.path() + QStringLiteral("/clone/build");
    Write(tree + QStringLiteral("/CMakeCache.txt"), QStringLiteral("# CMake cache\n"));
    Write(tree + QStringLiteral("/app/VTPlus"), QStringLiteral("program"));
    // An existing installed program, with a space and quotes in its folder name, so its entry
    // needs quoting.
    const QString installed = m_root.path() + QStringLiteral("/opt/vt \"plus\"/bin/vtplus");
    Write(installed, QStringLiteral("program"));
    // A hand-made entry with its own name and an unquoted Exec line.
    const QString user = QStringLiteral("[Desktop Entry]\nType=Application\nName=My Vultora\nExec=/home/me/vt %f\n"
                                        "MimeType=application/x-vtplus-project;\n");
    // Each case holds the entry text, the program that is running, and whether RemoveStale must
    // delete the entry.
    struct Case {
        const char* what;
        QString entry;
        QString running;
        bool removed;
    } cases[] = {
        { "a deleted clone's build tree", CFileTypeRegistrar::DesktopEntry(QStringLiteral("/gone/build/app/VTPlus"), QStringLiteral("P")),
          QStringLiteral("/usr/bin/vtplus"), true },
        { "an existing build tree", CFileTypeRegistrar::DesktopEntry(tree + QStringLiteral("/app/VTPlus"), QStringLiteral("P")),
          QStringLiteral("/usr/bin/vtplus"), true },
        { "an installed program", CFileTypeRegistrar::DesktopEntry(installed, QStringLiteral("P")), QStringLiteral("/usr/bin/vtplus"),
          false },
        { "the program running", CFileTypeRegistrar::DesktopEntry(QStringLiteral("/gone/vtplus"), QStringLiteral("P")),
          QStringLiteral("/gone/vtplus"), false },
        { "the user's own entry", user, QStringLiteral("/usr/bin/vtplus"), false },
    };
    const QString path = m_data + QStringLiteral("/applications/vtplus.desktop");
    // The same desktop file is overwritten in each case, so each case starts from its own entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(path, c.entry);
        // RemoveStale returns true only when it deletes the file, and the file's existence must
        // agree. Entries into a deleted or an existing build tree go. Entries for an existing
        // installed program, for the running program (even a missing one) and the user's own entry
        // stay.
        EXPECT_EQ(Registrar(c.running).RemoveStale(), c.removed);
        EXPECT_EQ(QFile::exists(path), !c.removed);
    }
    // The path back out of the entry, whatever its characters.
    EXPECT_EQ(CFileTypeRegistrar::ExecProgram(CFileTypeRegistrar::DesktopEntry(installed, QStringLiteral("P"))), installed);
    const QString odd = QStringLiteral("/x/a\"b$c`d\\e 100%");
    EXPECT_EQ(CFileTypeRegistrar::ExecProgram(CFileTypeRegistrar::DesktopEntry(odd, QStringLiteral("P"))), odd);
}
