// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One build of a head from the project's photos and hints, as the Head room
// and vtptool run it: each photo is cut to its band of rows, copies of the
// outline hints move up by the rows cut from the top, and the hairline
// builder runs when both hairline hints are set (with the crops), else the
// plain builder. The inputs are only read; the result goes into the texture
// and object handed in, so a caller can build aside and keep what it had
// when the build fails.
//
// Progress: the builders' own reports, then 40 after the shell and the
// features, 65 after the texture and 95 after the object.
//
// The stages alone serve the commands that measure or repaint a stored head:
// the shell with its features, or the texture at another size.

#include "face/CEarHint.h"
#include "face/CNoseHint.h"
#include "face/CPhotoCheck.h"
#include "image/CKXDib.h"
#include "image/CRect.h"

class C3DObject;
class CFaceDescription;
class CHairHint;
class CProgressSink;

class CHeadBuild {
public:
    enum Result { kOk = 0, kNoPhotos = 1, kNoHead = 2, kNoTexture = 3 };

    struct Input {
        const CKXDib* front = nullptr;
        const CKXDib* side = nullptr;
        // Photo rows, top down; -1 means the photo's own top or bottom.
        int frontTop = -1, frontBottom = -1;
        int sideTop = -1, sideBottom = -1;
        const CNoseHint* nose = nullptr;
        // The person's ears: the right one shows on the front photo's left.
        const CEarHint* leftEar = nullptr;
        const CEarHint* rightEar = nullptr;
        const CHairHint* frontHair = nullptr;
        const CHairHint* sideHair = nullptr;
        int curveWidth = 0;
        bool adjustIllumination = true;
    };

    // The rows of a photo the build uses: the band clamped into the photo
    // (bottom included; -1 or a value past the photo takes the photo's own
    // edge; a top below the bottom takes the bottom). Empty for an empty
    // photo.
    static CRect BandRect(const CKXDib& photo, int top, int bottom);
    // Whether the hairline builder runs for these hints.
    static bool UsesHairline(const Input& input);

    // The photos and outline hints as the build sees them before it stands
    // the front upright: each photo cut to its band, copies of the hints
    // moved up by the rows cut from the top. False without photos.
    struct Cut {
        CKXDib front, side;
        CRect frontBand, sideBand;
        CNoseHint nose;
        CEarHint leftEar, rightEar;
        // What the photos show; a side photo facing right is mirrored here,
        // with the hints' side columns.
        CPhotoCheck::Verdict verdict;
    };
    static bool CutToBands(const Input& input, Cut& cut);
    // What the build will make of the photos (CPhotoCheck::Warning gives
    // the sentence to show); a verdict of unknowns without photos.
    static CPhotoCheck::Verdict CheckPhotos(const Input& input);

    // Runs the whole build; the texture and the object receive the result
    // (the object is cleared first). kOk, or why nothing usable came out.
    Result Run(const Input& input, CKXDib& texture, C3DObject& object, CProgressSink* progress) const;
    // The shell and its features only, as Run makes them.
    Result BuildShell(const Input& input, CFaceDescription& description) const;
    // The texture only, painted at size x size (rounded down to a multiple
    // of 64, at least 64). With an object, it also receives the head these
    // photos and hints make, to hold against the head the texture is for.
    // Progress as Run's, up to 65.
    Result PaintTexture(const Input& input, int size, CKXDib& texture, C3DObject* object = nullptr,
                        CProgressSink* progress = nullptr) const;

private:
    struct Work;
    static Result Shell(const Input& input, Work& work, CFaceDescription& description, CProgressSink* progress);
};
