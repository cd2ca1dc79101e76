// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool export-video: the animation of a project's keyframe strip as a
// video file (AVI, or MP4, WebM, GIF by the file name), rendered off-screen.
// The exit code is the writer's result code (0 written, 1 cancelled, 2 no
// stream, 3 a frame failed, 4 cannot create); bad arguments give 64.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "video/COffscreenScene.h"
#include "video/CVideoCompressors.h"
#include "video/CVideoWriter.h"
#include "video/qt/CVideoProfile.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"
#include "base/ErrorCodes.h"
#include "platform/CProfile.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/OutputFormats.h"
#include "tools/vtptool/TerminalProgress.h"

namespace {

bool ParseInt(const std::string& s, int lo, int hi, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < lo || v > hi)
        return false;
    out = int(v);
    return true;
}

std::string LowerExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? "" : path.substr(dot);
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Whether the encoder for this file keeps half the colour resolution and so
// needs even sides: MP4 and WebM always, AVI with the MPEG and JPEG
// compressors.
bool NeedsEvenSides(const std::string& extension, uint32_t compressor)
{
    if (extension == ".mp4" || extension == ".webm")
        return true;
    if (extension != ".avi" || compressor == 0)
        return false;
    const std::string code = CVideoCompressors::FourCCText(compressor);
    return code == "MJPG" || code == "FMP4" || code == "XVID" || code == "H264";
}

} // namespace

int RunExportVideo(const CommandArgs& args)
{
    if (args.size() < 2) {
        std::fprintf(stderr, "vtptool export-video: wrong usage: needs IN.vtp and OUT.avi (see vtptool export-video --help)\n");
        return kUsageExit;
    }
    if (!CheckOutputExtension("export-video", args[1]))
        return kUsageExit;
    // The "Video" settings are the starting point; options override them.
    CVideoSettings settings = CVideoProfile::Load(CProfile());
    int steps = 25;
    bool software = false, quiet = false;
    // The options given, to refuse those the container has no use for.
    std::string codecGiven, depthGiven;
    const std::string extension = LowerExtension(args[1]);
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--software") {
            software = true;
            continue;
        }
        if (a == "-q" || a == "--quiet") {
            quiet = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "vtptool export-video: %s needs a value\n", a.c_str());
            return kUsageExit;
        }
        const std::string& v = args[++i];
        bool ok = true;
        if (a == "--size")
            ok = std::sscanf(v.c_str(), "%dx%d", &settings.width, &settings.height) == 2 && settings.width > 0
                && settings.height > 0 && settings.width <= CVideoSettings::kMaxSide
                && settings.height <= CVideoSettings::kMaxSide;
        else if (a == "--fps")
            ok = ParseInt(v, 1, 1000, settings.frameRate);
        else if (a == "--codec")
            ok = CVideoCompressors::ParseFourCC(v, settings.compressor), codecGiven = a;
        else if (a == "--depth")
            depthGiven = a, ok = ParseInt(v, 8, 32, settings.depth)
                && (settings.depth == 8 || settings.depth == 16 || settings.depth == 24 || settings.depth == 32);
        else if (a == "--steps")
            ok = ParseInt(v, 1, 10000, steps);
        else if (a == "--quality")
            ok = ParseInt(v, 1, 100, settings.quality);
        else {
            std::fprintf(stderr, "vtptool export-video: unknown option '%s' (see vtptool export-video --help)\n", a.c_str());
            return kUsageExit;
        }
        if (!ok) {
            std::fprintf(stderr, "vtptool export-video: bad value '%s' for %s\n", v.c_str(), a.c_str());
            return kUsageExit;
        }
    }
    // MP4 is always H.264, WebM VP9, GIF its own 8-bit frames: a compressor
    // or depth asked for there would be silently ignored.
    for (const std::string& given : { codecGiven, depthGiven }) {
        if (!given.empty() && extension != ".avi") {
            std::fprintf(stderr, "vtptool export-video: %s does not apply to %s files: only AVI files take it\n",
                         given.c_str(), extension.c_str());
            return kUsageExit;
        }
    }
    if (extension != ".avi")
        settings.compressor = 0;
    if (settings.compressor && !CVideoCompressors::Find(settings.compressor)) {
        std::fprintf(stderr, "vtptool export-video: no compressor '%s'; available:",
                     CVideoCompressors::FourCCText(settings.compressor).c_str());
        for (const auto& e : CVideoCompressors::Available())
            std::fprintf(stderr, " %s", CVideoCompressors::FourCCText(e.fourcc).c_str());
        std::fprintf(stderr, " (or 0 for none)\n");
        return kUsageExit;
    }

    if (NeedsEvenSides(extension, settings.compressor)
        && ((settings.width > 1 && settings.width % 2) || (settings.height > 1 && settings.height % 2))) {
        const int w = settings.width > 1 ? settings.width & ~1 : settings.width;
        const int h = settings.height > 1 ? settings.height & ~1 : settings.height;
        std::fprintf(stderr, "vtptool export-video: note: the frames will be %dx%d, not %dx%d: this compressor needs "
                     "even sides\n", w, h, settings.width, settings.height);
    }

    CFaceProject project;
    project.New(0);
    if (!project.Load(args[0])) {
        Diagnostics::Fail("export-video", "loading the project failed", project.GetStatus());
        return CVideoWriter::kNoStream;
    }
    COffscreenScene scene(!software);
    if (!scene.IsReady()) {
        std::fprintf(stderr, "vtptool export-video: the renderer could not start\n");
        return CVideoWriter::kNoStream;
    }
    C3DObject* object = project.GetObject();
    scene.SetObject(object && object->TriangleIndices().GetSize() ? object : nullptr);
    if (project.GetTexture() && !project.GetTexture()->IsEmpty())
        scene.SetTexture(*project.GetTexture());
    scene.SetSteps(steps);

    // Ctrl-C, SIGTERM and SIGHUP cancel the export: the writer stops at the
    // next frame and leaves no file behind.
    Diagnostics::CancelOnSignals stopOnSignal;
    std::string detail;
    TerminalProgress progress("writing " + args[1], quiet);
    const int result = CVideoWriter::WriteVideo(args[1], project.GetEffectArray(), &scene, settings, &progress,
                                                &Diagnostics::CancelOnSignals::Cancelled(), &detail);
    if (result != 0)
        Diagnostics::Fail("export-video", "writing the video failed", detail, result);
    return result;
}
