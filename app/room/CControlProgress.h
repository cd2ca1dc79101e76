// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skinned progress control as the progress sink of long work (loading,
// saving, building): positions go to the control, and the screen is
// brought up to date between the steps.

#include <QCoreApplication>

#include "base/CProgressSink.h"
#include "skin/CTProgress.h"

class CControlProgress : public CProgressSink {
public:
    explicit CControlProgress(CTProgress* control)
        : m_control(control)
    {
    }
    void SetRange(int low, int high) override
    {
        if (m_control)
            m_control->SetRange(low, high);
    }
    void SetPos(int pos) override
    {
        if (m_control)
            m_control->SetPos(pos, true);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void StepIt() override
    {
        if (m_control)
            m_control->StepIt(true);
    }

private:
    CTProgress* m_control;
};
