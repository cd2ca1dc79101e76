// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A progress bar on standard error for long vtptool jobs (video, build,
// export): drawn only when standard error is a terminal and the user did
// not ask for quiet (-q); redrawn when the shown percentage changes, and
// wiped when the job ends so the messages after it start on a clean line.

#include <string>

#include "base/CProgressSink.h"

class TerminalProgress : public CProgressSink {
public:
    // label: a few words before the bar ("writing head.mp4").
    TerminalProgress(std::string label, bool quiet);
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    bool Visible() const { return m_visible; }

    void SetRange(int low, int high) override;
    void SetStep(int step) override { m_step = step; }
    void SetPos(int pos) override;
    void StepIt() override { SetPos(m_pos + m_step); }

    // The bar's line for a percentage in a given width (what is drawn).
    static std::string Line(const std::string& label, int percent, int width);

private:
    void Draw();

    std::string m_label;
    bool m_visible;
    int m_low = 0, m_high = 100, m_step = 1, m_pos = 0;
    int m_shown = -1;
};
