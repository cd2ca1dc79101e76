// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes the animation of a keyframe strip as a video file: every filled
// slot to the next and the last back to the first, S frames each (S = the
// scene's steps per transition), so K filled slots give K x S frames and
// the video loops without a seam. Each frame is rendered off-screen over
// black, reduced to 8 bits against the fixed palette (or to 5-5-5) when the
// settings ask for it, and appended as a key frame.
//
// The file is written through base/CFileTarget: aside, and put in place of
// the target at the end, so on any failure, cancel or kill no file is left
// behind and an earlier file of that name stays as it was; a read-only
// target is refused (kCannotCreate).
//
// Result codes: 0 written, 1 cancelled, 2 no scene (or no object, or no
// filled slot) or the stream could not be made, 3 a frame could not be made
// or written (a full disk, say), 4 the file could not be created.

#include <atomic>
#include <string>

#include "video/CVideoSettings.h"

class C3DEffectArray;
class CProgressSink;
class CVideoScene;

class CVideoWriter {
public:
    enum Result { kWritten = 0, kCancelled = 1, kNoStream = 2, kFrameFailed = 3, kCannotCreate = 4 };

    // cancel is polled before every frame (the program sets it from the
    // Escape key). detail, when given, receives the reason of a failure.
    static int WriteVideo(const std::string& fileName, const C3DEffectArray& strip, CVideoScene* scene,
                          const CVideoSettings& settings, CProgressSink* progress = nullptr,
                          const std::atomic<bool>* cancel = nullptr, std::string* detail = nullptr);
};
