// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options that pose a head for one frame, shared by the commands that
// render or capture one: --keyframe, --effect/--amount, --light, --rotate,
// --zoom. Read() takes them from a command's line, with their ranges.

#include <string>
#include <vector>

#include "tools/vtptool/Commands.h"

class CommandLine;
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

    // The options the command's help lists (an export takes only those that
    // shape the head); false after the command line named a bad value.
    bool Read(CommandLine& line);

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


// The shape effects (0..19) and light presets (0..9) by name, in number
// order; what `vtptool list` prints and --effect/--light accept.
const std::vector<std::string>& EffectNames();
const std::vector<std::string>& LightNames();
