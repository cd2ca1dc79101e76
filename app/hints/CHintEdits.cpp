// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/hints/CHintEdits.h"

#include <algorithm>

#include "face/CFaceBitmapProcessor.h"
#include "image/CKXDib.h"

// Everything an edit can change.
struct CHintEdits::Step {
    CNoseHint nose;
    CEarHint leftEar, rightEar;
    CHairHint frontHair, sideHair;
    Masks masks;
    int frontTop = -1, frontBottom = -1, sideTop = -1, sideBottom = -1;
    double helpLine = 0;
    int curveWidth = 0;
};

CHintEdits::CHintEdits() = default;
CHintEdits::~CHintEdits() = default;

// Any value other than kNose and kLeftEar is taken as the right ear.
CHint& CHintEdits::Hint(Outline which)
{
    switch (which) {
    case Outline::kNose: return nose;
    case Outline::kLeftEar: return leftEar;
    default: return rightEar;
    }
}

void CHintEdits::Toggle(Outline which, const CKXDib& front, const CKXDib* side)
{
    CHint& hint = Hint(which);
    // Each outline has its own backup, holding what it was when last switched off, so switching it
    // on again gives back the user's placement and not a fresh default.
    CHint& backup = which == Outline::kNose   ? static_cast<CHint&>(m_noseBackup)
        : which == Outline::kLeftEar          ? static_cast<CHint&>(m_leftEarBackup)
                                              : static_cast<CHint&>(m_rightEarBackup);
    // Switching off copies the outline into its backup before clearing it, and leaves the modified
    // flag as it was.
    if (hint.IsSet()) {
        backup.Copy(hint);
        hint.Clear();
        return;
    }
    // With no backup yet, a default outline is built from rectangles scaled to the photos.
    if (backup.IsSet())
        hint.Copy(backup);
    else
        DefaultOutline(which, front, side);
    // Marked modified on every switch-on, whether the outline came from the backup or was made
    // fresh.
    hint.SetModified(1);
}

void CHintEdits::DefaultOutline(Outline which, const CKXDib& front, const CKXDib* side)
{
    const int w = front.GetWidth(), h = front.GetHeight();
    // A null or empty side photo lets the front photo's size stand in for the side rectangles.
    const CKXDib& sidePhoto = (side && !side->IsEmpty()) ? *side : front;
    const int ws = sidePhoto.GetWidth(), hs = sidePhoto.GetHeight();
    const auto rect = [](int left, int top, int width, int height) {
        return CRect { left, top, left + width, top + height };
    };
    if (which == Outline::kNose) {
        // Example: a 600×480 front photo gives the front nose rectangle {250, 200, 350, 280}, a
        // sixth of each side, centred.
        nose.InitFromRects(rect(w / 2 - w / 12, h / 2 - h / 12, w / 6, h / 6),
                           rect(ws / 8, hs / 2 - hs / 12, ws / 6, hs / 6));
        return;
    }
    // Both ears share this side rectangle: it starts half-way across the side photo and is a
    // quarter of its height tall.
    const CRect sideRect = rect(ws / 2, hs / 2 - hs / 12, ws / 6, hs / 4);
    if (which == Outline::kRightEar) {
        rightEar.InitFromRects(rect(w / 8, h / 2 - h / 12, w / 6, h / 6), sideRect);
        // An ear already set gives its side outline to the new one, so both ears keep one side
        // outline.
        if (leftEar.IsSet())
            rightEar.CopySideOutline(leftEar);
    } else {
        // Mirrors the right ear, so the outline lies inside the photo.
        leftEar.InitFromRects(rect(w - w / 8 - w / 6, h / 2 - h / 12, w / 6, h / 6), sideRect);
        if (rightEar.IsSet())
            leftEar.CopySideOutline(rightEar);
    }
}

bool CHintEdits::UsablePhoto(const CKXDib* photo)
{
    // Band sliders need a top and a bottom half with room to move.
    return photo && !photo->IsEmpty() && photo->GetWidth() > 0 && photo->GetHeight() >= 4;
}

CHintEdits::BandLimits CHintEdits::Limits(const CKXDib& photo, bool side)
{
    const int h = photo.GetHeight();
    BandLimits limits;
    // Example: h = 480 gives a front topMax of 239 and a side topMax of 240, with bottomMin equal
    // to topMax and bottomMax 479. UsablePhoto's minimum of 4 rows keeps topMax at 1 or more.
    limits.topMax = side ? h / 2 : h / 2 - 1;
    limits.bottomMin = limits.topMax;
    limits.bottomMax = h - 1;
    return limits;
}

void CHintEdits::StartBands(const CKXDib* front, const CKXDib* side)
{
    CFaceBitmapProcessor processor;
    // s = 0 is the front and s = 1 the side; a photo that is not usable keeps its band values
    // untouched.
    for (int s = 0; s < 2; ++s) {
        const CKXDib* photo = s ? side : front;
        if (!UsablePhoto(photo))
            continue;
        int& bandTop = s ? sideTop : frontTop;
        int& bandBottom = s ? sideBottom : frontBottom;
        const BandLimits limits = Limits(*photo, s != 0);
        // The head's top is a starting value only: a band the user set stays.
        if (bandTop < 0) {
            const int headTop = processor.FindHeadTop(*photo);
            // A head top of 0 or less leaves the band top at -1, which the clamp below turns into
            // 0.
            if (headTop - 1 >= 0)
                bandTop = headTop - 1;
        }
        bandTop = std::clamp(bandTop, 0, limits.topMax);
        // A bottom at or above the top limit is kept, but one at or below bottomMin, or past the
        // last row, is reset to the last row: on a 480-row front photo a bottom of 200 becomes
        // 479.
        if (bandBottom <= limits.bottomMin || bandBottom > limits.bottomMax)
            bandBottom = limits.bottomMax;
    }
    // Zero or less counts as never placed; 500 is the middle of the 0 to 1000 range.
    if (helpLine <= 0)
        helpLine = 500;
    helpLine = std::clamp(helpLine, 0.0, 1000.0);
}

void CHintEdits::SetSideBottom(int value)
{
    const int old = sideBottom;
    // helpLine × sideBottom stays the same: 500 with a bottom of 400, moved to 500, becomes 400. A
    // zero or negative old or new bottom skips the rescaling.
    if (value > 0 && old > 0)
        helpLine = std::clamp(helpLine * old / value, 0.0, 1000.0);
    sideBottom = value;
}

// The masks are moved in, so they are no longer in the caller's Masks afterwards.
std::unique_ptr<CHintEdits::Step> CHintEdits::Take(Masks masks) const
{
    auto s = std::make_unique<Step>();
    s->nose.Copy(nose);
    s->leftEar.Copy(leftEar);
    s->rightEar.Copy(rightEar);
    s->frontHair.Copy(frontHair);
    s->sideHair.Copy(sideHair);
    s->masks = std::move(masks);
    s->frontTop = frontTop;
    s->frontBottom = frontBottom;
    s->sideTop = sideTop;
    s->sideBottom = sideBottom;
    s->helpLine = helpLine;
    s->curveWidth = curveWidth;
    return s;
}

void CHintEdits::Restore(Step& s, Masks& masks)
{
    nose.Copy(s.nose);
    leftEar.Copy(s.leftEar);
    rightEar.Copy(s.rightEar);
    frontHair.Copy(s.frontHair);
    sideHair.Copy(s.sideHair);
    // The step's masks move out to the caller; Undo and Redo drop the step right after.
    masks = std::move(s.masks);
    frontTop = s.frontTop;
    frontBottom = s.frontBottom;
    sideTop = s.sideTop;
    sideBottom = s.sideBottom;
    helpLine = s.helpLine;
    curveWidth = s.curveWidth;
    // Cleared so the next slider drag makes a new step, even if it comes from the same slider as
    // before.
    m_lastCoalesce = 0;
}

void CHintEdits::Push(const std::function<Masks()>& masks, int coalesce)
{
    // Later changes from the same non-zero source add nothing, because the step pushed at its
    // first change already holds the values from before the drag. The masks callback is not called
    // then.
    if (coalesce != 0 && coalesce == m_lastCoalesce && !m_undo.empty())
        return;
    m_lastCoalesce = coalesce;
    m_undo.push_back(Take(masks()));
    // Any new step drops the redo history.
    m_redo.clear();
}

bool CHintEdits::Undo(Masks& masks)
{
    if (m_undo.empty())
        return false;
    // The present state, with the caller's masks, is kept for redo before the undo step overwrites
    // them.
    m_redo.push_back(Take(std::move(masks)));
    Restore(*m_undo.back(), masks);
    m_undo.pop_back();
    return true;
}

bool CHintEdits::Redo(Masks& masks)
{
    if (m_redo.empty())
        return false;
    m_undo.push_back(Take(std::move(masks)));
    Restore(*m_redo.back(), masks);
    m_redo.pop_back();
    return true;
}
