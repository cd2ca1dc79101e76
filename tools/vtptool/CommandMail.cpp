// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool mail: sends one message through the program's own mail client,
// so that mail can be scripted and tested from the shell.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "mail/CSMTP.h"
#include "mail/qt/CSMTPProfile.h"
#include "platform/CProfile.h"
#include "base/CFileFailure.h"
#include "base/CInputFile.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"

namespace {

// A whole input file of at most limit bytes; 0, or the result after
// saying what failed.
int ReadWholeFile(const std::string& path, size_t limit, const char* what, std::string& text)
{
    // The recorded file failure is cleared before the read; a nonzero CInputFile result goes to
    // Diagnostics::Fail with what, and its answer becomes the command's exit status.
    CFileFailure::Clear();
    if (const int result = CInputFile::Read(path, limit, text))
        return Diagnostics::Fail("mail", what, result);
    return 0;
}

// "host", "host:port", "[v6 address]:port" or a bare IPv6 address.
bool SplitServer(const std::string& text, std::string& host, int& port)
{
    // Worked examples: "[::1]:2525" gives host "::1" and port 2525; "[::1]" keeps the caller's
    // port; "host:587" gives port 587.
    std::string portText;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos)
            return false;
        host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            // After the closing bracket only ":port" may follow, so "[::1]x" is refused.
            if (text[close + 1] != ':')
                return false;
            portText = text.substr(close + 2);
        }
    } else if (text.find(':') != text.rfind(':')) {
        host = text;  // an IPv6 address without a port
    } else {
        const std::size_t colon = text.find(':');
        host = text.substr(0, colon);
        if (colon != std::string::npos)
            portText = text.substr(colon + 1);
    }
    // "host" or "host:" leaves port as the caller set it, and an empty host is refused.
    if (portText.empty())
        return !host.empty();
    char* end = nullptr;
    const long value = std::strtol(portText.c_str(), &end, 10);
    // *end refuses trailing text such as "25a".
    if (*end != '\0' || value < -1000000 || value > 1000000)
        return false;
    port = static_cast<int>(value);
    return !host.empty();
}

std::string ContentTypeFor(const std::string& path)
{
    // The extension is the text after the last dot, lowercased, so "face.JPG" gives image/jpeg;
    // with no dot there is no extension and the generic type is used.
    const std::size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "jpg" || extension == "jpeg")
        return "image/jpeg";
    if (extension == "wrl" || extension == "wrz")
        return "model/vrml";
    return "application/octet-stream";
}

std::string BaseName(const std::string& path)
{
    // Only '/' separates directories here.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int RunMail(const CommandArgs& args)
{
    CommandLine line("mail");
    if (!line.Parse(args, 0, 0))
        return kUsageExit;
    // Each Text call reads the last use of its option, and an absent option leaves its string
    // empty, which the check below relies on.
    std::string server, from, fromName, to, cc, subject, bodyFile, attachFile, attachType, user, passwordFile, caFile,
        helo;
    line.Text("--server", server);
    line.Text("--from", from);
    line.Text("--name", fromName);
    line.Text("--to", to);
    line.Text("--cc", cc);
    line.Text("--subject", subject);
    line.Text("--body-file", bodyFile);
    line.Text("--attach", attachFile);
    line.Text("--type", attachType);
    line.Text("--user", user);
    line.Text("--password-file", passwordFile);
    line.Text("--ca-file", caFile);
    line.Text("--helo", helo);
    if (server.empty() || from.empty() || to.empty() || bodyFile.empty())
        return line.Usage("--server, --from, --to and --body-file are needed");
    std::optional<std::string> security;
    // The last use's first value; Parse has already made sure the use holds as many values as the
    // help declares.
    if (line.Has("--security"))
        security = line.Values("--security")[0];

    std::string host;
    CSMTPOptions options = CSMTPProfile::Load(CProfile());
    // The default port follows the profile's security, 465 for TLS and 25 otherwise, and is worked
    // out again when --security changes the mode; both happen before SplitServer, so an explicit
    // ":port" overrides them.
    int port = options.security == CSMTPOptions::Security::Tls ? 465 : 25;
    if (security) {
        const auto parsed = CSMTPOptions::ParseSecurity(*security);
        if (!parsed)
            return line.Usage("--security takes none, starttls or tls, not '" + *security + "'");
        options.security = *parsed;
        port = options.security == CSMTPOptions::Security::Tls ? 465 : 25;
    }
    if (!SplitServer(server, host, port))
        return line.Usage("--server takes HOST or HOST:PORT, not '" + server + "'");
    if (!user.empty())
        options.user = user;
    if (!caFile.empty())
        options.caFile = caFile;
    if (!passwordFile.empty()) {
        std::string password;
        if (const int result = ReadWholeFile(passwordFile, CInputFile::kTextLimit, "reading the password failed", password))
            return result;
        // The first line, without its line break.
        options.password = password.substr(0, password.find_first_of("\r\n"));
    }
    std::string bodyText;
    if (const int result = ReadWholeFile(bodyFile, CInputFile::kTextLimit, "reading the message body failed", bodyText))
        return result;
    const std::optional<std::string> body = bodyText;
    std::optional<std::string> attachmentData;
    if (!attachFile.empty()) {
        std::string data;
        if (const int result = ReadWholeFile(attachFile, CInputFile::kAttachmentLimit, "reading the attachment failed", data))
            return result;
        attachmentData = std::move(data);
    }

    CSMTP smtp;
    if (!smtp.Startup()) {
        std::fprintf(stderr, "vtptool mail: %s\n", smtp.GetLastErrorText().c_str());
        // A mail client that cannot start ends the command with status 3 before any file is read
        // into a message.
        return 3;
    }
    smtp.SetServer(host);
    smtp.SetPort(port);
    smtp.SetSender(from, fromName.empty() ? from : fromName);
    smtp.SetGreetingName(helo);
    smtp.SetOptions(options);
    MailAttachment attachment;
    if (attachmentData) {
        // The span points into attachmentData's buffer, which stays alive and unchanged until Send
        // returns.
        attachment.data = std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(attachmentData->data()), attachmentData->size());
        attachment.fileName = BaseName(attachFile);
        attachment.contentType = attachType.empty() ? ContentTypeFor(attachFile) : attachType;
    }
    // A null attachment pointer sends the message with no attachment.
    const int result = smtp.Send(to, subject, *body, cc, attachmentData ? &attachment : nullptr);
    // Success is reported on stderr, so standard output stays empty.
    if (result == CSMTP::ResultSent)
        std::fprintf(stderr, "vtptool mail: sent\n");
    else
        Diagnostics::Fail("mail", "sending failed", smtp.GetLastErrorText(), result);
    // A result above 125 exits with 100 (Diagnostics::Run); the message
    // above has the whole result.
    return result;
}
