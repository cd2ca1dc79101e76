// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the hints dialog edits, apart from its windows: the nose and ear
// outlines (with what a hint switched off held, for switching it on again),
// the hairlines, the band of rows of each photo the head is built from, the
// help line and the curve width; and the undo and redo history of them all.
// The hair masks painted in the dialog's views belong to each step too: the
// dialog hands the present ones in and takes a step's back.

#include <functional>
#include <memory>
#include <vector>

#include "face/CEarHint.h"
#include "face/CHairHint.h"
#include "face/CNoseHint.h"

class CKXDib;

class CHintEdits {
public:
    // The outline hints, as the dialog's switches name them.
    enum class Outline { kNose, kLeftEar, kRightEar };

    // The hair masks of the two views at one step (null: none).
    struct Masks {
        std::unique_ptr<CKXDib> front, side;
        bool frontPainted = false, sidePainted = false;
    };

    // Where the band sliders of a photo may go.
    struct BandLimits {
        int topMax = 0, bottomMin = 0, bottomMax = 0;
    };

    CHintEdits();
    ~CHintEdits();

    CNoseHint nose;
    CEarHint leftEar, rightEar;
    CHairHint frontHair, sideHair;
    int frontTop = -1, frontBottom = -1, sideTop = -1, sideBottom = -1;
    // Where the help line crosses the side photo, in thousandths of its height.
    double helpLine = 0;
    int curveWidth = 0;

    CHint& Hint(Outline which);
    // Switches an outline off, keeping it, or on again: as it was, else a
    // default outline inside the photos (front must be usable).
    void Toggle(Outline which, const CKXDib& front, const CKXDib* side);

    // Whether a photo has rows for the band sliders to move in.
    static bool UsablePhoto(const CKXDib* photo);
    static BandLimits Limits(const CKXDib& photo, bool side);
    // The bands within their limits, starting at the head's top where none
    // was set; a help line never placed starts in the middle.
    void StartBands(const CKXDib* front, const CKXDib* side);
    // A new bottom of the side band; the help line keeps its place on the head.
    void SetSideBottom(int value);

    // Keeps the present values, with the views' masks (asked only when a
    // step is kept), as an undo step. coalesce names the source of a run of
    // changes that is one step (a slider's drag); 0 never coalesces.
    void Push(const std::function<Masks()>& masks, int coalesce = 0);
    bool CanUndo() const { return !m_undo.empty(); }
    // One step back or forward: the present values (with masks, the views'
    // present masks) are kept for the other way, and masks becomes the
    // step's. False when there is no step.
    bool Undo(Masks& masks);
    bool Redo(Masks& masks);

private:
    struct Step;
    std::unique_ptr<Step> Take(Masks masks) const;
    void Restore(Step& step, Masks& masks);
    void DefaultOutline(Outline which, const CKXDib& front, const CKXDib* side);

    CNoseHint m_noseBackup;
    CEarHint m_leftEarBackup, m_rightEarBackup;
    std::vector<std::unique_ptr<Step>> m_undo, m_redo;
    int m_lastCoalesce = 0;
};
