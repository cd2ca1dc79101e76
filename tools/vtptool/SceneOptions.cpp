// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/vtptool/SceneOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "project/C3DEffectArray.h"
#include "model/C3DObject.h"
#include "math/C3DCamera.h"
#include "math/C3DLights.h"
#include "math/MathObject.h"
#include "render/C3DPipeline.h"

bool ParseIntArg(const std::string& s, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < -1000000000L || v > 1000000000L)
        return false;
    out = int(v);
    return true;
}

bool ParseFloatArg(const std::string& s, float& out)
{
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && !*end;
}

const std::vector<std::string>& EffectNames()
{
    static const std::vector<std::string> names = { "cube", "pear", "pinch", "nose", "egg", "waves", "ripple",
        "dent", "stretch", "hourglass", "narrow", "inflate", "wobble", "barrel", "saddle", "tall", "taper", "crown",
        "furrow", "chin" };
    return names;
}

const std::vector<std::string>& LightNames()
{
    static const std::vector<std::string> names = { "neutral", "campfire", "ghoul", "overhead", "warm", "blue",
        "green", "red", "yellow", "cyan" };
    return names;
}

bool ParseNamedArg(const std::string& s, const std::vector<std::string>& names, int& out)
{
    for (size_t n = 0; n < names.size(); ++n) {
        if (s == names[n]) {
            out = int(n);
            return true;
        }
    }
    int number = -1;
    if (!ParseIntArg(s, number) || number < 0 || number >= int(names.size()))
        return false;
    out = number;
    return true;
}

int SceneOptions::Parse(const char* command, const CommandArgs& args, size_t& i)
{
    const std::string& a = args[i];
    auto values = [&](size_t n) {
        if (i + n < args.size())
            return true;
        std::fprintf(stderr, "vtptool %s: %s needs %zu value(s)\n", command, a.c_str(), n);
        return false;
    };
    bool ok;
    if (a == "--keyframe") {
        ok = values(1) && ParseIntArg(args[i + 1], keyframe) && keyframe >= 1 && keyframe <= 16;
        i += 1;
    } else if (a == "--effect") {
        ok = values(1) && ParseNamedArg(args[i + 1], EffectNames(), effect);
        i += 1;
    } else if (a == "--amount") {
        ok = values(1) && ParseIntArg(args[i + 1], amount);
        i += 1;
    } else if (a == "--light") {
        ok = values(2) && ParseNamedArg(args[i + 1], LightNames(), preset) && ParseFloatArg(args[i + 2], strength);
        i += 2;
    } else if (a == "--rotate") {
        ok = values(2) && ParseFloatArg(args[i + 1], rotX) && ParseFloatArg(args[i + 2], rotY);
        rotate = true;
        i += 2;
    } else if (a == "--zoom") {
        ok = values(1) && ParseFloatArg(args[i + 1], zoom) && zoom > 0;
        i += 1;
    } else {
        return 0;
    }
    if (!ok) {
        std::fprintf(stderr, "vtptool %s: bad value for %s%s\n", command, a.c_str(),
            a == "--effect" ? " (see vtptool list effects)" : a == "--light" ? " (see vtptool list lights)" : "");
        return -1;
    }
    return 1;
}

// Moves the camera along its line of sight until the head's projection
// fills width x height less a small margin. The projection shrinks with the
// distance, so a few rounds settle the perspective's share.
static void FillFrame(C3DObject& object, C3DCamera& camera, const C3DLights& lights, int width, int height)
{
    constexpr float kFill = 0.94f;
    for (int round = 0; round < 8; ++round) {
        C3DPipeline::Run(object, camera, lights);
        const auto& screen = object.ScreenVertices();
        if (screen.GetSize() == 0)
            return;
        float x0 = screen[0].x, x1 = x0, y0 = screen[0].y, y1 = y0;
        for (const Screen_Vertex& v : screen) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        // Both axes scale by the width in pixels (square proportions).
        const float across = float(width) * (x1 - x0), down = float(width) * (y1 - y0);
        if (!(across > 0) || !(down > 0))
            return;
        const float scale = std::min(kFill * float(width) / across, kFill * float(height) / down);
        const Vektor_4& p = camera.Position();
        const float distance = TheMath().Length3({ p.x, p.y, p.z });
        // Off the middle by this much of the distance (projected units
        // times the tangent of half the field of view).
        const float tangent = std::tan(camera.FieldOfView() * 0.5f * 0.017453292f);
        const float offX = (x0 + x1) * 0.5f * distance * tangent, offY = (y0 + y1) * 0.5f * distance * tangent;
        if (!(distance > 0) || (std::fabs(scale - 1.0f) < 0.002f && std::fabs(offX) + std::fabs(offY) < distance * 0.001f))
            return;
        camera.SetPosition(p.x - offX, p.y + offY, p.z);
        camera.Zoom(distance / scale);
    }
}

bool SceneOptions::Apply(const char* command, C3DEffectArray& strip, C3DObject& object, C3DCamera& camera, C3DLights& lights,
    bool fromBase, int frameWidth, int frameHeight) const
{
    // The plain white light has nothing to fade in: at any strength it is
    // the light the head is shown in by default.
    lights.SetLightPreset(preset, preset == 0 ? 0.0f : strength);
    if (fromBase && !keyframe)
        object.ResetMorph();
    object.ComputeNormals();
    if (keyframe) {
        if (!strip.IsFilled(keyframe)) {
            std::fprintf(stderr, "vtptool %s: posing the head failed: keyframe %d is empty (vtptool info lists the "
                         "keyframes)\n", command, keyframe);
            return false;
        }
        strip.ApplyKeyframe(keyframe, &object, &camera, &lights);
    }
    if (effect >= 0) {
        object.ComputeEffect(effect);
        object.ApplyEffectAmount(amount);
    }
    if (rotate) {
        camera.SetRotationX(rotX);
        camera.SetRotationY(rotY);
    }
    if (frameWidth > 0 && frameHeight > 0 && !keyframe)
        FillFrame(object, camera, lights, frameWidth, frameHeight);
    if (zoom > 0) {
        const Vektor_4& p = camera.Position();
        camera.Zoom(TheMath().Length3({ p.x, p.y, p.z }) / zoom);
    }
    return true;
}
