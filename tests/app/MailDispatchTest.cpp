// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/mail/CMailDispatch.h"
#include "app/mail/CMailPrefDlg.h"
#include "app/mail/CSendMailDlg.h"
#include "image/CKXDib.h"
#include "image/qt/CDibPainter.h"
#include "mail/qt/CMailAccount.h"
#include "mail/qt/CSecretStore.h"
#include "platform/CProfile.h"
#include "skin/CScriptedPrompts.h"
#include "tests/app/AppTestUtil.h"
#include "tests/mail/ParsedMessage.h"
#include "tests/mail/TestMailServer.h"

namespace {

// The send dialog with the settings dialog answered by the test.
class TestSendDlg : public CSendMailDlg {
public:
    using CSendMailDlg::CSendMailDlg;
    // Counts each time the send dialog calls OpenSettings, so a test can tell whether the settings
    // were asked for.
    int settingsOpened = 0;

protected:
    // Stands in for the settings dialog: it shows nothing and answers false at once.
    bool OpenSettings() override
    {
        ++settingsOpened;
        return false;
    }
};

class MailDispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A profile of this test process's own (the other tests run beside).
        setenv("XDG_CONFIG_HOME", apptest::Scratch("config").c_str(), 1);
        // Removes any earlier profile, so each test starts with no mail account unless it writes
        // one.
        QFile::remove(CProfile::FilePath(CProfile::ApplicationTitle));
        // No secret service in the tests: the session keeps passwords.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
        // The scripted prompts record each message instead of showing it; the raw pointer stays
        // valid until TearDown puts the previous prompts back.
        auto prompts = std::make_unique<CScriptedPrompts>();
        m_prompts = prompts.get();
        m_old = CUiPrompts::Install(std::move(prompts));
    }
    void TearDown() override { CUiPrompts::Install(std::move(m_old)); }

    // Points the account at the local test server on the given port, with a sender name and
    // address for the From header.
    static void WriteAccount(int port)
    {
        CProfile profile;
        profile.WriteProfileString("E-Mail", "FullName", "Ann Lee");
        profile.WriteProfileString("E-Mail", "E-Mail Address", "ann@example.org");
        profile.WriteProfileString("E-Mail", "SMTPServer", "127.0.0.1");
        profile.WriteProfileInt("E-Mail", "Port", port);
        // Written to disk now, because the dialog reads its own profile object.
        profile.Sync();
    }

    CScriptedPrompts* m_prompts = nullptr;
    std::unique_ptr<CUiPrompts> m_old;
};

// Copies by length rather than up to the first zero byte, so binary JPEG data compares whole.
std::string Bytes(const QByteArray& a)
{
    return std::string(a.constData(), size_t(a.size()));
}

QByteArray TestJpeg()
{
    // A 64x48 gradient: red x*4 reaches 252 and green y*5 reaches 235, both within 0..255, so
    // every pixel is valid.
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, 120));
    CKXDib dib;
    EXPECT_TRUE(CDibPainter::FromQImage(image, dib));
    return CMailDispatch::EncodeJpeg(dib, 2);
}

} // namespace

TEST_F(MailDispatchTest, SendMailDialogDeliversTheJpegToTheServer)
{
    TestMailServer server;
    ASSERT_TRUE(server.Started());
    WriteAccount(server.Port());
    const QByteArray jpeg = TestJpeg();
    ASSERT_GT(jpeg.size(), 100);
    // A JPEG stream starts with the byte 0xFF, so this catches an empty or wrongly encoded result
    // before the mail is checked.
    ASSERT_EQ(uint8_t(jpeg[0]), 0xFF);
    // The attachment spans the bytes of jpeg, so jpeg must stay alive until the send is over.
    MailAttachment attachment { { reinterpret_cast<const uint8_t*>(jpeg.constData()), size_t(jpeg.size()) },
                                "3REvod.jpg", "image/jpeg" };
    TestSendDlg dialog(nullptr, nullptr, attachment, "Message from Vultora", "IDS_SEND_MAIL_DLG_IDL");
    dialog.Prepare();
    EXPECT_EQ(dialog.settingsOpened, 0);

    // No recipient: refused before anything is sent.
    EXPECT_EQ(dialog.Send(), -1);
    // The refusal is shown through the prompts, and it is the only message so far.
    ASSERT_EQ(m_prompts->Messages().size(), 1u);
    EXPECT_EQ(m_prompts->Messages()[0].message.textKey, "IDS_ADDRESS_BOOK_NO_EMAIL");

    dialog.to()->setText("bob@example.org");
    // Two cc addresses separated by a semicolon; the envelope check below needs each of them as
    // its own recipient, along with the to address.
    dialog.cc()->setText("c@example.org; d@example.org");
    dialog.body()->setPlainText("Look at this head.\nBye");
    EXPECT_EQ(dialog.Send(), 0);
    EXPECT_TRUE(dialog.WasSent());
    // The first message the server received; its parser also lists any problems with the message's
    // form.
    const ParsedMessage m = ParsedMessage::Parse(server.MessagePath(1));
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.problems, "");
    EXPECT_EQ(m.Header("Subject"), "Message from Vultora");
    EXPECT_EQ(m.fromName, "Ann Lee");
    EXPECT_EQ(m.attachmentName, "3REvod.jpg");
    EXPECT_EQ(m.attachmentType, "image/jpeg");
    EXPECT_EQ(m.attachment, Bytes(jpeg));
    const std::string envelope = server.Envelope(1);
    for (const char* rcpt : { "bob@example.org", "c@example.org", "d@example.org" })
        EXPECT_NE(envelope.find(rcpt), std::string::npos) << rcpt;
}

TEST_F(MailDispatchTest, FailedSendNamesTheCauseAndOpensTheSettings)
{
    // The server is destroyed at the end of this block, so the port it had is closed and the
    // connection is refused.
    int port = 0;
    {
        TestMailServer server;  // a port that was just free, now closed
        port = server.Port();
    }
    WriteAccount(port);
    const std::string data = "#VRML V2.0 utf8\n";
    MailAttachment attachment { { reinterpret_cast<const uint8_t*>(data.data()), data.size() }, "3REvod.wrl", "model/vrml" };
    TestSendDlg dialog(nullptr, nullptr, attachment, "Subject", "IDS_SEND_MAIL_DLG_VRML_IDL");
    dialog.Prepare();
    dialog.to()->setText("bob@example.org");
    const int result = dialog.Send();
    // Only a nonzero result is required here, not a particular code.
    EXPECT_NE(result, 0);
    EXPECT_FALSE(dialog.WasSent());
    ASSERT_EQ(m_prompts->Messages().size(), 1u);
    EXPECT_EQ(m_prompts->Messages()[0].message.textKey, "IDS_SEND_AGAIN_CONNECT");
    // After the connection error is named, the settings are opened once so the user can correct
    // the account.
    EXPECT_EQ(dialog.settingsOpened, 1);
}

TEST_F(MailDispatchTest, FirstStartFillsTheNameAndAsksForSettings)
{
    // No account is written here and SetUp removed the profile, so this is a first start.
    const std::string data = "x";
    MailAttachment attachment { { reinterpret_cast<const uint8_t*>(data.data()), data.size() }, "a.wrl", "model/vrml" };
    TestSendDlg dialog(nullptr, nullptr, attachment, "Subject", "IDS_SEND_MAIL_DLG_IDL");
    dialog.Prepare();
    EXPECT_EQ(dialog.settingsOpened, 1);
    EXPECT_FALSE(dialog.Account().fullName.isEmpty());
    // With no port stored, the account falls back to 25.
    EXPECT_EQ(dialog.Account().port, 25);
}

// xdg-email returns at once; the mail program reads the file later.
TEST_F(MailDispatchTest, DesktopMailProgramGetsAnAttachmentThatStays)
{
    namespace fs = std::filesystem;
    const fs::path dir = apptest::Scratch("fakebin");
    fs::create_directories(dir);
    const fs::path log = dir / "args.txt";
    const fs::path script = dir / "xdg-email";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << log.string()
                          << "'\nexit ${FAKE_XDG_EXIT:-0}\n";
    fs::permissions(script, fs::perms::owner_all);
    const std::string oldPath = getenv("PATH");
    // The fake folder goes first on PATH, so it is found before any real xdg-email.
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    setenv("XDG_CACHE_HOME", apptest::Scratch("cache").c_str(), 1);
    // The data ends in bytes that are not text, to show that they reach the file unchanged.
    const std::string data = "gzip bytes \x1f\x8b";
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());

    EXPECT_EQ(CMailDispatch::HandToDesktop(nullptr, bytes, "3REvod.wrl", "Message from Vultora"), 1);
    std::ifstream in(log);
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);)
        args.push_back(line);
    // Of the five arguments, the test checks only the last three: the subject, the --attach flag
    // and the path of the attached file.
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[2], "Message from Vultora");
    EXPECT_EQ(args[3], "--attach");
    const fs::path attached = args[4];
    EXPECT_EQ(attached.filename(), "3REvod.wrl");
    ASSERT_TRUE(fs::exists(attached));
    std::ifstream file(attached, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), data);
    // The folder that holds the attachment is open to its owner alone, and the file is left there
    // for the mail program to read later.
    EXPECT_EQ(fs::status(attached.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(m_prompts->Messages().empty());

    // A mail program that fails is reported, not swallowed.
    setenv("FAKE_XDG_EXIT", "4", 1);
    // A nonzero exit from the mail program gives 0 here, and the failure is shown as a message.
    EXPECT_EQ(CMailDispatch::HandToDesktop(nullptr, bytes, "3REvod.wrl", "S"), 0);
    ASSERT_EQ(m_prompts->Messages().size(), 1u);
    EXPECT_EQ(m_prompts->Messages()[0].message.textKey, "IDS_MAPI_FAILED_SEND");
    unsetenv("FAKE_XDG_EXIT");
    setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(MailDispatchTest, PasswordNeverReachesTheProfile)
{
    const QString ini = CProfile::FilePath(CProfile::ApplicationTitle);
    // An older version's scrambled password is moved out once.
    {
        CProfile profile;
        QByteArray scrambled;
        // Builds the old profile value by applying XOR with kOldPasswordKey to each byte.
        for (char c : QByteArray("old-secret"))
            scrambled += char(static_cast<unsigned char>(c) ^ CMailAccount::kOldPasswordKey);
        profile.WriteProfileString("E-Mail", "Password", QString::fromLatin1(scrambled));
        profile.WriteProfileString("E-Mail", "SMTPServer", "mail.example.org");
        profile.WriteProfileString("E-Mail", "SMTPUser", "ann");
        profile.Sync();
        CMailAccount account = CMailAccount::Load(profile);
        // Once moved, the old key is gone from the profile and the password is found in the secret
        // store.
        EXPECT_TRUE(account.MigrateOldPassword(profile));
        EXPECT_FALSE(CProfile().Contains("E-Mail", "Password"));
        std::string found;
        EXPECT_EQ(CSecretStore::Lookup(account.SecretAccount(), found), CSecretStore::Status::Ok);
        EXPECT_EQ(found, "old-secret");
    }
    CMailAccount account = CMailAccount::Load(CProfile());
    CMailPrefDlg dialog(nullptr, nullptr, account);
    dialog.Prepare();
    dialog.address()->setText("ann@example.org");
    dialog.fullName()->setText("Ann Lee");
    // 70000 is above 65535, the highest TCP port, so Accept refuses it and names the port field.
    dialog.port()->setText("70000");
    EXPECT_FALSE(dialog.Accept());
    ASSERT_FALSE(m_prompts->Messages().empty());
    EXPECT_EQ(m_prompts->Messages().back().message.textKey, "IDS_MAILPREF_PORT");
    // Spaces around the number are accepted, and 587 is what ends up in the file.
    dialog.port()->setText(" 587 ");
    // After this choice the saved profile is expected to hold starttls.
    dialog.security()->setCurrentIndex(1);
    // Has an equals sign and non-ASCII UTF-8 bytes, to check that such a password comes back
    // unchanged.
    dialog.password()->setText("pa=ss\xc3\xa9word");
    EXPECT_TRUE(dialog.Accept());
    // Without a secret service the user is told, and the session keeps it.
    EXPECT_EQ(m_prompts->Messages().back().message.textKey, "IDS_MAILPREF_NO_KEYRING");
    std::string found;
    EXPECT_EQ(CSecretStore::Lookup(dialog.Account().SecretAccount(), found), CSecretStore::Status::Ok);
    EXPECT_EQ(found, "pa=ss\xc3\xa9word");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The raw profile file is searched, so neither the password nor a Password key may appear in
    // any form.
    EXPECT_FALSE(text.contains("pa=ss")) << text.constData();
    EXPECT_FALSE(text.contains("Password")) << text.constData();
    EXPECT_TRUE(text.contains("587"));
    EXPECT_TRUE(text.contains("starttls"));
}
