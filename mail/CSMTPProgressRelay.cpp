// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/CSMTPProgressRelay.h"

void CSMTPProgressRelay::OnSMTPProgress(int percent)
{
    // An empty function drops the report instead of throwing std::bad_function_call.
    if (m_show)
        m_show(percent);
}
