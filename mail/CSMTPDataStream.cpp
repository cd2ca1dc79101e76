// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/CSMTPDataStream.h"

#include <cerrno>

namespace {

// Blocks of this size keep system calls (and TLS records) few without
// delaying progress reports noticeably.
constexpr std::size_t BlockBytes = 16 * 1024;

// Appends data to out with a "." doubled at every line start; atLineStart
// and afterCr carry the line state across calls.
void AppendStuffed(std::string& out, std::string_view data, bool& atLineStart, bool& afterCr)
{
    for (const char c : data) {
        if (atLineStart && c == '.')
            out += '.';
        out += c;
        atLineStart = afterCr && c == '\n';
        afterCr = c == '\r';
    }
}

} // namespace

CSMTPDataStream::CSMTPDataStream(CSMTPChannel& channel, CSMTPChannel::Timeout blockTimeout)
    : m_channel(channel)
    , m_blockTimeout(blockTimeout)
{
}

bool CSMTPDataStream::Write(std::string_view data)
{
    if (m_error != 0)
        return false;
    AppendStuffed(m_block, data, m_atLineStart, m_afterCr);
    if (m_block.size() >= BlockBytes)
        return Flush();
    return true;
}

bool CSMTPDataStream::Flush()
{
    if (m_error != 0)
        return false;
    if (m_block.empty())
        return true;
    const bool sent = m_channel.SendAll(m_block, m_blockTimeout);
    m_block.clear();
    if (!sent) {
        m_error = m_channel.Error() != 0 ? m_channel.Error() : EPIPE;
        return false;
    }
    return true;
}

std::string CSMTPDataStream::DotStuffed(std::string_view data)
{
    std::string out;
    bool atLineStart = true;
    bool afterCr = false;
    AppendStuffed(out, data, atLineStart, afterCr);
    return out;
}
