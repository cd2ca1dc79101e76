// SPDX-License-Identifier: GPL-3.0-or-later
// vtptool export-video: the animation of a project's keyframe strip as a
// video file (AVI, or MP4, WebM, GIF by the file name), rendered off-screen.
// The exit status is the error code of what failed (15 no such project,
// 4 nothing to play, 19 a read-only target ...); a signal that cancels the
// export ends it with 128 + the signal, as the signal itself would.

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
#include "base/CFileFailure.h"
#include "base/ErrorCodes.h"
#include "platform/CProfile.h"
#include "tools/vtptool/CommandLine.h"
#include "tools/vtptool/Commands.h"
#include "tools/vtptool/Diagnostics.h"
#include "tools/vtptool/OutputFormats.h"
#include "tools/vtptool/TerminalProgress.h"

namespace {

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

// The exit status of a writer result: the recorded file failure's code when
// there is one (a read-only target 19, a full disk 10 ...), else the error
// code of what went wrong.
int StatusOf(int result)
{
    switch (result) {
    case CVideoWriter::kWritten: return 0;
    case CVideoWriter::kNoStream: return ERR_CREATE_FIRST;
    case CVideoWriter::kFrameFailed:
    case CVideoWriter::kCannotCreate:
        return CFileFailure::Last().result ? CFileFailure::Last().result : ERR_FILE_WRITE;
    default: return ERR_UNKNOWN;
    }
}

} // namespace

int RunExportVideo(const CommandArgs& args)
{
    CommandLine line("export-video");
    if (!line.Parse(args, 2, 2))
        return kUsageExit;
    const std::string& in = line.Operand(0);
    const std::string& out = line.Operand(1);
    // The "Video" settings are the starting point; options override them.
    CVideoSettings settings = CVideoProfile::Load(CProfile());
    int steps = 25;
    std::string codec;
    if (!line.Size("--size", CVideoSettings::kMaxSide, settings.width, settings.height)
        || !line.Int("--fps", 1, 1000, settings.frameRate) || !line.Int("--steps", 1, 10000, steps)
        || !line.Int("--quality", 1, 100, settings.quality) || !line.Text("--codec", codec))
        return kUsageExit;
    if (line.Has("--depth")) {
        int depth = 0;
        if (!line.Choice("--depth", { "8", "16", "24", "32" }, false, depth))
            return kUsageExit;
        settings.depth = (depth + 1) * 8;
    }
    if (line.Has("--codec") && !CVideoCompressors::ParseFourCC(codec, settings.compressor))
        return line.Usage("--codec takes a FOURCC of four characters or 0 (vtptool list codecs), not '" + codec + "'");
    const bool software = line.Has("--software"), quiet = line.Has("--quiet");
    if (!CheckOutputExtension("export-video", out))
        return kUsageExit;
    const std::string extension = LowerExtension(out);
    // MP4 is always H.264, WebM VP9, GIF its own 8-bit frames: a compressor
    // or depth asked for there would be silently ignored.
    for (const char* given : { "--codec", "--depth" }) {
        if (line.Has(given) && extension != ".avi")
            return line.Usage(std::string(given) + " does not apply to " + extension + " files: only AVI files take it");
    }
    if (extension != ".avi")
        settings.compressor = 0;
    if (settings.compressor && !CVideoCompressors::Find(settings.compressor)) {
        std::string available;
        for (const auto& e : CVideoCompressors::Available())
            available += " " + CVideoCompressors::FourCCText(e.fourcc);
        return line.Usage("no compressor '" + CVideoCompressors::FourCCText(settings.compressor) + "'; available:"
                          + available + " (or 0 for none)");
    }
    if (!line.Apart(out, { in }))
        return ERR_FILE_NAME;

    if (NeedsEvenSides(extension, settings.compressor)
        && ((settings.width > 1 && settings.width % 2) || (settings.height > 1 && settings.height % 2))) {
        const int w = settings.width > 1 ? settings.width & ~1 : settings.width;
        const int h = settings.height > 1 ? settings.height & ~1 : settings.height;
        std::fprintf(stderr, "vtptool export-video: note: the frames will be %dx%d, not %dx%d: this compressor needs "
                     "even sides\n", w, h, settings.width, settings.height);
    }

    CFaceProject project;
    project.New(0);
    if (!project.Load(in))
        return Diagnostics::Fail("export-video", "loading the project failed", project.GetStatus());
    COffscreenScene scene(!software);
    if (!scene.IsReady())
        return Diagnostics::Fail("export-video", "rendering failed", "the renderer could not start", ERR_UNKNOWN);
    C3DObject* object = project.GetObject();
    scene.SetObject(object && object->TriangleIndices().GetSize() ? object : nullptr);
    if (project.GetTexture() && !project.GetTexture()->IsEmpty())
        scene.SetTexture(*project.GetTexture());
    scene.SetSteps(steps);

    // Ctrl-C, SIGTERM and SIGHUP cancel the export: the writer stops at the
    // next frame and leaves no file behind, and the command ends with the
    // status the shell gives a program the signal ended (128 + signal).
    Diagnostics::CancelOnSignals stopOnSignal;
    std::string detail;
    TerminalProgress progress("writing " + out, quiet);
    CFileFailure::Clear();
    const int result = CVideoWriter::WriteVideo(out, project.GetEffectArray(), &scene, settings, &progress,
                                                &Diagnostics::CancelOnSignals::Cancelled(), &detail);
    if (result == CVideoWriter::kCancelled && Diagnostics::CancelOnSignals::Signal())
        return 128 + Diagnostics::CancelOnSignals::Signal();
    const int status = StatusOf(result);
    if (status != 0)
        Diagnostics::Fail("export-video", "writing the video failed", detail, status);
    return status;
}
