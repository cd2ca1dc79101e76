// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own mail client: connects to an SMTP server, runs one
// dialogue and sends one message (built by CMimeMessage: plain text or MIME
// multipart with one attachment). Synchronous; progress goes to a
// CSMTPNotify.
//
// Until the mail settings set a sender, mail goes out from "Vultora"
// <vultora@localhost>: a name that says where the mail came from and an
// address that no server will take for someone else's.

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mail/CMimeMessage.h"
#include "mail/CSMTPOptions.h"
#include "mail/MailAttachment.h"

class CSMTPChannel;
class CSMTPDataStream;
class CSMTPNotify;

class CSMTP {
public:
    // Results of Send (and Connect, 0 to 4).
    static constexpr int ResultSent = 0;
    static constexpr int ResultUnknownHost = 1;
    static constexpr int ResultBadPort = 2;
    static constexpr int ResultNoSocket = 3;
    static constexpr int ResultConnectFailed = 4;
    // An address, the greeting name or the sender contains a line break
    // or another control character, which would smuggle commands into the
    // dialogue. Nothing is sent.
    static constexpr int ResultBadArgument = 5;
    // 100 + the last reply code, or + the errno when sending data failed;
    // exactly 100 when no reply came (closed, failed or timed out).
    static constexpr int ResultDialogue = 100;

    static constexpr const char* DefaultSenderName = "Vultora";
    static constexpr const char* DefaultSenderAddress = "vultora@localhost";
    static constexpr const char* Boundary = CMimeMessage::Boundary;

    CSMTP();
    ~CSMTP();
    CSMTP(const CSMTP&) = delete;
    CSMTP& operator=(const CSMTP&) = delete;

    // Prepares the socket and TLS libraries; true when the client can work.
    bool Startup();
    void SetSender(const std::string& address, const std::string& fullName);
    void SetServer(const std::string& hostName);
    void SetPort(int port);
    // Name for the greeting command; empty means the local host name.
    void SetGreetingName(const std::string& name);
    // Not owned; null for no progress reports.
    void SetNotifyWindow(CSMTPNotify* notify);
    void SetOptions(const CSMTPOptions& options);

    // Sends one message. ccList: addresses separated by commas, empty for
    // none. body: the text, its line breaks LF or CRLF. attachment: null
    // for none. Returns one of the results above.
    int Send(const std::string& to, const std::string& subject, std::string_view body,
             std::string_view ccList = {}, const MailAttachment* attachment = nullptr);

    // Resolves and connects to host:port (the greeting time limit applies);
    // 0 or results 1 to 4. Send calls it with the configured server.
    int Connect(const std::string& host, int port);

    // The last reply code, or the errno of the last socket failure.
    int GetLastCode() const { return m_lastCode; }
    // One line saying what went wrong last, for logs and the command line.
    const std::string& GetLastErrorText() const { return m_lastErrorText; }

private:
    // The dialogue, one step per server reply; each step gives 0 to go on,
    // else the result of Send (the connection closed).
    int RunDialogue(const CMimeMessage& message, const std::string& to, const std::vector<std::string>& cc);
    int ExpectGreeting();
    int Hello(const std::string& greetingName);
    int Greet(const std::string& greetingName);
    int Authenticate(const std::string& ehloReply);
    int SendMessage(const CMimeMessage& message);
    int EndMessage();
    // One command whose reply must be one of accepted.
    int Step(const std::string& label, const std::string& line, std::chrono::milliseconds timeout,
             std::initializer_list<int> accepted);
    int Command(const std::string& label, const std::string& line, std::chrono::milliseconds timeout,
                std::string* replyText = nullptr);
    int Abort(int code);
    int AbortSend(int error);
    bool SendAttachment(CSMTPDataStream& data, const CMimeMessage& message);
    void Notify(int percent);
    std::string GreetingName() const;

    CSMTPNotify* m_notify = nullptr;
    std::string m_greetingName;
    std::string m_server;
    std::string m_senderName = DefaultSenderName;
    std::string m_senderAddress = DefaultSenderAddress;
    int m_port = 25;
    int m_lastCode = 0;
    std::string m_lastErrorText;
    std::string m_lastCommand;  // for the error text; never holds credentials
    std::string m_lastReply;
    CSMTPOptions m_options;
    std::unique_ptr<CSMTPChannel> m_channel;
};
