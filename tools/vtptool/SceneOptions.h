// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options that pose a head for one frame, shared by the commands that
// render or capture one: --keyframe, --effect/--amount, --light, --rotate,
// --zoom. Parse() takes the option at args[i] when it is one of these.

#include <string>
#include <vector>

#include "tools/vtptool/Commands.h"

class C3DCamera;
class C3DEffectArray;
class C3DLights;
class C3DObject;

struct SceneOptions {
    int keyframe = 0;       // 0: none
    int effect = -1;        // -1: none
    int amount = 100;
    int preset = 0;
    float strength = 0;
    bool rotate = false;
    float rotX = 0, rotY = 0;
    float zoom = 0;         // factor of the framed distance; 0: none

    // 1 when args[i] was one of ours (i then points at its last value),
    // 0 when it is not ours, -1 after printing an error for a bad value.
    int Parse(const char* command, const CommandArgs& args, size_t& i);

    // Applies the options in the order the room would: keyframe, effect,
    // camera. With fromBase the head first returns to its unmorphed shape
    // (unless a keyframe gives the shape), so effects never pile up on the
    // shape a file was saved with. False after printing an error (an empty
    // keyframe slot). With a frame size and no keyframe (whose camera is
    // kept) the camera first moves so the head fills the frame; --zoom then
    // brings it Z times closer.
    bool Apply(const char* command, C3DEffectArray& strip, C3DObject& object, C3DCamera& camera, C3DLights& lights,
        bool fromBase = false, int frameWidth = 0, int frameHeight = 0) const;
};

bool ParseIntArg(const std::string& s, int& out);

// The shape effects (0..19) and light presets (0..9) by name, in number
// order; what `vtptool list` prints and --effect/--light accept.
const std::vector<std::string>& EffectNames();
const std::vector<std::string>& LightNames();
// A name of the list or its number; false when it is neither.
bool ParseNamedArg(const std::string& s, const std::vector<std::string>& names, int& out);
bool ParseFloatArg(const std::string& s, float& out);
