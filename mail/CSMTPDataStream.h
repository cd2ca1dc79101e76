// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message data between "data" and the final ".": collects the bytes
// into blocks for the channel and doubles a "." that begins a line
// (RFC 5321 4.5.2), so a body line that is just "." cannot end the message
// early; the receiver removes the extra dot again.

#include <string>
#include <string_view>

#include "mail/CSMTPChannel.h"

class CSMTPDataStream {
public:
    CSMTPDataStream(CSMTPChannel& channel, CSMTPChannel::Timeout blockTimeout);

    // Queues data; sends a block when enough has gathered. False once any
    // send failed (Error() is the errno); later writes are ignored.
    bool Write(std::string_view data);
    // Sends whatever is queued.
    bool Flush();
    // True when the data written so far ends with CRLF (or nothing was
    // written), so the final "." starts a line of its own.
    bool AtLineStart() const { return m_atLineStart; }
    int Error() const { return m_error; }

    // The stuffed form of a whole text, for callers that need it at once.
    static std::string DotStuffed(std::string_view data);

private:
    CSMTPChannel& m_channel;
    CSMTPChannel::Timeout m_blockTimeout;
    std::string m_block;
    bool m_atLineStart = true;
    bool m_afterCr = false;
    int m_error = 0;
};
