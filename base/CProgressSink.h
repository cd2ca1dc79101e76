// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a long operation reports how far it has come. The core hands its
// progress to this interface and never sees a window; the program passes its
// skinned progress control, tools and tests pass nothing or a recorder.
// Every operation does nothing by default.

class CProgressSink {
public:
    virtual ~CProgressSink() = default;

    virtual void SetRange(int /*low*/, int /*high*/) {}
    virtual void SetStep(int /*step*/) {}
    virtual void SetPos(int /*pos*/) {}
    // Advances the position by the step.
    virtual void StepIt() {}
    virtual void Show(bool /*visible*/) {}
};
