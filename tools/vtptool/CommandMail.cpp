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
#include "base/CInputFile.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"

namespace {

// Exit code for a command line that cannot be used (EX_USAGE).

// A whole input file of at most limit bytes; says what failed when it
// cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t limit, const char* what)
{
    std::string text;
    if (const int result = CInputFile::Read(path, limit, text)) {
        Diagnostics::Fail("mail", what, result);
        return std::nullopt;
    }
    return text;
}

// "host", "host:port", "[v6 address]:port" or a bare IPv6 address.
bool SplitServer(const std::string& text, std::string& host, int& port)
{
    std::string portText;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos)
            return false;
        host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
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
    if (portText.empty())
        return !host.empty();
    char* end = nullptr;
    const long value = std::strtol(portText.c_str(), &end, 10);
    if (*end != '\0' || value < -1000000 || value > 1000000)
        return false;
    port = static_cast<int>(value);
    return !host.empty();
}

std::string ContentTypeFor(const std::string& path)
{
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
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Usage(const char* problem)
{
    std::fprintf(stderr, "vtptool mail: %s (see vtptool --help)\n", problem);
    return kUsageExit;
}

} // namespace

int RunMail(const CommandArgs& args)
{
    std::string server, from, fromName, to, cc, subject, bodyFile, attachFile, attachType, user, passwordFile, caFile,
        helo;
    std::optional<std::string> security;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (i + 1 >= args.size())
            return Usage(("missing value after " + option).c_str());
        const std::string& value = args[++i];
        if (option == "--server")
            server = value;
        else if (option == "--from")
            from = value;
        else if (option == "--name")
            fromName = value;
        else if (option == "--to")
            to = value;
        else if (option == "--cc")
            cc = value;
        else if (option == "--subject")
            subject = value;
        else if (option == "--body-file")
            bodyFile = value;
        else if (option == "--attach")
            attachFile = value;
        else if (option == "--type")
            attachType = value;
        else if (option == "--security")
            security = value;
        else if (option == "--user")
            user = value;
        else if (option == "--password-file")
            passwordFile = value;
        else if (option == "--ca-file")
            caFile = value;
        else if (option == "--helo")
            helo = value;
        else
            return Usage(("unknown option " + option).c_str());
    }
    if (server.empty() || from.empty() || to.empty() || bodyFile.empty())
        return Usage("--server, --from, --to and --body-file are needed");

    std::string host;
    CSMTPOptions options = CSMTPProfile::Load(CProfile());
    int port = options.security == CSMTPOptions::Security::Tls ? 465 : 25;
    if (security) {
        const auto parsed = CSMTPOptions::ParseSecurity(*security);
        if (!parsed)
            return Usage("--security must be none, starttls or tls");
        options.security = *parsed;
        port = options.security == CSMTPOptions::Security::Tls ? 465 : 25;
    }
    if (!SplitServer(server, host, port))
        return Usage("--server must be HOST or HOST:PORT");
    if (!user.empty())
        options.user = user;
    if (!caFile.empty())
        options.caFile = caFile;
    if (!passwordFile.empty()) {
        const auto password = ReadWholeFile(passwordFile, CInputFile::kTextLimit, "reading the password failed");
        if (!password)
            return kUsageExit;
        // The first line, without its line break.
        options.password = password->substr(0, password->find_first_of("\r\n"));
    }
    const auto body = ReadWholeFile(bodyFile, CInputFile::kTextLimit, "reading the message body failed");
    if (!body)
        return kUsageExit;
    std::optional<std::string> attachmentData;
    if (!attachFile.empty()) {
        attachmentData = ReadWholeFile(attachFile, CInputFile::kAttachmentLimit, "reading the attachment failed");
        if (!attachmentData)
            return kUsageExit;
    }

    CSMTP smtp;
    if (!smtp.Startup()) {
        std::fprintf(stderr, "vtptool mail: %s\n", smtp.GetLastErrorText().c_str());
        return 3;
    }
    smtp.SetServer(host);
    smtp.SetPort(port);
    smtp.SetSender(from, fromName.empty() ? from : fromName);
    smtp.SetGreetingName(helo);
    smtp.SetOptions(options);
    MailAttachment attachment;
    if (attachmentData) {
        attachment.data = std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(attachmentData->data()), attachmentData->size());
        attachment.fileName = BaseName(attachFile);
        attachment.contentType = attachType.empty() ? ContentTypeFor(attachFile) : attachType;
    }
    const int result = smtp.Send(to, subject, *body, cc, attachmentData ? &attachment : nullptr);
    if (result == CSMTP::ResultSent)
        std::fprintf(stderr, "vtptool mail: sent\n");
    else
        Diagnostics::Fail("mail", "sending failed", smtp.GetLastErrorText(), result);
    // A result above 125 exits with 100 (Diagnostics::Run); the message
    // above has the whole result.
    return result;
}
