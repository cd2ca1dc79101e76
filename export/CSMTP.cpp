/*
 * Sends one mail over SMTP. Send checks the addresses, connects through the channel (TLS from the
 * start when asked) and hands over to RunDialogue. RunDialogue reads the greeting, says helo or
 * EHLO (Greet adds STARTTLS and Authenticate), names the sender and recipients, then streams the
 * headers, the body and an optional base64 attachment through CSMTPDataStream, and ends with the
 * dot line and quit. Command stores the label, reply code and reply text in members. Abort and
 * AbortSend turn these into an error text, close the channel and return ResultDialogue plus the
 * code. Notify reports progress from 0 to 100.
 */
#include "export/CSMTP.h"

#include <unistd.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "export/CMimeEncoder.h"
#include "export/CSMTPChannel.h"
#include "export/CSMTPDataStream.h"
#include "export/CSMTPNotify.h"

namespace {

using std::chrono::milliseconds;

// After the message is accepted the goodbye is a courtesy; a server that
// does not answer "quit" must not hold the program for minutes.
constexpr milliseconds QuitTimeout { 10000 };

// True for any byte below 0x20 or DEL, CR and LF included, so "a@b\r\nrcpt to: x" is caught before
// it could split a command line in two.
bool HasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// The cast to unsigned char keeps isspace defined for 8-bit bytes. An all-blank entry comes back
// empty, and CcAddresses then drops it.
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
    // Trace for "a, ,b,": "a" is kept, " " trims to empty and is dropped, "b" is kept. The prefix
    // after the last comma is then empty and the loop ends, so the reversed result is b, a.
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string address = Trimmed(list.substr(0, comma));
        if (!address.empty())
            out.push_back(std::move(address));
        // Without a comma, substr(0, npos) has already taken the rest of the list.
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// A value for a quoted header parameter: control characters dropped, the
// characters that would end the quotes replaced, 8-bit text encoded.
std::string QuotedParameter(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            continue;
        // A quote becomes an apostrophe and a backslash an underscore, so a\"b turns into a_'b
        // before HeaderText encodes any 8-bit bytes.
        out += c == '"' ? '\'' : c == '\\' ? '_' : c;
    }
    return CMimeEncoder::HeaderText(out);
}

// Keeps bytes from 0x20 up, except DEL. Unlike QuotedParameter it neither replaces nor encodes
// anything; it only stops the content type from starting a new header line.
std::string WithoutControlCharacters(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F)
            out += c;
    }
    return out;
}

// The first line of a reply, for error texts.
std::string FirstLine(const std::string& text)
{
    // With no newline, find returns npos and the whole text is kept; a carriage return before the
    // newline stays in the result.
    return text.substr(0, text.find('\n'));
}

// The mechanisms named by the AUTH line of an EHLO reply, upper case and
// padded with blanks (" PLAIN LOGIN ") for whole-word searches.
std::string AuthMechanisms(const std::string& ehloReply)
{
    std::size_t start = 0;
    while (start < ehloReply.size()) {
        std::size_t end = ehloReply.find('\n', start);
        if (end == std::string::npos)
            end = ehloReply.size();
        std::string line = ehloReply.substr(start, end - start);
        for (char& c : line)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Accepts both "250-AUTH PLAIN LOGIN" and the "250-AUTH=LOGIN" form. A line must have
        // something after column 8, and no AUTH line gives an empty string.
        if (line.size() > 9 && line.compare(4, 4, "AUTH") == 0 && (line[8] == ' ' || line[8] == '='))
            return " " + line.substr(9) + " ";
        start = end + 1;
    }
    return {};
}

} // namespace

CSMTP::CSMTP()
    : m_channel(std::make_unique<CSMTPChannel>())
{
}

CSMTP::~CSMTP() = default;

// OPENSSL_init_ssl returns 1 on success. On failure only the error text is set.
bool CSMTP::Startup()
{
    // Sockets need no start-up here; TLS does.
    if (OPENSSL_init_ssl(0, nullptr) != 1) {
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
    // The channel's result is returned as it is. m_lastCode takes the channel's error only for the
    // two socket-level failures and otherwise keeps its value.
    const int result = m_channel->Connect(host, port, m_options.greetingTimeout);
    if (result != CSMTPChannel::ConnectOk) {
        m_lastErrorText = m_channel->ErrorText();
        if (result == ResultNoSocket || result == ResultConnectFailed)
            m_lastCode = m_channel->Error();
    }
    return result;
}

int CSMTP::Send(const std::string& to, const std::string& subject, std::string_view body, std::string_view ccList,
                const MailAttachment* attachment)
{
    // Cleared so that a failure reports nothing left over from an earlier Send.
    m_lastCode = 0;
    m_lastErrorText.clear();
    m_lastCommand.clear();
    m_lastReply.clear();

    const std::vector<std::string> cc = CcAddresses(ccList);
    // Anything that goes into a command line must stay on that line.
    std::string bad;
    // Later checks overwrite bad, so when several values are bad the last one in the order cc, to,
    // sender, greeting name is the one named.
    for (const std::string& address : cc) {
        if (HasControlCharacter(address))
            bad = "cc address";
    }
    if (HasControlCharacter(to))
        bad = "to address";
    if (HasControlCharacter(m_senderAddress))
        bad = "sender address";
    if (HasControlCharacter(GreetingName()))
        bad = "greeting name";
    if (!bad.empty()) {
        m_lastErrorText = "the " + bad + " contains a line break or control character";
        return ResultBadArgument;
    }

    // Progress: 0 before connecting, 10 once connected, 20 after data is accepted, 30 after the
    // headers, 50 after the body, 50 to 100 for the attachment, 100 at the end.
    Notify(0);
    const int connected = Connect(m_server, m_port);
    if (connected != CSMTPChannel::ConnectOk)
        return connected;
    // Security::Tls starts TLS before the server's greeting is read. A failure leaves m_lastCode
    // at the 0 set above.
    if (m_options.security == CSMTPOptions::Security::Tls
        && !m_channel->StartTls(m_server, m_options.caFile, m_options.greetingTimeout)) {
        m_lastErrorText = m_channel->ErrorText();
        m_channel->Close();
        return ResultConnectFailed;
    }
    Notify(10);
    const int result = RunDialogue(to, subject, body, cc, attachment);
    m_channel->Close();
    return result;
}

int CSMTP::RunDialogue(const std::string& to, const std::string& subject, std::string_view body,
                       const std::vector<std::string>& cc, const MailAttachment* attachment)
{
    // The label makes a missing or wrong greeting read "... to the connection" in Abort's text.
    m_lastCommand = "the connection";
    m_lastCode = m_channel->ReadReply(m_options.greetingTimeout, &m_lastReply);
    if (m_lastCode != 220)
        return Abort(m_lastCode);

    const std::string name = GreetingName();
    // Only Greet calls Authenticate, so with no security the user and password are never sent.
    if (m_options.security == CSMTPOptions::Security::None) {
        const int code = Command("helo", "helo " + name + "\r\n", m_options.commandTimeout);
        if (code != 250)
            return Abort(code);
    } else {
        const int result = Greet(name);
        if (result != 0)
            return result;
    }

    int code = Command("mail from", "mail from: <" + m_senderAddress + ">\r\n", m_options.commandTimeout);
    if (code != 250)
        return Abort(code);
    // 251 ("not local; will forward") accepts the recipient as well.
    code = Command("rcpt to", "rcpt to: <" + to + ">\r\n", m_options.commandTimeout);
    if (code != 250 && code != 251)
        return Abort(code);
    // A rejected cc recipient does not stop the mail to the others. The
    // angle brackets are required: strict servers refuse a bare address,
    // and that refusal would go unnoticed here.
    for (const std::string& address : cc)
        Command("rcpt to", "rcpt to: <" + address + ">\r\n", m_options.commandTimeout);
    // 354 is the server's go-ahead for the message text; any other code aborts.
    code = Command("data", "data\r\n", m_options.dataStartTimeout);
    if (code != 354)
        return Abort(code);
    Notify(20);

    CSMTPDataStream data(*m_channel, m_options.dataBlockTimeout);
    // Line breaks are made canonical before the ASCII and UTF-8 checks and before quoted-printable
    // encoding, so all of them work on the text that is actually sent.
    const std::string text = CMimeEncoder::CanonicalLineBreaks(body);
    const bool asciiBody = CMimeEncoder::IsAscii(text);
    // Text from the program is UTF-8; bytes that are not must be Latin-1.
    const char* charset = CMimeEncoder::IsValidUtf8(text) ? "utf-8" : "iso-8859-1";

    std::string headers;
    headers += "Date: " + CMimeEncoder::DateText(std::time(nullptr)) + "\r\n";
    // The sender's name goes in parentheses after the address, encoded by HeaderText.
    headers += "From: " + m_senderAddress + " (" + CMimeEncoder::HeaderText(m_senderName) + ")\r\n";
    headers += "To: " + to + "\r\n";
    for (const std::string& address : cc)
        headers += "Cc: " + address + "\r\n";
    // Plain ASCII without an attachment gets no MIME headers at all. With an attachment, the
    // body's charset and encoding go into its own part instead.
    if (attachment) {
        headers += "MIME-Version: 1.0\r\n";
        headers += std::string("Content-type: Multipart/Mixed; boundary=") + Boundary + "\r\n";
    } else if (!asciiBody) {
        // 8-bit text without a label would reach the reader garbled.
        headers += "MIME-Version: 1.0\r\n";
        headers += std::string("Content-type: text/plain; charset=\"") + charset + "\"\r\n";
        headers += "Content-transfer-encoding: quoted-printable\r\n";
    }
    headers += "Subject: " + CMimeEncoder::HeaderText(subject) + "\r\n";
    // The empty line ends the header block.
    headers += "\r\n";
    if (!data.Write(headers) || !data.Flush())
        return AbortSend(data.Error());
    Notify(30);

    std::string part;
    if (!attachment) {
        // The final CRLF ends the body's last line, so the dot sent below stands on a line of its
        // own.
        part = (asciiBody ? text : CMimeEncoder::QuotedPrintable(text)) + "\r\n";
    } else {
        part = std::string("--") + Boundary + "\r\n";
        if (asciiBody) {
            part += "Content-type: text/plain; charset=\"us-ascii\"\r\n";
            part += "Content-transfer-encoding: 7bit\r\n";
        } else {
            part += std::string("Content-type: text/plain; charset=\"") + charset + "\"\r\n";
            part += "Content-transfer-encoding: quoted-printable\r\n";
        }
        part += "Content-description: Mail message body\r\n";
        part += "\r\n";
        part += asciiBody ? text : CMimeEncoder::QuotedPrintable(text);
        part += "\r\n";
    }
    if (!data.Write(part) || !data.Flush())
        return AbortSend(data.Error());
    Notify(50);

    if (attachment && !SendAttachment(data, *attachment))
        return AbortSend(data.Error());
    // SendAttachment writes the closing boundary without flushing; this flush sends it.
    if (!data.Flush())
        return AbortSend(data.Error());

    m_lastCommand = "the end of the message";
    // SendAll's result is not checked. A lost connection shows up as ReadReply's code, which is 0
    // when there is no reply.
    m_channel->SendAll(".\r\n", m_options.dataBlockTimeout);
    const int accepted = m_channel->ReadReply(m_options.dataEndTimeout, &m_lastReply);
    // Command("quit") overwrites m_lastCode and m_lastReply, so the acceptance reply is saved here
    // and restored afterwards. The outcome of quit never changes the result.
    const std::string acceptedReply = m_lastReply;
    Command("quit", "quit\r\n", std::min(m_options.commandTimeout, QuitTimeout));
    Notify(100);
    m_lastCode = accepted;
    m_lastReply = acceptedReply;
    if (accepted == 250)
        return ResultSent;
    // Set again because the quit command replaced the label.
    m_lastCommand = "the end of the message";
    // A 554 refusal returns ResultDialogue + 554; 0 means no reply arrived, and the text then
    // comes from the channel.
    m_lastErrorText = accepted == 0 ? m_channel->ErrorText()
                                    : "the server answered \"" + FirstLine(acceptedReply) + "\" to the message";
    return ResultDialogue + accepted;
}

int CSMTP::Greet(const std::string& greetingName)
{
    std::string reply;
    // The EHLO reply is kept for Authenticate. With STARTTLS, the second EHLO replaces it, so the
    // mechanisms come from the reply received over TLS.
    int code = Command("EHLO", "EHLO " + greetingName + "\r\n", m_options.commandTimeout, &reply);
    if (code != 250)
        return Abort(code);
    if (m_options.security == CSMTPOptions::Security::StartTls) {
        code = Command("STARTTLS", "STARTTLS\r\n", m_options.commandTimeout);
        if (code != 220)
            return Abort(code);
        // Anything the server sent after its 220 was not protected by TLS.
        m_channel->DiscardPending();
        // A failed handshake returns ResultDialogue with code 0. Unlike Abort, it closes the
        // channel without sending quit.
        if (!m_channel->StartTls(m_server, m_options.caFile, m_options.commandTimeout)) {
            m_lastCode = 0;
            m_lastErrorText = m_channel->ErrorText();
            m_channel->Close();
            return ResultDialogue;
        }
        // The server forgets everything it said before TLS (RFC 3207).
        code = Command("EHLO", "EHLO " + greetingName + "\r\n", m_options.commandTimeout, &reply);
        if (code != 250)
            return Abort(code);
    }
    if (!m_options.user.empty())
        return Authenticate(reply);
    return 0;
}

int CSMTP::Authenticate(const std::string& ehloReply)
{
    const std::string mechanisms = AuthMechanisms(ehloReply);
    // PLAIN is used unless the server lists LOGIN and not PLAIN. An empty mechanism list, from a
    // server that sent no AUTH line, therefore tries PLAIN.
    const bool login = mechanisms.find(" PLAIN ") == std::string::npos && mechanisms.find(" LOGIN ") != std::string::npos;
    if (!login) {
        // The PLAIN token is an empty authorisation identity, a NUL, the user, a NUL and the
        // password, base64 encoded.
        std::string token;
        token += '\0';
        token += m_options.user;
        token += '\0';
        token += m_options.password;
        const int code = Command("AUTH PLAIN", "AUTH PLAIN " + CMimeEncoder::Base64(token) + "\r\n",
                                 m_options.commandTimeout);
        return code == 235 ? 0 : Abort(code);
    }
    // LOGIN needs a 334 prompt before the user name and another before the password; 235 means
    // accepted.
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

// SendAll's result is ignored, so a failed send surfaces only through the reply code. Label, code
// and reply are left in members for Abort to use.
int CSMTP::Command(const std::string& label, const std::string& line, milliseconds timeout, std::string* replyText)
{
    m_lastCommand = label;
    m_channel->SendAll(line, timeout);
    m_lastCode = m_channel->ReadReply(timeout, &m_lastReply);
    if (replyText)
        *replyText = m_lastReply;
    return m_lastCode;
}

// Builds the error text from the stored label and the first line of the reply. It then sends quit
// without waiting for an answer, with the wait capped at QuitTimeout, and closes. A 550 to rcpt to
// yields ResultDialogue + 550.
int CSMTP::Abort(int code)
{
    m_lastCode = code;
    if (code == 0)
        m_lastErrorText = "no reply to " + m_lastCommand + ": " + m_channel->ErrorText();
    else
        m_lastErrorText = "the server answered \"" + FirstLine(m_lastReply) + "\" to " + m_lastCommand;
    if (m_channel->IsOpen())
        m_channel->SendAll("quit\r\n", std::min(m_options.commandTimeout, QuitTimeout));
    m_channel->Close();
    return ResultDialogue + code;
}

// Like Abort, but the code is the data stream's error rather than an SMTP reply.
int CSMTP::AbortSend(int error)
{
    m_lastCode = error;
    m_lastErrorText = "sending the message failed: " + m_channel->ErrorText();
    if (m_channel->IsOpen())
        m_channel->SendAll("quit\r\n", std::min(m_options.commandTimeout, QuitTimeout));
    m_channel->Close();
    return ResultDialogue + error;
}

bool CSMTP::SendAttachment(CSMTPDataStream& data, const MailAttachment& attachment)
{
    // Sanitised once; the same value goes into both name= and filename=.
    const std::string fileName = QuotedParameter(attachment.fileName);
    std::string head = std::string("\r\n--") + Boundary + "\r\n";
    head += "Content-type: " + WithoutControlCharacters(attachment.contentType) + "; name=\"" + fileName + "\"\r\n";
    head += "Content-transfer-encoding: BASE64\r\n";
    head += "Content-Disposition: attachment; filename=\"" + fileName + "\"\r\n";
    head += "\r\n";
    if (!data.Write(head))
        return false;

    const std::span<const std::uint8_t> bytes = attachment.data;
    const std::uint64_t length = bytes.size();
    // Each line encodes Base64LineBytes input bytes; only the last line may be shorter.
    for (std::size_t offset = 0; offset < bytes.size(); offset += CMimeEncoder::Base64LineBytes) {
        const std::size_t n = std::min(CMimeEncoder::Base64LineBytes, bytes.size() - offset);
        if (!data.Write(CMimeEncoder::Base64(bytes.subspan(offset, n)) + "\r\n"))
            return false;
        // Progress is reported only after full lines. p can skip multiples of five, and
        // consecutive lines with the same p notify again.
        if (n == CMimeEncoder::Base64LineBytes) {
            // The groups encoded before this line's last one, scaled so the
            // whole attachment spans 50 to 100.
            const std::uint64_t groupsBefore = offset / 3 + CMimeEncoder::Base64LineBytes / 3 - 1;
            // The attachment holds length/3 groups, so p runs from 0 to 50. In a 3000-byte
            // attachment, groupsBefore 99 gives p 4 and no report, while 100 gives p 5 and
            // Notify(55).
            const std::uint64_t p = 150 * groupsBefore / length;
            if (p % 5 == 0) {
                if (!data.Flush())
                    return false;
                Notify(50 + static_cast<int>(p));
            }
        }
    }
    // The boundary with a trailing "--" closes the multipart body.
    return data.Write(std::string("\r\n--") + Boundary + "--\r\n");
}

void CSMTP::Notify(int percent)
{
    // Without a notify window, progress is silently dropped.
    if (m_notify)
        m_notify->OnSMTPProgress(percent);
}

std::string CSMTP::GreetingName() const
{
    if (!m_greetingName.empty())
        return m_greetingName;
    // The zeroed buffer and the length one short keep the name NUL-terminated even when
    // gethostname truncates it. An empty name or a failure falls back to "localhost".
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
        return "localhost";
    return host;
}
