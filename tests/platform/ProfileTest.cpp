// SPDX-License-Identifier: GPL-3.0-or-later
// The settings profile: one INI file per program title under XDG_CONFIG_HOME.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/CProfile.h"

namespace {

// Each test points XDG_CONFIG_HOME at its own fresh temporary folder, so CProfile paths resolve
// inside it and no test sees another test's files or the user's real settings.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp ends the test before its body runs, so no test can write
        // into the real config folder.
        ASSERT_TRUE(m_dir.isValid());
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    // Puts back the value saved in SetUp, so later tests in the same process see the environment
    // as it was.
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

    // Reads the whole profile file for a title as UTF-8 text. A missing or unreadable file gives
    // an empty string, so the text checks fail instead of reading garbage.
    QString ReadFile(const QString& title) const
    {
        QFile f(CProfile::FilePath(title));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }

    QTemporaryDir m_dir;
    QByteArray m_oldConfig;
};

} // namespace

TEST_F(ProfileTest, FileLivesUnderCompanyKeyAndTitle)
{
    // The static path for a title and the path of a default-constructed profile must name the same
    // INI file, in a vendor folder under the config home.
    EXPECT_EQ(CProfile::FilePath(CProfile::ApplicationTitle), m_dir.path() + "/Quovix Systems/Quovix Vultora.ini");
    CProfile profile;
    EXPECT_EQ(profile.FilePath(), m_dir.path() + "/Quovix Systems/Quovix Vultora.ini");
}

TEST_F(ProfileTest, MissingValuesGiveTheReadersDefault)
{
    CProfile profile;
    // Nothing has been written, so each reader hands back the default it was given.
    // GetProfileString without a default gives an empty string.
    EXPECT_EQ(profile.GetProfileInt("GUI", "PlaySound", 1), 1);
    EXPECT_EQ(profile.GetProfileInt("Current", "FileResX", 640), 640);
    EXPECT_EQ(profile.GetProfileString("Current", "ProjectPath"), QString());
    EXPECT_EQ(profile.GetProfileString("Current", "ImageGamma", "1.0"), "1.0");
    EXPECT_FALSE(profile.Contains("GUI", "PlaySound"));
    // Reading creates no file.
    EXPECT_FALSE(QFile::exists(profile.FilePath()));
}

TEST_F(ProfileTest, ValuesSurviveAnotherInstance)
{
    {
        // This profile is destroyed at the end of the block, before the second one reads, so the
        // values must come from the file and not from the object.
        CProfile profile;
        ASSERT_TRUE(profile.WriteProfileInt("GUI", "PlaySound", 0));
        ASSERT_TRUE(profile.WriteProfileInt("Video", "FrameRate", -15));
        // A comma and spaces in the value check that the string survives the INI round trip whole.
        ASSERT_TRUE(profile.WriteProfileString("Current", "ProjectPath", "/home/ann/heads/Ann, smiling.vtp"));
        ASSERT_TRUE(profile.WriteProfileString("E-Mail", "Server", QString::fromUtf8("smtp.b\xc3\xbcro.example")));
    }
    CProfile again;
    EXPECT_EQ(again.GetProfileInt("GUI", "PlaySound", 1), 0);
    EXPECT_EQ(again.GetProfileInt("Video", "FrameRate", 15), -15);
    EXPECT_EQ(again.GetProfileString("Current", "ProjectPath"), "/home/ann/heads/Ann, smiling.vtp");
    EXPECT_EQ(again.GetProfileString("E-Mail", "Server"), QString::fromUtf8("smtp.b\xc3\xbcro.example"));

    // Sections are INI groups and integers are plain numbers.
    const QString text = ReadFile(CProfile::ApplicationTitle);
    // The group header must be followed directly by the key, and the number written with no
    // quotes.
    EXPECT_TRUE(text.contains("[GUI]\nPlaySound=0")) << text.toStdString();
    EXPECT_TRUE(text.contains("FrameRate=-15")) << text.toStdString();
}

TEST_F(ProfileTest, ScreenSaverHasItsOwnFile)
{
    CProfile app;
    // Each title has its own file, so the application profile does not see the saver's 7 and falls
    // back to the default 3.
    CProfile saver(CProfile::ScreenSaverTitle);
    ASSERT_TRUE(saver.WriteProfileInt("Screen Saver", "Delay", 7));
    EXPECT_EQ(app.GetProfileInt("Screen Saver", "Delay", 3), 3);
    CProfile saverAgain(CProfile::ScreenSaverTitle);
    EXPECT_EQ(saverAgain.GetProfileInt("Screen Saver", "Delay", 3), 7);
    EXPECT_TRUE(QFile::exists(m_dir.path() + "/Quovix Systems/Vultora Screen Saver.ini"));
}

// A hand-edited file: unreadable integers fall back to the default.
TEST_F(ProfileTest, HandEditedValues)
{
    // Writes raw text by hand, bypassing CProfile's writer, to get values it would never write
    // itself.
    QDir().mkpath(m_dir.path() + "/Quovix Systems");
    QFile f(CProfile::FilePath(CProfile::ApplicationTitle));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[GUI]\nPlaySound=abc\nPlayVideo= 0 \nVideoQuality=0x2\n[Current]\nImagePath=a, b\n");
    f.close();
    CProfile profile;
    // The file holds "abc", which is no number, so the read gives the default 1. The spaces around
    // " 0 " are tolerated, "0x2" reads as 2, and "a, b" comes back as one string.
    EXPECT_EQ(profile.GetProfileInt("GUI", "PlaySound", 1), 1);
    EXPECT_EQ(profile.GetProfileInt("GUI", "PlayVideo", 1), 0);
    EXPECT_EQ(profile.GetProfileInt("GUI", "VideoQuality", 1), 2);
    EXPECT_EQ(profile.GetProfileString("Current", "ImagePath"), "a, b");
}

TEST_F(ProfileTest, UnwritableLocationReportsFailure)
{
    QFile blocker(m_dir.path() + "/Quovix Systems");
    // A plain file sits where the vendor folder must go, so the folder cannot be made. The write
    // must then return false rather than appear to succeed.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
    blocker.close();
    CProfile profile;
    EXPECT_FALSE(profile.WriteProfileInt("GUI", "PlaySound", 0));
}
