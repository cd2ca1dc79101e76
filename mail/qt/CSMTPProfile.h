// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the mail client's connection settings from the "E-Mail" section
// of the profile:
//   "Security"          "none" (default), "starttls" or "tls"; an unknown
//                       text counts as "starttls", never as "none"
//   "SMTPUser"          user name for AUTH; empty for none
//   "CAFile"            extra trusted certificates (PEM), empty for none
//   "TimeoutGreeting"   seconds for connecting and the greeting (300)
//   "TimeoutCommand"    seconds for each command's reply (300)
//   "TimeoutDataStart"  seconds for the reply to "data" (120)
//   "TimeoutDataBlock"  seconds for each block of message data (180)
//   "TimeoutDataEnd"    seconds for the reply to the final "." (600)
// A missing, unreadable or non-positive value gives the default. The
// password is not kept here; the mail settings supply it.

#include "mail/CSMTPOptions.h"

class CProfile;

class CSMTPProfile {
public:
    static CSMTPOptions Load(const CProfile& profile);
};
