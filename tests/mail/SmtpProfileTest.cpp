// SPDX-License-Identifier: GPL-3.0-or-later
// The mail client's connection settings in the "E-Mail" profile section.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "mail/qt/CSMTPProfile.h"
#include "platform/CProfile.h"

namespace {

using namespace std::chrono_literals;

// Each test runs with XDG_CONFIG_HOME pointing at its own temporary directory, which is removed
// along with the fixture. TearDown puts the earlier value back.
class SmtpProfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

    QTemporaryDir m_dir;
    QByteArray m_oldConfig;
};

} // namespace

TEST_F(SmtpProfile, MissingValuesGiveThePlainDialogueAndTheRfcTimeLimits)
{
    // A CProfile made on the fresh directory holds nothing, so every option comes from Load's
    // defaults.
    const CSMTPOptions o = CSMTPProfile::Load(CProfile());
    EXPECT_EQ(o.security, CSMTPOptions::Security::None);
    EXPECT_EQ(o.user, "");
    EXPECT_EQ(o.greetingTimeout, 5min);
    EXPECT_EQ(o.commandTimeout, 5min);
    EXPECT_EQ(o.dataStartTimeout, 2min);
    EXPECT_EQ(o.dataBlockTimeout, 3min);
    EXPECT_EQ(o.dataEndTimeout, 10min);
}

TEST_F(SmtpProfile, StoredValuesAreRead)
{
    {
        // The writing profile goes out of scope before Load is given a separate CProfile, so the
        // values are read back through a different object.
        CProfile profile;
        profile.WriteProfileString("E-Mail", "Security", "TLS");
        profile.WriteProfileString("E-Mail", "SMTPUser", "alice");
        profile.WriteProfileString("E-Mail", "CAFile", "/etc/ca.pem");
        profile.WriteProfileInt("E-Mail", "TimeoutGreeting", 30);
        profile.WriteProfileInt("E-Mail", "TimeoutCommand", 0);      // not positive: default
        profile.WriteProfileString("E-Mail", "TimeoutDataEnd", "soon");  // unreadable: default
        // Small positive values are kept as seconds: 7 becomes 7s.
        profile.WriteProfileInt("E-Mail", "TimeoutDataBlock", 7);
    }
    const CSMTPOptions o = CSMTPProfile::Load(CProfile());
    EXPECT_EQ(o.security, CSMTPOptions::Security::Tls);
    EXPECT_EQ(o.user, "alice");
    EXPECT_EQ(o.caFile, "/etc/ca.pem");
    EXPECT_EQ(o.greetingTimeout, 30s);
    EXPECT_EQ(o.commandTimeout, 5min);
    EXPECT_EQ(o.dataBlockTimeout, 7s);
    EXPECT_EQ(o.dataEndTimeout, 10min);
}

TEST_F(SmtpProfile, UnknownSecurityNeverMeansPlainText)
{
    // A misspelt value must not switch encryption off: it is expected to load as StartTls.
    CProfile().WriteProfileString("E-Mail", "Security", "startls");
    EXPECT_EQ(CSMTPProfile::Load(CProfile()).security, CSMTPOptions::Security::StartTls);
}
