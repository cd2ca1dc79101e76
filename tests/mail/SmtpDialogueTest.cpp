// SPDX-License-Identifier: GPL-3.0-or-later
// The SMTP dialogue against a scripted server: the exact bytes on the wire,
// progress, and every way a server can fail the client.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include "mail/CSMTP.h"
#include "mail/CSMTPNotify.h"
#include "tests/mail/FakeSmtpServer.h"

namespace {

using namespace std::chrono_literals;

// Keeps every percentage in arrival order, so tests can compare the whole sequence.
class RecordingNotify : public CSMTPNotify {
public:
    void OnSMTPProgress(int percent) override { values.push_back(percent); }
    std::vector<int> values;
};

// A client for the fake server, with short time limits so a silent server
// costs the test little.
struct Client {
    // Every limit is cut to 2 s so a hanging case ends quickly; tests may replace the options
    // afterwards with SetOptions.
    explicit Client(int port, const char* server = "127.0.0.1")
    {
        smtp.Startup();
        smtp.SetServer(server);
        smtp.SetPort(port);
        smtp.SetSender("me@sender.test", "Me Myself");
        smtp.SetGreetingName("client.test");
        smtp.SetNotifyWindow(&notify);
        CSMTPOptions options;
        options.greetingTimeout = 2s;
        options.commandTimeout = 2s;
        options.dataStartTimeout = 2s;
        options.dataBlockTimeout = 2s;
        options.dataEndTimeout = 2s;
        smtp.SetOptions(options);
    }
    CSMTP smtp;
    RecordingNotify notify;
};

// A repeatable byte pattern: i * 37 + 11 kept to its low eight bits, so i = 0 gives 11 and i = 7
// gives 270 - 256 = 14.
std::vector<std::uint8_t> Bytes(std::size_t n)
{
    std::vector<std::uint8_t> data(n);
    for (std::size_t i = 0; i < n; ++i)
        data[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return data;
}

// The lines between the first blank line after "data" and the final ".".
std::string MessageData(const std::string& transcript)
{
    // Returns everything after the "data" command line, headers included, through the CRLF before
    // the last "\r\n.\r\n" (start + 6 skips "data\r\n", end + 2 keeps that CRLF); empty when
    // either marker is missing.
    const std::size_t start = transcript.find("data\r\n");
    const std::size_t end = transcript.rfind("\r\n.\r\n");
    if (start == std::string::npos || end == std::string::npos || end < start)
        return {};
    return transcript.substr(start + 6, end + 2 - (start + 6));
}

} // namespace

TEST(SmtpDialogue, PlainMessageGoesOutByteForByte)
{
    FakeSmtpServer server(FakeSmtpServer::Converse());
    Client client(server.Port());
    // Two Cc addresses: the expected transcript lists c2 before c1, in the rcpt commands and the
    // Cc headers alike.
    const int result = client.smtp.Send("you@peer.test", "Message from Vultora", "Hello\r\nthere", "c1@peer.test,c2@peer.test");
    server.Join();
    EXPECT_EQ(result, 0) << client.smtp.GetLastErrorText();

    const std::string& t = server.Transcript();
    // The helo uses the name set in Client, and each address goes out in angle brackets on its own
    // command.
    const std::string head = "helo client.test\r\n"
                             "mail from: <me@sender.test>\r\n"
                             "rcpt to: <you@peer.test>\r\n"
                             "rcpt to: <c2@peer.test>\r\n"
                             "rcpt to: <c1@peer.test>\r\n"
                             "data\r\n"
                             "Date: ";
    EXPECT_EQ(t.substr(0, head.size()), head);
    // The Date value depends on the clock, so comparison resumes after that line's CRLF.
    const std::size_t afterDate = t.find("\r\n", head.size()) + 2;
    const std::string rest = "From: me@sender.test (Me Myself)\r\n"
                             "To: you@peer.test\r\n"
                             "Cc: c2@peer.test\r\n"
                             "Cc: c1@peer.test\r\n"
                             "Subject: Message from Vultora\r\n"
                             "\r\n"
                             "Hello\r\nthere\r\n"
                             ".\r\n"
                             "quit\r\n";
    EXPECT_EQ(t.substr(afterDate), rest);
    // The progress sequence expected for a message without attachment: six fixed values ending at
    // 100.
    EXPECT_EQ(client.notify.values, (std::vector<int> { 0, 10, 20, 30, 50, 100 }));
}

TEST(SmtpDialogue, AttachmentPartAndBase64Lines)
{
    struct Case {
        std::size_t size;
        std::vector<std::size_t> lineLengths;
    };
    // 45 bytes make exactly one 60-character line, 46 one more with "==",
    // 90 two full lines and nothing after them.
    const Case cases[] = { { 45, { 60 } }, { 46, { 60, 4 } }, { 90, { 60, 60 } }, { 1, { 4 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        FakeSmtpServer server(FakeSmtpServer::Converse());
        Client client(server.Port());
        const std::vector<std::uint8_t> data = Bytes(c.size);
        const MailAttachment attachment { data, "3REvod.jpg", "application/octet-stream" };
        // An empty Cc ({}) leaves only the main recipient.
        EXPECT_EQ(client.smtp.Send("you@peer.test", "s", "Body", {}, &attachment), 0);
        server.Join();
        const std::string message = MessageData(server.Transcript());
        const std::string partHead = "\r\n--Message-Boundary-2301\r\n"
                                     "Content-type: application/octet-stream; name=\"3REvod.jpg\"\r\n"
                                     "Content-transfer-encoding: BASE64\r\n"
                                     "Content-Disposition: attachment; filename=\"3REvod.jpg\"\r\n\r\n";
        // The part header must appear exactly, with the fixed boundary string and the blank line
        // that ends it.
        const std::size_t start = message.find(partHead);
        ASSERT_NE(start, std::string::npos) << message;
        // The body part comes first with fixed MIME headers; ASCII text goes out as 7bit.
        EXPECT_NE(message.find("MIME-Version: 1.0\r\nContent-type: Multipart/Mixed; boundary=Message-Boundary-2301\r\n"
                               "Subject: s\r\n\r\n--Message-Boundary-2301\r\n"
                               "Content-type: text/plain; charset=\"us-ascii\"\r\n"
                               "Content-transfer-encoding: 7bit\r\n"
                               "Content-description: Mail message body\r\n\r\nBody\r\n"),
                  std::string::npos)
            << message;
        std::string lines = message.substr(start + partHead.size());
        const std::string tail = "\r\n--Message-Boundary-2301--\r\n";
        ASSERT_GE(lines.size(), tail.size());
        EXPECT_EQ(lines.substr(lines.size() - tail.size()), tail);
        lines.resize(lines.size() - tail.size());
        std::vector<std::size_t> lengths;
        // Every Base64 line, the last included, must end with its own CRLF, the tail's CRLF then
        // preceding the closing boundary; a line without CRLF stops the case at the ASSERT.
        for (std::size_t p = 0; p < lines.size();) {
            const std::size_t end = lines.find("\r\n", p);
            ASSERT_NE(end, std::string::npos);
            lengths.push_back(end - p);
            p = end + 2;
        }
        EXPECT_EQ(lengths, c.lineLengths);
    }
}

TEST(SmtpDialogue, AttachmentProgressRisesFromFiftyToHundred)
{
    FakeSmtpServer server(FakeSmtpServer::Converse());
    Client client(server.Port());
    // 9000 bytes make 200 full Base64 lines; the ASSERT below demands at least two values between
    // the first five and the final 100.
    const std::vector<std::uint8_t> data = Bytes(45 * 200);
    const MailAttachment attachment { data, "a.bin", "application/octet-stream" };
    EXPECT_EQ(client.smtp.Send("you@peer.test", "s", "Body", {}, &attachment), 0);
    server.Join();
    const std::vector<int>& v = client.notify.values;
    ASSERT_GE(v.size(), 8u);
    EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + 5), (std::vector<int> { 0, 10, 20, 30, 50 }));
    EXPECT_EQ(v.back(), 100);
    // Values between the fixed start and the final 100 must stay in 50 to 100, be multiples of 5
    // and never fall; i starts at 5, so the first is compared with the 50 before it.
    for (std::size_t i = 5; i + 1 < v.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(v[i], 50);
        EXPECT_LE(v[i], 100);
        EXPECT_EQ(v[i] % 5, 0);
        EXPECT_GE(v[i], v[i - 1]);
    }
}

TEST(SmtpDialogue, ServerFailures)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> replies;
        // Send's result: in these rows the reply code plus 100 (421 gives 521), 100 when the
        // connection closes or the reply has no code, 0 on delivery.
        int expected;
        bool quitSent;  // the client said goodbye before closing
    };
    // A refused Cc still ends in 0 with the body sent, while a refused main recipient fails the
    // send.
    const Case cases[] = {
        { "greeting 421", { { "greeting", "421 too busy\r\n" } }, 521, true },
        { "helo refused", { { "helo", "501 who are you\r\n" } }, 601, true },
        { "sender refused", { { "mail", "553 not you\r\n" } }, 653, true },
        { "recipient refused", { { "rcpt to: <you@peer.test>", "550 no such user\r\n" } }, 650, true },
        { "cc refused, mail still delivered", { { "rcpt to: <cc@peer.test>", "550 no such user\r\n" } }, 0, true },
        { "data refused", { { "data", "451 try later\r\n" } }, 551, true },
        { "message refused", { { ".", "554 spam\r\n" } }, 654, true },
        { "closed after mail from", { { "mail", "250 ok\r\n" }, { "rcpt", "CLOSE" } }, 100, false },
        { "closed at once", { { "greeting", "CLOSE" } }, 100, false },
        { "reply without a code", { { "helo", "hello there\r\n" } }, 100, true },
        { "multi-line replies",
          { { "greeting", "220-fake.test welcome\r\n220-more words\r\n220 ready\r\n" },
            { "helo", "250-fake.test\r\n250-PIPELINING\r\n250 8BITMIME\r\n" },
            { ".", "250-queued\r\n250 as 12345\r\n" } },
          0, true },
        { "bare LF replies", { { "greeting", "220-a\n220 b\n" }, { "helo", "250 ok\n" } }, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSmtpServer server(FakeSmtpServer::Converse(c.replies));
        Client client(server.Port());
        // Every row sends one Cc, so the server sees two rcpt commands and a whole-line key picks
        // just one of them.
        const int result = client.smtp.Send("you@peer.test", "s", "Body", "cc@peer.test");
        // Join before reading the transcript, so every byte the client sent is in it.
        server.Join();
        EXPECT_EQ(result, c.expected) << client.smtp.GetLastErrorText();
        const std::string& t = server.Transcript();
        if (c.quitSent) {
            // min keeps substr in range when the transcript is shorter than six bytes.
            EXPECT_EQ(t.substr(t.size() - std::min<std::size_t>(t.size(), 6)), "quit\r\n") << t;
        }
        if (c.expected == 0) {
            EXPECT_NE(t.find("\r\nBody\r\n.\r\n"), std::string::npos) << t;
        } else {
            EXPECT_FALSE(client.smtp.GetLastErrorText().empty());
        }
    }
}

TEST(SmtpDialogue, EachStepTakesItsOwnCodesAndStopsAtAnyOther)
{
    // One reply at a time against the plain dialogue (greeting, helo, mail
    // from, rcpt to, data, end of data) and the extended one (EHLO,
    // STARTTLS): the codes a step accepts go on to the next step; any other
    // ends the dialogue at once with the server's own words in the error,
    // a "quit" and no further command.
    struct Case {
        const char* name;
        const char* step;        // key for the fake server's replies
        const char* reply;
        int expected;            // Send's result
        const char* lastCommand; // the command before the "quit", "" for the greeting
        bool extended = false;   // STARTTLS: the EHLO dialogue
    };
    // Accepted rows have nullptr as lastCommand; it is never read for them, since the loop moves
    // on after checking the body.
    const Case cases[] = {
        // Accepted: the message goes through.
        { "greeting 220", "greeting", "220 fake.test at your service\r\n", 0, nullptr },
        { "helo 250", "helo", "250 fake.test hello\r\n", 0, nullptr },
        { "mail 250", "mail", "250 sender ok\r\n", 0, nullptr },
        { "rcpt 250", "rcpt", "250 recipient ok\r\n", 0, nullptr },
        { "rcpt 251 will forward", "rcpt", "251 user not local; will forward to <you@else.test>\r\n", 0, nullptr },
        { "data 354", "data", "354 start mail input\r\n", 0, nullptr },
        { "end of data 250", ".", "250 queued as 7f3a\r\n", 0, nullptr },
        // Refused, temporarily or for good.
        { "greeting 421", "greeting", "421 fake.test closing, too busy 1g\r\n", 521, "" },
        { "greeting 554", "greeting", "554 no service for you 2g\r\n", 654, "" },
        { "helo 421", "helo", "421 shutting down 1h\r\n", 521, "helo client.test" },
        { "helo 502", "helo", "502 command not implemented 2h\r\n", 602, "helo client.test" },
        { "helo 504", "helo", "504 parameter not implemented 3h\r\n", 604, "helo client.test" },
        { "mail 451", "mail", "451 local error 1m\r\n", 551, "mail from: <me@sender.test>" },
        { "mail 452", "mail", "452 insufficient storage 2m\r\n", 552, "mail from: <me@sender.test>" },
        { "mail 550", "mail", "550 sender rejected 3m\r\n", 650, "mail from: <me@sender.test>" },
        { "rcpt 450", "rcpt", "450 mailbox busy 1r\r\n", 550, "rcpt to: <you@peer.test>" },
        { "rcpt 452", "rcpt", "452 too many recipients 2r\r\n", 552, "rcpt to: <you@peer.test>" },
        { "rcpt 550", "rcpt", "550 no such user 3r\r\n", 650, "rcpt to: <you@peer.test>" },
        { "rcpt 551", "rcpt", "551 user not local; try <x@else.test> 4r\r\n", 651, "rcpt to: <you@peer.test>" },
        { "rcpt 553", "rcpt", "553 mailbox name not allowed 5r\r\n", 653, "rcpt to: <you@peer.test>" },
        { "data 250 instead of 354", "data", "250 odd 1d\r\n", 350, "data" },
        { "data 451", "data", "451 try again later 2d\r\n", 551, "data" },
        { "data 554", "data", "554 transaction failed 3d\r\n", 654, "data" },
        { "end of data 451", ".", "451 aborted in processing 1e\r\n", 551, "." },
        { "end of data 452", ".", "452 out of storage 2e\r\n", 552, "." },
        { "end of data 552", ".", "552 message too big 3e\r\n", 652, "." },
        { "end of data 554", ".", "554 rejected as spam 4e\r\n", 654, "." },
        // The extended dialogue: EHLO, then STARTTLS (refused here, as no
        // TLS is spoken by this server).
        { "ehlo 421", "ehlo", "421 shutting down 1x\r\n", 521, "EHLO client.test", true },
        { "ehlo 550", "ehlo", "550 not here 2x\r\n", 650, "EHLO client.test", true },
        { "starttls 454", "starttls", "454 TLS not available now 3x\r\n", 554, "STARTTLS", true },
        { "starttls 502", "starttls", "502 not implemented 4x\r\n", 602, "STARTTLS", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the step under test gets a scripted reply; every other step gets the standard
        // answer.
        FakeSmtpServer server(FakeSmtpServer::Converse({ { c.step, c.reply } }));
        Client client(server.Port());
        // A fresh options object: only the greeting and command limits are shortened, as these
        // rows end before the data.
        if (c.extended) {
            CSMTPOptions options;
            options.security = CSMTPOptions::Security::StartTls;
            options.greetingTimeout = options.commandTimeout = 2s;
            client.smtp.SetOptions(options);
        }
        const int result = client.smtp.Send("you@peer.test", "s", "Body");
        server.Join();
        const std::string& t = server.Transcript();
        EXPECT_EQ(result, c.expected) << client.smtp.GetLastErrorText();
        if (c.expected == 0) {
            EXPECT_NE(t.find("\r\nBody\r\n.\r\nquit\r\n"), std::string::npos) << t;
            continue;
        }
        // The server's own words, not only its code.
        std::string words(c.reply);
        // Strips the code with its space and the trailing CRLF: "421 shutting down 1h\r\n" (22
        // bytes) leaves its 16 middle bytes, "shutting down 1h".
        words = words.substr(4, words.size() - 6);
        EXPECT_NE(client.smtp.GetLastErrorText().find(words), std::string::npos) << client.smtp.GetLastErrorText();
        // Nothing after the refused command but the goodbye.
        const std::string ending = std::string(c.lastCommand) + (*c.lastCommand ? "\r\n" : "") + "quit\r\n";
        ASSERT_GE(t.size(), ending.size()) << t;
        EXPECT_EQ(t.substr(t.size() - ending.size()), ending) << t;
        if (*c.lastCommand == '\0') {
            EXPECT_EQ(t, "quit\r\n");
        }
        // A refusal before the end of data must keep the body off the wire entirely.
        if (std::string(c.step) != ".") {
            EXPECT_EQ(t.find("\r\nBody\r\n"), std::string::npos) << "the message went out after a refusal";
        }
    }
}

TEST(SmtpDialogue, RepliesSplitAcrossPacketsStayInStep)
{
    // The script is written by hand so each reply can be cut into pieces with 20 ms pauses, making
    // separate reads on the client likely.
    FakeSmtpServer server([](FakeSmtpServer& s) {
        // The greeting and each reply arrive in pieces, one even between
        // CR and LF.
        for (const char* piece : { "2", "20 fake", ".test\r", "\n" }) {
            s.Send(piece);
            std::this_thread::sleep_for(20ms);
        }
        // One reply per command read: helo, mail from, one rcpt (no Cc here) and data; the mail
        // from reply is multi-line and split inside its last line.
        const std::vector<std::vector<const char*>> replies = {
            { "25", "0 hi\r\n" },            // helo
            { "250-a\r\n25", "0 b\r\n" },    // mail from
            { "250 ok", "\r\n" },            // rcpt to
            { "3", "54 go\r\n" },            // data
        };
        for (const auto& reply : replies) {
            // The line read is not checked; it only keeps the replies in step with the commands.
            s.ReadLine();
            for (const char* piece : reply) {
                s.Send(piece);
                std::this_thread::sleep_for(20ms);
            }
        }
        // The end-of-data reply is split too, then quit gets 221.
        s.ReadData();
        s.Send("250 ");
        std::this_thread::sleep_for(20ms);
        s.Send("stored\r\n");
        s.ReadLine();
        s.Send("221 bye\r\n");
    });
    Client client(server.Port());
    EXPECT_EQ(client.smtp.Send("you@peer.test", "s", "Body"), 0) << client.smtp.GetLastErrorText();
    server.Join();
}

TEST(SmtpDialogue, SilentServerTimesOutWithinTheLimit)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> replies;
    };
    const Case cases[] = {
        { "no greeting", { { "greeting", "SILENT" } } },
        { "no answer to mail from", { { "mail", "SILENT" } } },
        { "no answer to the message", { { ".", "SILENT" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSmtpServer server(FakeSmtpServer::Converse(c.replies));
        Client client(server.Port());
        // Only the three limits these rows can hit are set to 300 ms.
        CSMTPOptions options;
        options.greetingTimeout = 300ms;
        options.commandTimeout = 300ms;
        options.dataEndTimeout = 300ms;
        client.smtp.SetOptions(options);
        const auto start = std::chrono::steady_clock::now();
        const int result = client.smtp.Send("you@peer.test", "s", "Body");
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // A timeout is expected to give 100, the same code as a closed connection, with "no reply"
        // in the error text.
        EXPECT_EQ(result, 100);
        EXPECT_GE(elapsed, 300ms);
        // The limit set, not the default of minutes (the margin is for a
        // loaded machine, not a speed to meet).
        EXPECT_LT(elapsed, 60s);
        EXPECT_NE(client.smtp.GetLastErrorText().find("no reply"), std::string::npos) << client.smtp.GetLastErrorText();
        // Join comes last: a SILENT script waits until the client closes its end.
        server.Join();
    }
}

TEST(SmtpDialogue, ServerThatStopsReadingTheDataTimesOut)
{
    std::promise<void> gaveUp;
    // The future is shared because std::function needs a copyable callable and a std::future
    // cannot be copied.
    FakeSmtpServer server([done = gaveUp.get_future().share()](FakeSmtpServer& s) {
        s.Send("220 fake.test\r\n");
        for (const char* reply : { "250 hi\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n" }) {
            s.ReadLine();
            s.Send(reply);
        }
        // Take nothing more until the client has given up.
        done.wait_for(60s);
    });
    Client client(server.Port());
    CSMTPOptions options;
    // Only the per-block data limit is shortened, as the server answers every command promptly.
    options.dataBlockTimeout = 300ms;
    client.smtp.SetOptions(options);
    // More than the socket buffers of both ends hold.
    const std::vector<std::uint8_t> data = Bytes(32 * 1024 * 1024);
    const MailAttachment attachment { data, "big.bin", "application/octet-stream" };
    const auto start = std::chrono::steady_clock::now();
    // A write stalled past dataBlockTimeout is expected to give 100 plus the system's ETIMEDOUT
    // code.
    EXPECT_EQ(client.smtp.Send("you@peer.test", "s", "Body", {}, &attachment), 100 + ETIMEDOUT);
    // The limit set, not the default of minutes (a margin for a loaded
    // machine, not a speed to meet).
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
    // Releases the script's wait so Join returns at once rather than after 60 s.
    gaveUp.set_value();
    server.Join();
}

TEST(SmtpDialogue, LoneDotLineIsStuffedAndTheRestFollows)
{
    FakeSmtpServer server(FakeSmtpServer::Converse());
    Client client(server.Port());
    // Both the lone-dot line and the line starting with a dot get a second dot, and the
    // unterminated last line gains a CRLF before the terminating dot.
    EXPECT_EQ(client.smtp.Send("you@peer.test", "s", "first\r\n.\r\n.second\r\nlast"), 0);
    server.Join();
    const std::string message = MessageData(server.Transcript());
    EXPECT_NE(message.find("\r\n\r\nfirst\r\n..\r\n..second\r\nlast\r\n"), std::string::npos) << message;
}

TEST(SmtpDialogue, UnixLineBreaksGoOutAsCrLf)
{
    FakeSmtpServer server(FakeSmtpServer::Converse());
    Client client(server.Port());
    // ".\n" must end as "..\r\n": line breaks become CRLF before dot-stuffing, as DotStuffed
    // leaves a dot after a bare LF alone.
    EXPECT_EQ(client.smtp.Send("you@peer.test", "s", "one\ntwo\n.\nthree"), 0);
    server.Join();
    const std::string message = MessageData(server.Transcript());
    EXPECT_NE(message.find("\r\n\r\none\r\ntwo\r\n..\r\nthree\r\n"), std::string::npos) << message;
}

TEST(SmtpDialogue, ConnectFailures)
{
    // closedPort comes from a server destroyed at the closing brace, so nothing listens there
    // afterwards.
    int closedPort;
    {
        FakeSmtpServer unused([](FakeSmtpServer&) {});
        closedPort = unused.Port();
        // Let the server give up: connect once and go.
        Client(unused.Port()).smtp.Connect("127.0.0.1", unused.Port());
    }
    struct Case {
        const char* name;
        const char* server;
        int port;
        int expected;
    };
    // Expected codes: 1 when the name cannot be resolved, 2 for a port outside 1 to 65535, 4 when
    // the connection is refused.
    const Case cases[] = {
        { "unknown host", "no-such-host.invalid", 25, 1 },
        { "empty server name", "", 25, 1 },
        { "port zero", "127.0.0.1", 0, 2 },
        { "negative port", "127.0.0.1", -5, 2 },
        { "port beyond 65535", "127.0.0.1", 70000, 2 },
        { "nobody listening", "127.0.0.1", closedPort, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Client client(c.port, c.server);
        // No fake server is involved; each Client aims straight at the row's host and port.
        EXPECT_EQ(client.smtp.Send("you@peer.test", "s", "Body"), c.expected);
        EXPECT_FALSE(client.smtp.GetLastErrorText().empty());
        if (c.expected == 4) {
            // For a refused connection the system error itself is kept as the last code.
            EXPECT_EQ(client.smtp.GetLastCode(), ECONNREFUSED);
        }
    }
}

TEST(SmtpDialogue, NameThatResolvesToSeveralAddressesFindsTheListener)
{
    // "localhost" may name ::1 first; the IPv4 listener must still be
    // found.
    FakeSmtpServer server(FakeSmtpServer::Converse());
    Client client(server.Port(), "localhost");
    EXPECT_EQ(client.smtp.Send("you@peer.test", "s", "Body"), 0) << client.smtp.GetLastErrorText();
    server.Join();
    EXPECT_NE(server.Transcript().find("\r\nBody\r\n.\r\n"), std::string::npos);
}

TEST(SmtpDialogue, IPv6Server)
{
    FakeSmtpServer server(FakeSmtpServer::Converse(), true);
    // Port() stays 0 when the server could not listen on ::1.
    if (server.Port() == 0)
        GTEST_SKIP() << "no IPv6 loopback here";
    Client client(server.Port(), "::1");
    EXPECT_EQ(client.smtp.Send("you@peer.test", "s", "Body"), 0) << client.smtp.GetLastErrorText();
    server.Join();
    EXPECT_NE(server.Transcript().find("\r\nBody\r\n.\r\n"), std::string::npos);
}

TEST(SmtpDialogue, LineBreaksInAddressesAreRefusedBeforeConnecting)
{
    const std::pair<std::string, std::string> cases[] = {
        { "you@peer.test\r\nrcpt to: <victim@else.test>", "" },
        { "you@peer.test", "a@peer.test,b@peer.test\r\ndata" },
    };
    for (const auto& [to, cc] : cases) {
        SCOPED_TRACE(to + cc);
        FakeSmtpServer server([](FakeSmtpServer&) {});
        Client client(server.Port());
        // Result 5 and no progress values: the address is refused before any step of the dialogue
        // reports.
        EXPECT_EQ(client.smtp.Send(to, "s", "Body", cc), 5);
        EXPECT_TRUE(client.notify.values.empty());
        // Release the waiting server.
        client.smtp.Connect("127.0.0.1", server.Port());
    }
}

TEST(SmtpDialogue, GreetingNameDefaultsToTheHostName)
{
    FakeSmtpServer server(FakeSmtpServer::Converse());
    Client client(server.Port());
    // An empty greeting name makes the client use the machine's own host name.
    client.smtp.SetGreetingName("");
    EXPECT_EQ(client.smtp.Send("you@peer.test", "s", "Body"), 0);
    server.Join();
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    EXPECT_EQ(server.Transcript().substr(0, server.Transcript().find("\r\n")), std::string("helo ") + host);
}
