// SPDX-License-Identifier: GPL-3.0-or-later
// Where the file dialogs open: what the caller remembered when it still
// exists, else the desktop's folder for the kind of file, else home.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "skin/CUiPrompts.h"

namespace {

// A home of the test's own, with a Videos folder and no Pictures or
// Documents folder; the user-dirs file is left out so the defaults apply.
class FileChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
        ASSERT_TRUE(QDir(m_home.path()).mkpath("Videos"));
        ASSERT_TRUE(QDir(m_home.path()).mkpath("work"));
        QFile file(m_home.path() + "/work/head.vtp");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        qputenv("HOME", m_oldHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    QTemporaryDir m_home;
    QByteArray m_oldHome, m_oldConfig;
};

TEST_F(FileChoiceTest, StartsWhereTheUserExpects)
{
    const QString home = m_home.path();
    const struct {
        const char* purpose;
        QString directory;
        QString expected;
    } cases[] = {
        { "OpenProject", home + "/work", home + "/work" },                      // a folder
        { "OpenProject", home + "/work/head.vtp", home + "/work/head.vtp" },     // a file: chosen in its folder
        { "SaveProject", home + "/work/gone.vtp", home + "/work" },              // a file gone: its folder
        { "SaveVideo", QString(), home + "/Videos" },                            // the desktop's videos
        { "SaveVideo", home + "/nowhere/x.avi", home + "/Videos" },              // nothing of it left
        { "SavePicture", QString(), home },                                      // no Pictures folder
        { "OpenProject", QStringLiteral("*.vtp"), home },                        // a pattern is no folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.purpose) + " " + c.directory.toStdString());
        CFileChoice choice;
        choice.purpose = QString::fromLatin1(c.purpose);
        choice.directory = c.directory;
        EXPECT_EQ(QDir::cleanPath(choice.StartFolder()).toStdString(), QDir::cleanPath(c.expected).toStdString());
    }
}

} // namespace
