// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Receives the progress of a mail being sent: percentages from 0 to 100,
// in rising order. The window that shows the progress implements it.

class CSMTPNotify {
public:
    // The command identifier the window toolkit uses for these
    // notifications.
    static constexpr int CommandId = 12301;

    virtual ~CSMTPNotify() = default;
    virtual void OnSMTPProgress(int percent) = 0;
};
