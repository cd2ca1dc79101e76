// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where playback of the keyframe strip stands: the keyframe being left, the
// one approached and the step on the way there. A transition shows steps
// frames, step 0 to steps - 1; the frame after the last one is step 0 of the
// next transition, which is the keyframe just reached. So every keyframe
// shows once per pass and the loop from the last filled slot back to the
// first has no seam (no frame is held twice). The 3D window's clock and the
// video writer walk the strip with it.

class C3DCamera;
class C3DEffectArray;
class C3DLights;
class C3DObject;

class CPlaybackCursor {
public:
    // Back to step 0 from the first filled slot towards the next one
    // (wrapping; the same slot when only one is filled). A step count below
    // one counts as one.
    void Restart(const C3DEffectArray& strip, int steps);
    // False until a restart found a filled slot.
    bool IsValid() const { return m_from > 0 && m_to > 0; }
    // Moves the object and lights (and the camera when moveCamera is set) to
    // the current position; nothing when not valid.
    void Apply(const C3DEffectArray& strip, C3DObject* object, C3DCamera* camera, C3DLights* lights,
               bool moveCamera) const;
    // The next step; after the last one, step 0 of the next transition.
    void Advance(const C3DEffectArray& strip);

    int From() const { return m_from; }
    int To() const { return m_to; }
    int Step() const { return m_step; }
    int Steps() const { return m_steps; }

private:
    int m_from = 0;
    int m_to = 0;
    int m_step = 0;
    int m_steps = 1;
};
