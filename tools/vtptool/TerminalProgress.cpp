// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/vtptool/TerminalProgress.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

#include "tools/vtptool/CommandHelp.h"

// Whether the bar is shown is decided once, here; no later call changes it.
TerminalProgress::TerminalProgress(std::string label, bool quiet)
    : m_label(std::move(label))
    , m_visible(!quiet && ::isatty(STDERR_FILENO))
{
}

TerminalProgress::~TerminalProgress()
{
    // The line is wiped only when a bar was drawn (m_shown starts at -1): a carriage return, then
    // erase to the end of the line.
    if (m_visible && m_shown >= 0) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

void TerminalProgress::SetRange(int low, int high)
{
    // A new range puts the position back at its start but draws nothing until SetPos.
    m_low = low;
    m_high = high;
    m_pos = low;
}

void TerminalProgress::SetPos(int pos)
{
    m_pos = pos;
    Draw();
}

std::string TerminalProgress::Line(const std::string& label, int percent, int width)
{
    percent = std::clamp(percent, 0, 100);
    const std::string tail = " " + std::to_string(percent) + "%";
    std::string head = label + " ";
    // The bar keeps at least ten cells; a long label gives way.
    const int room = width - 1 - int(tail.size()) - 2;
    if (int(head.size()) > room - 10)
        head = head.substr(0, size_t(std::max(0, room - 10)));
    const int cells = std::max(0, room - int(head.size()));
    const int filled = cells * percent / 100;
    return head + "[" + std::string(size_t(filled), '#') + std::string(size_t(cells - filled), ' ') + "]" + tail;
}

void TerminalProgress::Draw()
{
    if (!m_visible)
        return;
    const int span = m_high - m_low;
    // The product is widened to avoid overflow on large ranges; an empty or reversed range shows
    // 0%.
    const int percent = span > 0 ? int((long long)(m_pos - m_low) * 100 / span) : 0;
    // Redrawing only when the percentage changes keeps the output to at most 101 writes.
    if (percent == m_shown)
        return;
    m_shown = percent;
    std::fprintf(stderr, "\r%s", Line(m_label, percent, HelpWidth(stderr)).c_str());
    std::fflush(stderr);
}
