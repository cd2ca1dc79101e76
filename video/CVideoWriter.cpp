// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/CVideoWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

#include "video/CVideoFrameFormat.h"
#include "video/CVideoOutput.h"
#include "video/CVideoScene.h"
#include "image/CBitmapProcessor.h"
#include "image/CKXDib.h"
#include "project/C3DEffectArray.h"
#include "project/CPlaybackCursor.h"
#include "base/CFileFailure.h"
#include "base/CFileTarget.h"
#include "base/ErrorCodes.h"
#include "base/CProgressSink.h"

namespace {

// Each Job holds one export's target name, its CFileTarget and its output. m_file is initialised
// from m_target, so m_target must stay declared first. Any early return from Run reaches the
// destructor, which aborts an output that is still open.
class Job {
public:
    Job(const std::string& fileName, std::string* detail) : m_target(fileName), m_detail(detail) {}
    ~Job()
    {
        // The output closes before its temporary is given up.
        if (m_output)
            m_output->Abort();
    }

    int Run(const C3DEffectArray& strip, CVideoScene* scene, const CVideoSettings& wanted, CProgressSink* progress,
            const std::atomic<bool>* cancel);

private:
    int Fail(int code, const std::string& why)
    {
        // A failure of the file names it ("out.avi: No space left on
        // device").
        const bool aboutFile = code == CVideoWriter::kFrameFailed || code == CVideoWriter::kCannotCreate;
        // The target name is prefixed only for create and frame failures, and only when the text
        // does not already start with it. For example, "disk full" becomes "out.avi: disk full".
        if (m_detail)
            *m_detail = aboutFile && why.rfind(m_target, 0) != 0 ? m_target + ": " + why : why;
        return code;
    }

    // A failed frame or close: a full disk is said as such (the outputs
    // give only their text).
    int WriteFailed(int error, const std::string& why)
    {
        // A full disk is recorded only when no file failure is on record yet, so an earlier
        // failure is not overwritten.
        if (CFileFailure::Last().result == 0 && (error == ENOSPC || error == EDQUOT))
            CFileFailure::RecordErrno(ERR_INSUFFICIENT_DISKSPACE, m_target, error);
        return Fail(CVideoWriter::kFrameFailed, why);
    }

    std::string m_target;
    std::string* m_detail;
    CFileTarget m_file { m_target };
    std::unique_ptr<CVideoOutput> m_output;
};

int Job::Run(const C3DEffectArray& strip, CVideoScene* scene, const CVideoSettings& wanted, CProgressSink* progress,
             const std::atomic<bool>* cancel)
{
    using R = CVideoWriter;
    if (!scene || !scene->Object())
        return Fail(R::kNoStream, "there is no head to render");
    // A strip without keyframes would give a file without frames.
    const int keyframes = strip.CountKeyframes();
    if (keyframes < 1)
        return Fail(R::kNoStream, "the keyframe strip is empty");

    // CFileTarget opens the aside file first, and the output writes to its temporary path, never
    // to the target itself.
    if (m_file.Open() != 0)
        return Fail(R::kCannotCreate, CFileFailure::Last().Text());
    m_output = CVideoOutput::ForFile(m_target);
    if (!m_output->Create(m_file.Temporary()))
        return Fail(R::kCannotCreate, m_output->LastError());

    const CVideoSettings s = wanted.Normalised();
    // The output may give a depth other than the one asked for; containers that take 32-bit frames
    // do so.
    const int depth = m_output->FrameDepth(s.depth);
    // Our renderer draws 24- and 32-bit pixels; 8 and 16 bits are made
    // from a 32-bit picture.
    CKXDib frame;
    // The render bitmap is 24-bit only for depth 24. Every other depth renders at 32 bits, and the
    // write task reduces 8 and 16 later.
    if (!frame.Create(s.width, s.height, depth == 24 ? 24 : 32))
        return Fail(R::kFrameFailed, "no memory for a frame");
    CVideoOutput::StreamFormat format;
    format.header = CVideoFrameFormat::Build(s.width, s.height, depth);
    if (format.header.empty())
        return Fail(R::kFrameFailed, "cannot make the frame format");
    format.compressor = s.compressor;
    format.frameRate = s.frameRate;
    format.quality = s.quality;
    // Key-frame spacing is one second's worth of frames, although every frame is in fact written
    // as a key frame.
    format.keyFrameEvery = s.frameRate;

    // At least one step is used, so a scene reporting 0 still gives one frame per keyframe. The
    // total is keyframes x steps; for example, 4 keyframes at 25 steps give 100 frames.
    const int steps = std::max(1, scene->StepsPerTransition());
    if (progress) {
        progress->SetRange(0, keyframes * steps);
        progress->SetStep(1);
    }
    if (!m_output->CreateStream(format))
        return Fail(R::kNoStream, m_output->LastError());

    CPlaybackCursor cursor;
    cursor.Restart(strip, steps);

    // Frame n is reduced and written on a second thread while frame n + 1
    // renders; the two take turns with two bitmaps. A write's answer is
    // its error text, empty when it went well.
    CKXDib second;
    if (!second.Create(s.width, s.height, frame.GetBitsPerPixel()))
        return Fail(R::kFrameFailed, "no memory for a frame");
    CKXDib* frames[2] = { &frame, &second };
    std::vector<uint8_t> reduced[2];
    CVideoOutput* output = m_output.get();
    std::atomic<int> writeError { 0 }; // the system's error number of a failed write
    // The lambda runs on a worker thread and returns error text. Because errno is per thread, it
    // is read there right after the failing call and carried back through the atomic.
    auto write = [output, depth, &writeError](const CKXDib* picture, std::vector<uint8_t>* buffer, int number) -> std::string {
        try {
            const uint8_t* bits = picture->GetBits();
            size_t size = size_t(picture->GetImageSize());
            if (depth == 8 || depth == 16) {
                // Each bitmap slot has its own reduction buffer. Only one write is pending at a
                // time, so the buffer in use is never the one the next frame will need.
                if (!CBitmapProcessor().ConvertBits(*picture, depth, *buffer))
                    return "frame " + std::to_string(number) + " could not be reduced";
                bits = buffer->data();
                size = buffer->size();
            }
            errno = 0;
            if (!output->WriteFrame(number, bits, size, true)) {
                writeError = errno;
                return output->LastError();
            }
            return {};
        } catch (const std::exception& e) {
            return std::string("export failed: ") + e.what();
        }
    };
    std::future<std::string> pending;
    // This waits for the write in flight. Progress steps only when that write succeeded.
    auto finishPending = [&]() -> std::string {
        if (!pending.valid())
            return {};
        std::string error = pending.get();
        if (error.empty() && progress)
            progress->StepIt();
        return error;
    };

    int index = 0;
    try {
        for (; index < keyframes * steps; ++index) {
            if (cancel && cancel->load()) {
                // The write in flight is awaited before returning, so it no longer touches the
                // bitmaps and the output once they are released.
                finishPending();
                return Fail(R::kCancelled, "cancelled");
            }
            CKXDib* picture = frames[index % 2];
            // The cursor is applied and then advanced before rendering, so frame 0 shows the
            // strip's starting state.
            cursor.Apply(strip, scene->Object(), &scene->Camera(), &scene->Lights(), true);
            cursor.Advance(strip);
            // This renders into the slot not being written. The pending write holds the other
            // bitmap, so rendering and writing overlap.
            const bool rendered = scene->RenderToBitmap(picture, 0) != 0;
            // The previous frame's write is collected only after this render. Its error is
            // reported ahead of a failed render of this frame.
            const std::string error = finishPending();
            if (!error.empty())
                return WriteFailed(writeError, error);
            if (!rendered)
                return Fail(R::kFrameFailed, "frame " + std::to_string(index) + " could not be rendered");
            pending = std::async(std::launch::async, write, picture, &reduced[index % 2], index);
        }
        // The last frame's write is still pending when the loop ends and is collected here.
        const std::string error = finishPending();
        if (!error.empty())
            return WriteFailed(writeError, error);
    } catch (const std::exception& e) {
        // The write in flight is awaited before the locals it uses go away.
        if (pending.valid())
            pending.wait();
        return Fail(R::kFrameFailed, std::string("export failed: ") + e.what());
    }
    // errno is cleared so that a stale value is not taken as Close's error.
    errno = 0;
    const bool closed = m_output->Close();
    const int closeErrno = errno;
    const std::string closeError = m_output->LastError();
    // The output is released after Close, so the destructor does not abort a finished file.
    m_output.reset();
    if (!closed)
        return WriteFailed(closeErrno, closeError);
    // Commit puts the aside file in place of the target, and only after a successful close.
    if (m_file.Commit() != 0)
        return Fail(R::kFrameFailed, CFileFailure::Last().Text());
    return R::kWritten;
}

} // namespace

int CVideoWriter::WriteVideo(const std::string& fileName, const C3DEffectArray& strip, CVideoScene* scene,
                             const CVideoSettings& settings, CProgressSink* progress,
                             const std::atomic<bool>* cancel, std::string* detail)
{
    Job job(fileName, detail);
    return job.Run(strip, scene, settings, progress, cancel);
}
