// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/mail/ParsedMessage.h"

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "tests/mail/TestMailServer.h"

// Runs the Python parser, which writes one file per field into the scratch directory, then reads
// those files back; when the script exits with a nonzero status the result keeps ok false and
// every field empty.
ParsedMessage ParsedMessage::Parse(const std::string& path)
{
    ParsedMessage m;
    const std::string dir = TestMailServer::ScratchPath("parsed");
    ::mkdir(dir.c_str(), 0700);
    // Paths are wrapped in single quotes so spaces in them survive the shell.
    const std::string command = "/usr/bin/python3 '" + TestMailServer::ScriptPath("parse_message.py") + "' '"
        + path + "' '" + dir + "'";
    if (std::system(command.c_str()) != 0)
        return m;
    m.ok = true;
    std::istringstream headers(TestMailServer::ReadFile(dir + "/headers.txt"));
    for (std::string line; std::getline(headers, line);)
        m.headers.push_back(line);
    m.fromName = TestMailServer::ReadFile(dir + "/from-name.txt");
    m.body = TestMailServer::ReadFile(dir + "/body.bin");
    m.charset = TestMailServer::ReadFile(dir + "/charset.txt");
    m.attachment = TestMailServer::ReadFile(dir + "/attachment.bin");
    m.attachmentName = TestMailServer::ReadFile(dir + "/attachment-name.txt");
    m.attachmentType = TestMailServer::ReadFile(dir + "/attachment-type.txt");
    m.base64Lines = TestMailServer::ReadFile(dir + "/base64-lines.txt");
    // Only one trailing newline is removed, leaving a form like "60 60 4".
    if (!m.base64Lines.empty() && m.base64Lines.back() == '\n')
        m.base64Lines.pop_back();
    m.problems = TestMailServer::ReadFile(dir + "/problems.txt");
    return m;
}

std::string ParsedMessage::Header(const std::string& name) const
{
    // The match is on the exact, case-sensitive name followed by ": ", so "To" does not match a
    // "To-Extra" header.
    const std::string prefix = name + ": ";
    for (const std::string& h : headers) {
        if (h.compare(0, prefix.size(), prefix) == 0)
            return h.substr(prefix.size());
    }
    return {};
}

std::vector<std::string> ParsedMessage::HeaderNames() const
{
    std::vector<std::string> names;
    // A line without a colon yields the whole line, as find returns npos.
    for (const std::string& h : headers)
        names.push_back(h.substr(0, h.find(':')));
    return names;
}
