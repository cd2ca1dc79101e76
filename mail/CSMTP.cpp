// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/CSMTP.h"

#include <unistd.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "mail/CMimeEncoder.h"
#include "mail/CMimeMessage.h"
#include "mail/CSMTPChannel.h"
#include "mail/CSMTPDataStream.h"
#include "mail/CSMTPNotify.h"
#include "mail/CTlsLibrary.h"

namespace {

using std::chrono::milliseconds;

// After the message is accepted the goodbye is a courtesy; a server that
// does not answer "quit" must not hold the program for minutes.
constexpr milliseconds QuitTimeout { 10000 };

// True for any byte below 0x20 (CR, LF, tab, NUL) or for DEL. Bytes from 0x80 up, as in UTF-8
// text, pass.
bool HasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// Strips leading and trailing whitespace as std::isspace classifies it. An all-blank input gives
// an empty string.
std::string Trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

// The cc addresses from the last to the first, the order they go out in;
// blanks around them and empty entries ("a,,b", a trailing comma) dropped.
std::vector<std::string> CcAddresses(std::string_view list)
{
    std::vector<std::string> out;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // With no comma left, substr(0, npos) takes the rest of the list and the break below ends
        // the loop. For example " a, b,,c," yields "a", "b", "c" and stops once the list is empty,
        // so the trailing comma adds nothing.
        std::string address = Trimmed(list.substr(0, comma));
        if (!address.empty())
            out.push_back(std::move(address));
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// The first line of a reply, for error texts.
std::string FirstLine(const std::string& text)
{
    // With no line break, find gives npos and substr keeps the whole text.
    return text.substr(0, text.find('\n'));
}

// The mechanisms named by the AUTH line of an EHLO reply, upper case and
// padded with blanks (" PLAIN LOGIN ") for whole-word searches.
std::string AuthMechanisms(const std::string& ehloReply)
{
    // ReadReply joins reply lines with '\n' after dropping their CR, so each slice is one line
    // such as "250-AUTH PLAIN LOGIN".
    std::size_t start = 0;
    while (start < ehloReply.size()) {
        std::size_t end = ehloReply.find('\n', start);
        if (end == std::string::npos)
            end = ehloReply.size();
        std::string line = ehloReply.substr(start, end - start);
        for (char& c : line)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Index 4 skips the code and its separator ("250-" or "250 "). Index 8 must be a blank or
        // '=', so "250-AUTH=LOGIN" matches and "250-AUTHX" does not. "250-AUTH PLAIN LOGIN" gives
        // " PLAIN LOGIN ".
        if (line.size() > 9 && line.compare(4, 4, "AUTH") == 0 && (line[8] == ' ' || line[8] == '='))
            return " " + line.substr(9) + " ";
        start = end + 1;
    }
    // An empty result means no AUTH line was found; Authenticate then chooses PLAIN.
    return {};
}

} // namespace

CSMTP::CSMTP()
    : m_channel(std::make_unique<CSMTPChannel>())
{
}

CSMTP::~CSMTP() = default;

bool CSMTP::Startup()
{
    // Sockets need no start-up here; TLS does, when its library is there
    // (without it only a TLS connection fails, with the reason).
    if (CTlsLibrary::Load() && OPENSSL_init_ssl(0, nullptr) != 1) {
        m_lastErrorText = "cannot initialise the TLS library";
        return false;
    }
    return true;
}

void CSMTP::SetSender(const std::string& address, const std::string& fullName)
{
    m_senderAddress = address;
    m_senderName = fullName;
}

void CSMTP::SetServer(const std::string& hostName)
{
    m_server = hostName;
}

void CSMTP::SetPort(int port)
{
    m_port = port;
}

void CSMTP::SetGreetingName(const std::string& name)
{
    m_greetingName = name;
}

void CSMTP::SetNotifyWindow(CSMTPNotify* notify)
{
    m_notify = notify;
}

void CSMTP::SetOptions(const CSMTPOptions& options)
{
    m_options = options;
}

int CSMTP::Connect(const std::string& host, int port)
{
    // The greeting time limit also bounds the TCP connect across all resolved addresses.
    const int result = m_channel->Connect(host, port, m_options.greetingTimeout);
    if (result != CSMTPChannel::ConnectOk) {
        m_lastErrorText = m_channel->ErrorText();
        // Only socket and connect failures carry an errno into m_lastCode. For a bad port or an
        // unknown host it keeps the 0 that Send set.
        if (result == ResultNoSocket || result == ResultConnectFailed)
            m_lastCode = m_channel->Error();
    }
    return result;
}

int CSMTP::Send(const std::string& to, const std::string& subject, std::string_view body, std::string_view ccList,
                const MailAttachment* attachment)
{
    // Clears the results of any earlier Send, so GetLastCode and GetLastErrorText describe only
    // this attempt.
    m_lastCode = 0;
    m_lastErrorText.clear();
    m_lastCommand.clear();
    m_lastReply.clear();

    const std::vector<std::string> cc = CcAddresses(ccList);
    // Anything that goes into a command line must stay on that line.
    std::string bad;
    // Every check runs. When several fields are bad, the last one checked names the error, in the
    // order greeting name, then sender, then to, then cc.
    for (const std::string& address : cc) {
        if (HasControlCharacter(address))
            bad = "cc address";
    }
    if (HasControlCharacter(to))
        bad = "to address";
    if (HasControlCharacter(m_senderAddress))
        bad = "sender address";
    // GreetingName may fall back to gethostname, so even the local host name is checked.
    if (HasControlCharacter(GreetingName()))
        bad = "greeting name";
    if (!bad.empty()) {
        m_lastErrorText = "the " + bad + " contains a line break or control character";
        return ResultBadArgument;
    }

    // Progress goes 0 before connecting, 10 once connected, 20 to 50 while headers and text go
    // out, 50 to 100 across the attachment, and 100 after the end of the message.
    Notify(0);
    const int connected = Connect(m_server, m_port);
    if (connected != CSMTPChannel::ConnectOk)
        return connected;
    // With Security::Tls the TLS handshake runs right after the TCP connect, before the server's
    // 220 greeting is read. Security::StartTls upgrades later, inside Greet.
    if (m_options.security == CSMTPOptions::Security::Tls
        && !m_channel->StartTls(m_server, m_options.caFile, m_options.greetingTimeout)) {
        m_lastErrorText = m_channel->ErrorText();
        m_channel->Close();
        return ResultConnectFailed;
    }
    Notify(10);
    const CMimeMessage message({ m_senderAddress, m_senderName }, to, cc, subject, body, attachment);
    // Failing steps close the channel themselves. The Close here covers the success path; a second
    // Close finds no socket and only clears state.
    const int result = RunDialogue(message, to, cc);
    m_channel->Close();
    return result;
}

int CSMTP::RunDialogue(const CMimeMessage& message, const std::string& to, const std::vector<std::string>& cc)
{
    // Each step runs only while result is 0, so the first bad reply stops the chain, after Abort
    // has already sent quit and closed.
    int result = ExpectGreeting();
    if (result == 0)
        result = Hello(GreetingName());
    if (result == 0)
        result = Step("mail from", "mail from: <" + m_senderAddress + ">\r\n", m_options.commandTimeout, { 250 });
    // 251 ("not local; will forward") accepts the recipient as well.
    if (result == 0)
        result = Step("rcpt to", "rcpt to: <" + to + ">\r\n", m_options.commandTimeout, { 250, 251 });
    // A rejected cc recipient does not stop the mail to the others. The
    // angle brackets are required: strict servers refuse a bare address,
    // and that refusal would go unnoticed here.
    if (result == 0) {
        // Command, unlike Step, checks no reply code, so a rejected cc address only updates
        // m_lastCode and m_lastReply before "data" overwrites them. If the connection drops here,
        // "data" gets reply 0 and aborts.
        for (const std::string& address : cc)
            Command("rcpt to", "rcpt to: <" + address + ">\r\n", m_options.commandTimeout);
        result = Step("data", "data\r\n", m_options.dataStartTimeout, { 354 });
    }
    if (result == 0) {
        Notify(20);
        result = SendMessage(message);
    }
    // EndMessage runs only once the whole body has gone out, since it sends the terminating dot
    // line.
    return result == 0 ? EndMessage() : result;
}

int CSMTP::ExpectGreeting()
{
    m_lastCommand = "the connection";
    // ReadReply returns 0 when nothing arrived in time or the connection closed; Abort turns that
    // into the "no reply" text.
    m_lastCode = m_channel->ReadReply(m_options.greetingTimeout, &m_lastReply);
    return m_lastCode == 220 ? 0 : Abort(m_lastCode);
}

int CSMTP::Hello(const std::string& name)
{
    // Only the EHLO path through Greet handles STARTTLS and AUTH. With Security::None no login
    // takes place even when a user is set.
    if (m_options.security == CSMTPOptions::Security::None)
        return Step("helo", "helo " + name + "\r\n", m_options.commandTimeout, { 250 });
    return Greet(name);
}

int CSMTP::SendMessage(const CMimeMessage& message)
{
    CSMTPDataStream data(*m_channel, m_options.dataBlockTimeout);
    // Flushing after the headers and after the text makes each progress report follow data already
    // handed to the channel.
    if (!data.Write(message.Headers(std::time(nullptr))) || !data.Flush())
        return AbortSend(data.Error());
    Notify(30);
    if (!data.Write(message.TextPart()) || !data.Flush())
        return AbortSend(data.Error());
    Notify(50);
    if (message.HasAttachment() && !SendAttachment(data, message))
        return AbortSend(data.Error());
    // Pushes out what the stream still buffers, such as the closing part, before EndMessage sends
    // the dot line.
    if (!data.Flush())
        return AbortSend(data.Error());
    return 0;
}

int CSMTP::EndMessage()
{
    m_lastCommand = "the end of the message";
    // The send result is not checked. A failed send leaves the channel broken, so ReadReply then
    // returns 0.
    m_channel->SendAll(".\r\n", m_options.dataBlockTimeout);
    const int accepted = m_channel->ReadReply(m_options.dataEndTimeout, &m_lastReply);
    // The quit below goes through Command, which overwrites the last code, reply and command. The
    // message's own reply is saved here and restored afterwards, so GetLastCode reports it rather
    // than the answer to quit.
    const std::string acceptedReply = m_lastReply;
    Command("quit", "quit\r\n", std::min(m_options.commandTimeout, QuitTimeout));
    Notify(100);
    m_lastCode = accepted;
    m_lastReply = acceptedReply;
    if (accepted == 250)
        return ResultSent;
    m_lastCommand = "the end of the message";
    m_lastErrorText = accepted == 0 ? m_channel->ErrorText()
                                    : "the server answered \"" + FirstLine(acceptedReply) + "\" to the message";
    // A 554 rejection, for example, returns 654, and no reply at all returns exactly 100.
    return ResultDialogue + accepted;
}

int CSMTP::Greet(const std::string& greetingName)
{
    std::string reply;
    // The reply is kept so that Authenticate can search its extension lines for mechanisms.
    int code = Command("EHLO", "EHLO " + greetingName + "\r\n", m_options.commandTimeout, &reply);
    if (code != 250)
        return Abort(code);
    if (m_options.security == CSMTPOptions::Security::StartTls) {
        code = Command("STARTTLS", "STARTTLS\r\n", m_options.commandTimeout);
        if (code != 220)
            return Abort(code);
        // Anything the server sent after its 220 was not protected by TLS.
        m_channel->DiscardPending();
        // This handshake is bounded by the command time limit, not the greeting limit used for TLS
        // in Send. On failure the result is exactly ResultDialogue with m_lastCode 0, and no quit
        // is sent.
        if (!m_channel->StartTls(m_server, m_options.caFile, m_options.commandTimeout)) {
            m_lastCode = 0;
            m_lastErrorText = m_channel->ErrorText();
            m_channel->Close();
            return ResultDialogue;
        }
        // The server forgets everything it said before TLS (RFC 3207).
        code = Command("EHLO", "EHLO " + greetingName + "\r\n", m_options.commandTimeout, &reply);
        // The second EHLO replaces reply, so authentication picks from the mechanisms listed over
        // TLS.
        if (code != 250)
            return Abort(code);
    }
    // Authentication runs only when a user name is configured, using the reply of the last EHLO.
    if (!m_options.user.empty())
        return Authenticate(reply);
    return 0;
}

int CSMTP::Authenticate(const std::string& ehloReply)
{
    const std::string mechanisms = AuthMechanisms(ehloReply);
    // PLAIN is the default; LOGIN is used only when the server lists LOGIN and not PLAIN. An empty
    // list therefore still tries PLAIN.
    const bool login = mechanisms.find(" PLAIN ") == std::string::npos && mechanisms.find(" LOGIN ") != std::string::npos;
    if (!login) {
        std::string token;
        // The token is an empty authorization identity, NUL, user, NUL, password, sent Base64
        // encoded on one line. Each NUL is appended as a char because a string literal would end
        // at it.
        token += '\0';
        token += m_options.user;
        token += '\0';
        token += m_options.password;
        // Only the label goes into m_lastCommand, so error texts never carry the encoded password.
        const int code = Command("AUTH PLAIN", "AUTH PLAIN " + CMimeEncoder::Base64(token) + "\r\n",
                                 m_options.commandTimeout);
        return code == 235 ? 0 : Abort(code);
    }
    // LOGIN takes three round trips: each 334 challenge is answered with the Base64 user name,
    // then the Base64 password, and 235 means accepted.
    int code = Command("AUTH LOGIN", "AUTH LOGIN\r\n", m_options.commandTimeout);
    if (code != 334)
        return Abort(code);
    code = Command("AUTH LOGIN (user name)", CMimeEncoder::Base64(m_options.user) + "\r\n", m_options.commandTimeout);
    if (code != 334)
        return Abort(code);
    code = Command("AUTH LOGIN (password)", CMimeEncoder::Base64(m_options.password) + "\r\n",
                   m_options.commandTimeout);
    return code == 235 ? 0 : Abort(code);
}

int CSMTP::Command(const std::string& label, const std::string& line, milliseconds timeout, std::string* replyText)
{
    m_lastCommand = label;
    // The send result is not checked. A failed send marks the channel broken, so ReadReply returns
    // 0 and callers report "no reply".
    m_channel->SendAll(line, timeout);
    m_lastCode = m_channel->ReadReply(timeout, &m_lastReply);
    // replyText lets a caller keep a reply that later commands will overwrite in m_lastReply.
    if (replyText)
        *replyText = m_lastReply;
    return m_lastCode;
}

int CSMTP::Step(const std::string& label, const std::string& line, milliseconds timeout,
                std::initializer_list<int> accepted)
{
    const int code = Command(label, line, timeout);
    // With accepted {250, 251}, a reply of 251 returns 0, while 550 goes to Abort and returns 650.
    return std::find(accepted.begin(), accepted.end(), code) != accepted.end() ? 0 : Abort(code);
}

int CSMTP::Abort(int code)
{
    m_lastCode = code;
    // Code 0 means no reply arrived, so the channel's error text explains why. Otherwise the first
    // line of the server's reply is quoted.
    if (code == 0)
        m_lastErrorText = "no reply to " + m_lastCommand + ": " + m_channel->ErrorText();
    else
        m_lastErrorText = "the server answered \"" + FirstLine(m_lastReply) + "\" to " + m_lastCommand;
    // After a read time-out the channel stays open, so the server is still told quit. The reply to
    // quit is not awaited.
    if (m_channel->IsOpen())
        m_channel->SendAll("quit\r\n", std::min(m_options.commandTimeout, QuitTimeout));
    m_channel->Close();
    return ResultDialogue + code;
}

int CSMTP::AbortSend(int error)
{
    m_lastCode = error;
    // error comes from the data stream, while the wording comes from the channel's last failure.
    m_lastErrorText = "sending the message failed: " + m_channel->ErrorText();
    if (m_channel->IsOpen())
        m_channel->SendAll("quit\r\n", std::min(m_options.commandTimeout, QuitTimeout));
    m_channel->Close();
    return ResultDialogue + error;
}

bool CSMTP::SendAttachment(CSMTPDataStream& data, const CMimeMessage& message)
{
    if (!data.Write(message.AttachmentHead()))
        return false;
    const std::uint64_t length = message.AttachmentSize();
    for (std::size_t line = 0; line < message.AttachmentLineCount(); ++line) {
        if (!data.Write(message.AttachmentLine(line)))
            return false;
        const std::size_t offset = line * CMimeEncoder::Base64LineBytes;
        // Only full lines report progress; the last, shorter line is skipped, and EndMessage
        // reports 100.
        if (length - offset >= CMimeEncoder::Base64LineBytes) {
            // The groups encoded before this line's last one, scaled so the
            // whole attachment spans 50 to 100.
            const std::uint64_t groupsBefore = offset / 3 + CMimeEncoder::Base64LineBytes / 3 - 1;
            // length bytes form about length/3 groups, so this is roughly 50 times the encoded
            // share, 0 to 50. For example, groupsBefore 100 in a 3000-byte attachment gives p 5,
            // so the stream is flushed and 55 is reported. Values that are not a multiple of 5 are
            // skipped.
            const std::uint64_t p = 150 * groupsBefore / length;
            if (p % 5 == 0) {
                if (!data.Flush())
                    return false;
                Notify(50 + static_cast<int>(p));
            }
        }
    }
    // The closing part is only buffered here; SendMessage's final Flush sends it.
    return data.Write(message.Closing());
}

void CSMTP::Notify(int percent)
{
    // With no notify target set, the report is skipped.
    if (m_notify)
        m_notify->OnSMTPProgress(percent);
}

std::string CSMTP::GreetingName() const
{
    if (!m_greetingName.empty())
        return m_greetingName;
    // gethostname may leave a truncated name unterminated. The zeroed buffer and the size minus
    // one keep the last byte a NUL.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
        return "localhost";
    return host;
}
