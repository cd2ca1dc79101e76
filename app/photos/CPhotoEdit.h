// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The photo being prepared in the photo dialog, without the dialog: the
// photo as loaded (for Reset), the photo as edited, and the crop rectangle
// the user framed. The rectangle lives in the edited photo's coordinates
// and follows every edit (a flip mirrors it, a tilt turns it about the
// photo's centre), and Result cuts the photo to it, so what was framed is
// what the face builder gets, whatever was done after framing.
//
// Every edit is one step that Undo takes back and Redo does again: a wand
// click, a brush stroke or a frame drawn (each between BeginStep and
// EndStep), Remove background, flip, tilt, warp and Reset. A new photo
// starts a new history.

#include <vector>

#include "face/CBackgroundRemover.h"
#include "image/CKXDib.h"
#include "image/CRect.h"

class CPhotoEdit {
public:
    // Mask colour of removed background, as the magic wand writes it.
    static constexpr uint32_t kMask = 0x00ff00ff;

    // Takes a loaded photo: brought to the room's size (CPhotoFit), gamma
    // applied when it is above 1, kept as loaded; the crop is emptied.
    // False for an empty photo (nothing changes).
    bool Load(CKXDib&& photo, float gamma = 1.0f);
    bool HasPhoto() const { return !m_photo.IsEmpty(); }
    const CKXDib& Photo() const { return m_photo; }

    // The framed rectangle (top-down), clipped to the photo; empty: all.
    void SetCrop(const CRect& rect);
    const CRect& Crop() const { return m_crop; }

    void Flip();
    // Turns the photo in its plane (degrees, positive counter-clockwise);
    // corners that come in are background.
    void Tilt(double degrees);
    // Turns the masked head about its vertical axis (degrees).
    bool Warp(double degrees);
    // Masks the background region connected to (x, y).
    void MagicWand(int x, int y);
    // Paints background with a round brush of the given diameter from
    // (x0, y0) to (x1, y1).
    void Brush(int x0, int y0, int x1, int y1, int diameter);
    // Masks everything but the head, found automatically; an empty crop
    // becomes the frame proposed around the head. False (nothing changes)
    // when no head stands out.
    bool RemoveBackground(CBackgroundRemover::View view);
    // Back to the photo as loaded, without a crop.
    void Reset();

    // A step made of several edits (a brush stroke, a frame drawn): the
    // state before it is kept at BeginStep; EndStep forgets it again when
    // nothing changed. The single edits above are steps of their own when
    // no step is open.
    void BeginStep();
    void EndStep();
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    bool Undo();
    bool Redo();
    // Steps kept for Undo; older ones are forgotten.
    static constexpr size_t kUndoSteps = 24;
    // Whether anything was done since the last Load or Reset.
    bool IsChanged() const { return m_changed; }

    // The photo cut to the crop rectangle.
    bool Result(CKXDib& out) const;

    // Brush diameters in pixels for the brush toggle's three pictures.
    static int BrushDiameter(int pictureSet);

private:
    struct State {
        CKXDib photo;
        CRect crop;
        bool changed = false;
    };
    State Snapshot() const;
    void Restore(State&& state);
    // Opens a step for a single edit unless one is open; Close ends it.
    bool Open();
    void Close(bool opened);

    std::vector<State> m_undo, m_redo;
    bool m_stepOpen = false;
    CKXDib m_loaded;
    CKXDib m_photo;
    CRect m_crop;
    bool m_changed = false;
};
