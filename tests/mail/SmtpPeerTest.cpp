// SPDX-License-Identifier: GPL-3.0-or-later
// Mail sent to a real SMTP server (Debian's aiosmtpd) and read back with
// Python's email package, as a receiving mail program would read it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "mail/CSMTP.h"
#include "tests/mail/ParsedMessage.h"
#include "tests/mail/TestMailServer.h"

namespace {

using namespace std::chrono_literals;

// Reads the whole file as raw bytes. ReadFile yields an empty string for a file it cannot open, so
// a missing file gives an empty vector here rather than an error.
std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    const std::string text = TestMailServer::ReadFile(path);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The stream is a temporary, so it is closed and flushed at the end of this statement, before any
// later std::system call reads the file. Binary mode keeps "\n" exactly as written.
void WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary) << data;
}

// Certificates are made once for the whole suite, in a scratch directory that all tests share.
// Tests that need TLS check s_certsMade themselves, so a failed openssl run fails only those
// tests.
class SmtpPeer : public ::testing::Test {
protected:
    // Two self-signed certificates: one naming localhost and 127.0.0.1,
    // one naming a different host only.
    static void SetUpTestSuite()
    {
        s_certDir = TestMailServer::ScratchPath("certs");
        // The steps are joined with &&, so the shell's exit status is non-zero if the directory,
        // either key or either certificate could not be made. -nodes leaves the keys unencrypted,
        // so the server loads them without a passphrase.
        const std::string make = "mkdir -p '" + s_certDir + "' && cd '" + s_certDir + "' && "
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
            "-keyout good.key -out good.pem -subj /CN=localhost "
            "-addext subjectAltName=DNS:localhost,IP:127.0.0.1 >/dev/null 2>&1 && "
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
            "-keyout other.key -out other.pem -subj /CN=mail.example.test "
            "-addext subjectAltName=DNS:mail.example.test >/dev/null 2>&1";
        // Zero means every step of the chain succeeded.
        s_certsMade = std::system(make.c_str()) == 0;
    }

    // These are the server-side arguments. The certificate and key share one stem, so "other"
    // pairs other.pem with other.key. The account matches TlsOptions, so login succeeds unless a
    // case changes the password.
    static std::vector<std::string> TlsArgs(const char* security, const char* cert = "good")
    {
        return { "--security", security, "--cert", s_certDir + "/" + cert + ".pem", "--key",
                 s_certDir + "/" + cert + ".key", "--user", "alice", "--password", "s3cret" };
    }

    // This is the client-side counterpart of TlsArgs. The CA file is the named certificate itself,
    // which works because each certificate is self-signed.
    static CSMTPOptions TlsOptions(CSMTPOptions::Security security, const char* ca = "good")
    {
        CSMTPOptions options;
        options.security = security;
        options.user = "alice";
        options.password = "s3cret";
        // A null ca leaves caFile empty, which the untrusted-certificate cases rely on to make
        // verification fail.
        options.caFile = ca ? s_certDir + "/" + ca + ".pem" : "";
        // Every wait is bounded at ten seconds, so a stalled dialogue fails the test quickly
        // instead of hanging it.
        options.greetingTimeout = options.commandTimeout = options.dataStartTimeout = 10s;
        options.dataBlockTimeout = options.dataEndTimeout = 10s;
        return options;
    }

    static void Prepare(CSMTP& smtp, const TestMailServer& server, const char* host = "127.0.0.1")
    {
        smtp.Startup();
        smtp.SetServer(host);
        smtp.SetPort(server.Port());
        smtp.SetSender("me@sender.test", "Me Myself");
        // This name reappears in the envelope as "helo client.test".
        smtp.SetGreetingName("client.test");
    }

    static std::string s_certDir;
    static bool s_certsMade;
};

std::string SmtpPeer::s_certDir;
bool SmtpPeer::s_certsMade = false;

} // namespace

TEST_F(SmtpPeer, PlainMessageArrivesIntact)
{
    TestMailServer server;
    ASSERT_TRUE(server.Started());
    CSMTP smtp;
    Prepare(smtp, server);
    // Lines a careless client would lose: a lone dot ends the data, a
    // leading dot is taken away by the receiver.
    const std::string body = "Hello,\r\n.\r\n..two dots\r\n.leading\r\nlast line";
    // Send returns 0 on success. The error text is streamed only when the assertion fails.
    ASSERT_EQ(smtp.Send("you@peer.test", "Message from Vultora", body), 0) << smtp.GetLastErrorText();

    const ParsedMessage m = ParsedMessage::Parse(server.MessagePath(1));
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.problems, "");
    // The message must have exactly these four headers in this order: without an attachment and
    // with ASCII text, no MIME headers are added.
    EXPECT_EQ(m.HeaderNames(), (std::vector<std::string> { "Date", "From", "To", "Subject" }));
    EXPECT_EQ(m.Header("Subject"), "Message from Vultora");
    EXPECT_EQ(m.Header("To"), "you@peer.test");
    EXPECT_EQ(m.Header("From"), "me@sender.test");
    // fromName is the display name, kept apart from the bare address in the From header.
    EXPECT_EQ(m.fromName, "Me Myself");
    // One CRLF follows the body in every message these tests read, even when the body already ends
    // with one, as in the next test.
    EXPECT_EQ(m.body, body + "\r\n");
    // No credentials were set, so the server records the session as unauthenticated.
    EXPECT_EQ(server.Envelope(1), "from me@sender.test\nto you@peer.test\nhelo client.test\nauthenticated False\n");
}

TEST_F(SmtpPeer, JpegAttachmentAndCcList)
{
    TestMailServer server;
    ASSERT_TRUE(server.Started());
    CSMTP smtp;
    Prepare(smtp, server);
    // jpeg_baseline.jpg: derived from a US Navy photograph (tests/data/SOURCES.md).
    const std::vector<std::uint8_t> jpeg = ReadBytes(std::string(VT_TEST_DATA_DIR) + "/images/jpeg_baseline.jpg");
    // Guards against a missing or truncated image, which ReadBytes would turn into a short or
    // empty vector.
    ASSERT_GT(jpeg.size(), 1000u);
    // The type is given explicitly and must arrive unchanged, even though the data is a JPEG.
    const MailAttachment attachment { jpeg, "3REvod.jpg", "application/octet-stream" };
    const std::string body = "The head, as a picture.\r\n";
    // The Cc addresses go in as one comma-separated string.
    ASSERT_EQ(smtp.Send("you@peer.test", "Message from Vultora", body, "c1@peer.test,c2@peer.test", &attachment), 0)
        << smtp.GetLastErrorText();

    const ParsedMessage m = ParsedMessage::Parse(server.MessagePath(1));
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.problems, "");
    // With an attachment, MIME-Version and Content-type are inserted before Subject, and each Cc
    // address gets a header of its own.
    EXPECT_EQ(m.HeaderNames(),
              (std::vector<std::string> { "Date", "From", "To", "Cc", "Cc", "MIME-Version", "Content-type", "Subject" }));
    // The Cc headers come out in the reverse of the order given: c2 before c1.
    EXPECT_EQ(m.headers[3], "Cc: c2@peer.test");
    EXPECT_EQ(m.headers[4], "Cc: c1@peer.test");
    EXPECT_EQ(m.body, body + "\r\n");
    EXPECT_EQ(m.charset, "us-ascii");
    EXPECT_EQ(m.attachment, std::string(jpeg.begin(), jpeg.end()));
    EXPECT_EQ(m.attachmentName, "3REvod.jpg");
    EXPECT_EQ(m.attachmentType, "application/octet-stream");
    // Every encoded line but the last is a full 60 characters.
    EXPECT_EQ(m.base64Lines.substr(0, 9), "60 60 60 ");
    const std::string envelope = server.Envelope(1);
    // Every To and Cc address must appear as a recipient in the envelope. Their order there is not
    // checked.
    for (const char* rcpt : { "to you@peer.test", "to c1@peer.test", "to c2@peer.test" })
        EXPECT_NE(envelope.find(rcpt), std::string::npos) << rcpt;
}

TEST_F(SmtpPeer, EightBitTextIsLabelledAndEncoded)
{
    // charset is the label the parser must report for the text part. An empty string means no
    // label at all.
    struct Case {
        const char* name;
        std::string subject;
        std::string fullName;
        std::string body;
        bool attach;
        const char* charset;
    };
    // Besides its 8-bit characters, the body holds a lone dot line, a line ending in a space and
    // the literal text "=3D". Each of these must survive the transfer encoding unchanged.
    const std::string utf8Body = "Gr\xc3\xb6\xc3\x9f" "e: 42 \xe2\x82\xac\r\n.\r\nEnde mit Leerzeichen \r\n=3D";
    // The Latin-1 body holds a high byte with no continuation bytes after it, so it is not valid
    // UTF-8. It is expected to be labelled iso-8859-1, while the subject stays UTF-8.
    const Case cases[] = {
        { "UTF-8 with attachment", "Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln", "J\xc3\xbcrgen M\xc3\xbcller", utf8Body, true,
          "utf-8" },
        { "UTF-8 without attachment", "\xe2\x82\xac", "Me", utf8Body, false, "utf-8" },
        { "Latin-1 body with attachment", "Caf\xc3\xa9", "Me", "Caf\xe9 au lait", true, "iso-8859-1" },
    };
    // Long enough to need several encoded words, folded onto more lines.
    std::string longText;
    // Thirty repeats of a five-byte sequence give 150 bytes. After encoding, this is more than one
    // encoded word and more than one header line can hold.
    for (int i = 0; i < 30; ++i)
        longText += "\xc3\xbc\xe2\x82\xac";
    // The body "x" is plain ASCII and has no attachment, so no charset label is expected.
    const Case longCase = { "folded encoded words", longText, longText, "x", false, "" };
    const std::vector<std::uint8_t> data = { 1, 2, 3, 4, 5 };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back(longCase);
    // Each case starts its own server, so its message is always msg-1.
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        TestMailServer server;
        ASSERT_TRUE(server.Started());
        CSMTP smtp;
        Prepare(smtp, server);
        // Overrides the display name that Prepare set, so the 8-bit name is what gets encoded.
        smtp.SetSender("me@sender.test", c.fullName);
        const MailAttachment attachment { data, "x.bin", "application/octet-stream" };
        ASSERT_EQ(smtp.Send("you@peer.test", c.subject, c.body, {}, c.attach ? &attachment : nullptr), 0)
            << smtp.GetLastErrorText();
        const ParsedMessage m = ParsedMessage::Parse(server.MessagePath(1));
        ASSERT_TRUE(m.ok);
        EXPECT_EQ(m.problems, "");
        // Header returns the decoded value, so the encoded words must decode back to exactly the
        // original bytes.
        EXPECT_EQ(m.Header("Subject"), c.subject);
        EXPECT_EQ(m.fromName, c.fullName);
        EXPECT_EQ(m.charset, c.charset);
        EXPECT_EQ(m.body, c.body + "\r\n");
    }
}

TEST_F(SmtpPeer, TlsAndAuthentication)
{
    // Fails here, before the loop, when the suite could not make its certificates.
    ASSERT_TRUE(s_certsMade);
    struct Case {
        const char* name;
        const char* serverSecurity;
        std::vector<std::string> serverExtra;
        CSMTPOptions::Security security;
    };
    // The second case removes PLAIN from the server's offer, so the client has to log in with
    // LOGIN instead.
    const Case cases[] = {
        { "STARTTLS, AUTH PLAIN", "starttls", {}, CSMTPOptions::Security::StartTls },
        { "STARTTLS, AUTH LOGIN only", "starttls", { "--exclude-mechanism", "PLAIN" }, CSMTPOptions::Security::StartTls },
        { "implicit TLS, AUTH PLAIN", "tls", {}, CSMTPOptions::Security::Tls },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = TlsArgs(c.serverSecurity);
        // Case-specific options are appended after the common TLS arguments.
        args.insert(args.end(), c.serverExtra.begin(), c.serverExtra.end());
        TestMailServer server(args);
        ASSERT_TRUE(server.Started());
        CSMTP smtp;
        Prepare(smtp, server);
        smtp.SetOptions(TlsOptions(c.security));
        const std::string body = "Over TLS.\r\n.\r\nDone";
        // Large enough to cross many blocks and TLS records.
        std::vector<std::uint8_t> data(300 * 1000);
        // A fixed seed and a linear congruential step give the same bytes on every run. Only bits
        // 24 to 31 of each state are kept, because the low bits of this step repeat with short
        // periods.
        std::uint32_t x = 12345;
        for (std::uint8_t& b : data) {
            x = x * 1103515245u + 12345u;
            b = static_cast<std::uint8_t>(x >> 24);
        }
        const MailAttachment attachment { data, "head.wrl", "model/vrml" };
        ASSERT_EQ(smtp.Send("you@peer.test", "Secure", body, {}, &attachment), 0) << smtp.GetLastErrorText();
        const ParsedMessage m = ParsedMessage::Parse(server.MessagePath(1));
        ASSERT_TRUE(m.ok);
        EXPECT_EQ(m.problems, "");
        EXPECT_EQ(m.body, body + "\r\n");
        EXPECT_EQ(m.attachment, std::string(data.begin(), data.end()));
        EXPECT_EQ(m.attachmentType, "model/vrml");
        // Proves that the credentials were accepted, not merely that the mail arrived.
        EXPECT_NE(server.Envelope(1).find("authenticated True"), std::string::npos);
    }
}

TEST_F(SmtpPeer, TlsAndAuthenticationFailures)
{
    ASSERT_TRUE(s_certsMade);
    using S = CSMTPOptions::Security;
    // expected is the value Send must return. errorWords is a fragment its error text must
    // contain.
    struct Case {
        const char* name;
        std::vector<std::string> serverArgs;
        CSMTPOptions options;
        const char* host;
        int expected;
        const char* errorWords;
    };
    CSMTPOptions wrongPassword = TlsOptions(S::StartTls);
    wrongPassword.password = "wrong";
    CSMTPOptions plain = TlsOptions(S::None);
    const Case cases[] = {
        { "wrong password", TlsArgs("starttls"), wrongPassword, "127.0.0.1", 635, "535" },
        { "untrusted certificate, STARTTLS", TlsArgs("starttls"), TlsOptions(S::StartTls, nullptr), "127.0.0.1", 100,
          "certificate" },
        { "untrusted certificate, implicit TLS", TlsArgs("tls"), TlsOptions(S::Tls, nullptr), "127.0.0.1", 4,
          "certificate" },
        { "certificate for another host", TlsArgs("tls", "other"), TlsOptions(S::Tls, "other"), "127.0.0.1", 4,
          "certificate" },
        { "certificate for another name", TlsArgs("starttls", "other"), TlsOptions(S::StartTls, "other"), "localhost",
          100, "certificate" },
        // Credentials never travel in the clear: the server then refuses the mail.
        { "plain connection to a server that wants TLS", TlsArgs("starttls"), plain, "127.0.0.1", 630, "530" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMailServer server(c.serverArgs);
        ASSERT_TRUE(server.Started());
        CSMTP smtp;
        Prepare(smtp, server, c.host);
        smtp.SetOptions(c.options);
        EXPECT_EQ(smtp.Send("you@peer.test", "Secure", "Body"), c.expected);
        EXPECT_NE(smtp.GetLastErrorText().find(c.errorWords), std::string::npos) << smtp.GetLastErrorText();
        // ReadFile gives an empty string for a file that does not exist, so this checks that no
        // message was stored.
        EXPECT_EQ(TestMailServer::ReadFile(server.MessagePath(1)), "");
    }
}

TEST_F(SmtpPeer, VtptoolMailSendsAndReportsTheResult)
{
    ASSERT_TRUE(s_certsMade);
    TestMailServer server(TlsArgs("starttls"));
    ASSERT_TRUE(server.Started());
    const std::string bodyFile = TestMailServer::ScratchPath("body.txt");
    const std::string passwordFile = TestMailServer::ScratchPath("password");
    // The body uses bare LF line ends and has a lone dot line. The stored body is expected with
    // CRLF line ends and the dot line intact.
    WriteFile(bodyFile, "Line one\n.\nLine three\n");
    // The trailing newline must not count as part of the password, since this run is expected to
    // log in.
    WriteFile(passwordFile, "s3cret\n");
    const std::string jpegPath = std::string(VT_TEST_DATA_DIR) + "/images/jpeg_baseline.jpg";
    const std::string tool = std::string(VT_BINARY_DIR) + "/tools/vtptool";
    // Returns the tool's exit status, or -1 when the tool did not exit normally, for example when
    // a signal killed it. The tool's stderr is discarded.
    auto run = [&](const std::string& serverArg, const std::string& extra) {
        const std::string command = "'" + tool + "' mail --server " + serverArg
            + " --from me@sender.test --to you@peer.test --cc c1@peer.test,c2@peer.test --subject 'From the shell'"
              " --body-file '" + bodyFile + "' --attach '" + jpegPath + "' --security starttls --user alice"
              " --password-file '" + passwordFile + "' --ca-file '" + s_certDir + "/good.pem' " + extra + " 2>/dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run("127.0.0.1:" + std::to_string(server.Port()), ""), 0);
    const ParsedMessage m = ParsedMessage::Parse(server.MessagePath(1));
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.problems, "");
    EXPECT_EQ(m.Header("Subject"), "From the shell");
    // Each LF becomes CRLF, and the usual extra CRLF follows the body.
    EXPECT_EQ(m.body, "Line one\r\n.\r\nLine three\r\n\r\n");
    EXPECT_EQ(m.attachment, TestMailServer::ReadFile(jpegPath));
    // Here the name and type come from the attached file: image/jpeg, rather than the octet-stream
    // type earlier tests gave explicitly.
    EXPECT_EQ(m.attachmentName, "jpeg_baseline.jpg");
    EXPECT_EQ(m.attachmentType, "image/jpeg");

    // Results become exit codes: 4 for a refused connection, 100 for a
    // reply code result above 125 (the shell's signal range), 64 for a bad
    // command line.
    const int port = server.Port();
    // Port 1 is expected to have no listener, so the connection is refused.
    EXPECT_EQ(run("127.0.0.1:1", ""), 4);
    // With the password now wrong, the server answers 535. Send reports that as 635, as in the
    // failure cases; 635 is above 125, so the tool maps it to exit code 100.
    WriteFile(passwordFile, "wrong\n");
    EXPECT_EQ(run("127.0.0.1:" + std::to_string(port), ""), 100);
    // The extra option follows --security starttls, so the tool sees a second, unknown value and
    // rejects the command line.
    EXPECT_EQ(run("127.0.0.1:" + std::to_string(port), "--security sometimes"), 64);
}
