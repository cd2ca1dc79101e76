// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The face builder used when both hairline hints are set: the rings are
// read straight from the photos (no smoothing) and pass through the
// hairline, so the hair's edge falls on mesh vertices and the texture's
// front and side parts meet along it. The ear areas are cut out of the
// front photo only where there is no hair.

#include "face/CFaceBuilder.h"

class CHairHint;

class CLHFaceBuilder : public CFaceBuilder {
public:
    CLHFaceBuilder();

    using CFaceBuilder::SetHints;
    void SetHints(CNoseHint* nose, CEarHint* firstEar, CEarHint* secondEar, CHairHint* frontHair, CHairHint* sideHair);

    // No crops.
    int BuildShell(CFaceDescription* description, CProgressSink* progress) override;
    // The crops are the rows cut from the top of the front and side photos
    // since the hairline was drawn (negative: none). 0, with the description
    // untouched, when it, a photo or a hairline hint is missing.
    int BuildShell(CFaceDescription* description, CProgressSink* progress, int frontCrop, int sideCrop);

protected:
    void CutHintAreas(CKXDib& front, CKXDib& side) const override;

private:
    // A point through which a ring passes at the hairline; a coordinate
    // the hint has no value for is -1 and flagged missing.
    struct HairPoint {
        CVertex p;
        bool hasX = false;
        bool hasZ = false;
    };
    struct HairRing {
        // front-left, back-left, front-right, back-right
        HairPoint points[4];
    };
    HairRing ReadHair(const RingSpec& spec, int frontRow, int sideRow, int sideCrop, bool any) const;
    Ring BuildHairRing(const RingSpec& spec, HairRing hair) const;

    int m_frontCrop = 0;
    CHairHint* m_frontHair = nullptr;
    CHairHint* m_sideHair = nullptr;
};
