// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CPlaybackCursor.h"

#include <algorithm>

#include "project/C3DEffectArray.h"

// The step count is clamped before anything else, so Advance never compares against zero or a
// negative count. With no filled slot m_from is not positive, m_to stays 0 and IsValid stays
// false.
void CPlaybackCursor::Restart(const C3DEffectArray& strip, int steps)
{
    m_steps = std::max(1, steps);
    m_from = strip.FirstKeyframe();
    m_to = m_from > 0 ? strip.NextKeyframeWrapping(m_from) : 0;
    m_step = 0;
}

void CPlaybackCursor::Apply(const C3DEffectArray& strip, C3DObject* object, C3DCamera* camera,
                            C3DLights* lights, bool moveCamera) const
{
    if (IsValid())
        strip.Interpolate(m_from, m_to, m_step, m_steps, object, camera, lights, moveCamera);
}

void CPlaybackCursor::Advance(const C3DEffectArray& strip)
{
    if (!IsValid())
        return;
    // Steps run 0 to m_steps - 1. With 3 steps, steps 0, 1 and 2 show; the fourth Advance makes
    // the reached keyframe the new m_from at step 0, so it is shown once.
    if (++m_step < m_steps)
        return;
    m_step = 0;
    m_from = m_to;
    m_to = strip.NextKeyframeWrapping(m_from);
}
