// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A head's texture painted again from its project's photos and hints at a
// larger size than the project stores (256 x 256). Take copies what the
// paint reads, on the thread that owns the project; Paint may then run on
// any thread. A paint is kept only when the photos still make the head it
// is for: a project whose photos changed after its head was built keeps
// its own texture.

#include <cstdint>
#include <vector>

#include "face/CEarHint.h"
#include "face/CHairHint.h"
#include "face/CHeadBuild.h"
#include "face/CNoseHint.h"
#include "image/CKXDib.h"
#include "base/VertexRecords.h"

class C3DObject;
class CFaceProject;
class CProgressSink;

class CProjectTexture {
public:
    // The head built again moves by at most this part of its height; more,
    // and the photos are not the ones it was built from.
    static constexpr float kSameHeadTolerance = 0.02f;

    CProjectTexture() = default;
    CProjectTexture(const CProjectTexture&) = delete;
    CProjectTexture& operator=(const CProjectTexture&) = delete;

    // Copies the project's photos, bands, hints and curve width, and the
    // positions of the head the texture is for. False (and nothing to
    // paint) without a head or without both photos.
    bool Take(CFaceProject& project, bool adjustIllumination);
    // Paints at size x size; false when the build fails or the photos no
    // longer make the head taken. The progress sink may throw to stop it.
    bool Paint(int size, CKXDib& texture, CProgressSink* progress = nullptr) const;
    // Gives the copied photos back.
    void Release();

    // A digest of what a paint reads from the project, to tell whether it
    // changed while a paint ran.
    static uint32_t Fingerprint(CFaceProject& project);
    // Whether the built head is the stored one: the same vertices, none
    // moved by more than the tolerance once both are centred alike (a
    // stored head may have been moved to the origin).
    static bool SameHead(const C3DObject& built, const std::vector<Vektor_3>& stored);

private:
    std::vector<Vektor_3> m_head;
    CKXDib m_front, m_side;
    CNoseHint m_nose;
    CEarHint m_leftEar, m_rightEar;
    CHairHint m_frontHair, m_sideHair;
    CHeadBuild::Input m_input;
    bool m_taken = false;
};
