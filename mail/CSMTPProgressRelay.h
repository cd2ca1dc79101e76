// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands the SMTP client's progress to a function: a window shows it without
// being a CSMTPNotify itself.

#include <functional>
#include <utility>

#include "mail/CSMTPNotify.h"

class CSMTPProgressRelay : public CSMTPNotify {
public:
    explicit CSMTPProgressRelay(std::function<void(int percent)> show) : m_show(std::move(show)) {}

    void OnSMTPProgress(int percent) override;

private:
    std::function<void(int)> m_show;
};
