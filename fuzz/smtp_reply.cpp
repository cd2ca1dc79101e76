// SPDX-License-Identifier: GPL-3.0-or-later
// Server replies and user text through the mail client's parsers and
// encoders: the reply reader must stop cleanly on any byte stream, and the
// encoders must never let a line break escape into a header or leave a
// quoted-printable line too long.

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mail/CMimeEncoder.h"
#include "mail/CSMTPChannel.h"
#include "mail/CSMTPDataStream.h"

static void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Replies: the bytes arrive on a socket pair and are read until the
    // reader reports the end. Kept below the socket buffer size so the
    // writer never blocks.
    if (size <= 64 * 1024) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0) {
            const bool written = ::write(pair[1], data, size) == static_cast<ssize_t>(size);
            ::close(pair[1]);
            CSMTPChannel channel;
            channel.Attach(pair[0]);
            std::string reply;
            for (std::size_t replies = 0; written && replies <= size + 1; ++replies) {
                const int code = channel.ReadReply(std::chrono::seconds(1), &reply);
                Check(code >= 0 && code < 1000000);
                if (code == 0 && !channel.IsOpen())
                    break;
            }
        }
    }

    const std::string header = CMimeEncoder::HeaderText(text);
    for (char c : header)
        Check(static_cast<unsigned char>(c) < 0x80);
    for (std::size_t i = header.find('\n'); i != std::string::npos; i = header.find('\n', i + 1))
        Check(i > 0 && header[i - 1] == '\r' && i + 1 < header.size() && header[i + 1] == ' ');

    const std::string canonical = CMimeEncoder::CanonicalLineBreaks(text);
    const std::string qp = CMimeEncoder::QuotedPrintable(canonical);
    std::size_t lineLength = 0;
    for (std::size_t i = 0; i < qp.size(); ++i) {
        const auto c = static_cast<unsigned char>(qp[i]);
        Check(c < 0x80);
        if (c == '\r') {
            Check(i + 1 < qp.size() && qp[i + 1] == '\n');
            lineLength = 0;
            ++i;
            continue;
        }
        Check(c != '\n');
        Check(++lineLength <= 76);
    }

    // After stuffing, no line of the canonical text is a lone ".".
    const std::string stuffed = "\r\n" + CSMTPDataStream::DotStuffed(canonical);
    Check(stuffed.find("\r\n.\r\n") == std::string::npos);
    return 0;
}
