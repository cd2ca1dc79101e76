// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CProjectTexture.h"

#include <algorithm>
#include <cmath>
#include <zlib.h>

#include "model/C3DObject.h"
#include "model/CVArray.h"
#include "project/CFaceProject.h"
#include "project/ProjectBuildInput.h"

// Folds a hint's point list into the running CRC as raw vertex bytes. A missing hint, an unset one
// and one with no points all add the single byte "-", so their absence still moves the digest.
static uint32_t AddHint(uint32_t crc, const CHint* hint)
{
    const CVArray* points = hint && hint->IsSet() ? hint->GetPointList() : nullptr;
    if (!points || points->GetSize() == 0)
        return crc32(crc, reinterpret_cast<const Bytef*>("-"), 1);
    return crc32(crc, reinterpret_cast<const Bytef*>(&(*points)[0]), uInt(points->GetSize() * sizeof(CVertex)));
}

// Adds width, height and bits per pixel before the pixel bytes, so equal bytes laid out in another
// shape give another digest. A missing or empty photo adds "-".
static uint32_t AddPhoto(uint32_t crc, const CKXDib* photo)
{
    if (!photo || photo->IsEmpty())
        return crc32(crc, reinterpret_cast<const Bytef*>("-"), 1);
    const int shape[3] = { photo->GetWidth(), photo->GetHeight(), photo->GetBitsPerPixel() };
    crc = crc32(crc, reinterpret_cast<const Bytef*>(shape), sizeof shape);
    return crc32(crc, photo->GetBits(), uInt(photo->GetImageSize()));
}

// The order is fixed: front photo, side photo, nose, left ear, right ear, then seven figures. The
// two hair hints count only as set (1) or not (0), not by their points. Only digests from the same
// build of this code can be compared.
uint32_t CProjectTexture::Fingerprint(CFaceProject& project)
{
    // crc32 with a null buffer gives zlib's starting value.
    uint32_t crc = crc32(0, nullptr, 0);
    crc = AddPhoto(crc, project.GetFrontImage());
    crc = AddPhoto(crc, project.GetSideImage());
    crc = AddHint(crc, project.GetNoseHint());
    crc = AddHint(crc, project.GetLeftEarHint());
    crc = AddHint(crc, project.GetRightEarHint());
    const int figures[7] = { project.GetFrontBandTop(), project.GetFrontBandBottom(), project.GetSideBandTop(),
        project.GetSideBandBottom(), project.GetCurveWidth(),
        project.GetFrontHairHint() && project.GetFrontHairHint()->IsSet(),
        project.GetSideHairHint() && project.GetSideHairHint()->IsSet() };
    return crc32(crc, reinterpret_cast<const Bytef*>(figures), sizeof figures);
}

// Sums in double to limit rounding over many vertices; n must not be zero, which SameHead checks
// before calling.
static Vektor_3 Mean(const Vektor_3* p, size_t n)
{
    double x = 0, y = 0, z = 0;
    for (size_t i = 0; i < n; ++i)
        x += p[i].x, y += p[i].y, z += p[i].z;
    return { float(x / double(n)), float(y / double(n)), float(z / double(n)) };
}

bool CProjectTexture::SameHead(const C3DObject& built, const std::vector<Vektor_3>& stored)
{
    const CAlignedArray<Vektor_3>& positions = built.BasePositions();
    const size_t n = stored.size();
    // Different vertex counts, or no vertices at all, never match.
    if (positions.GetSize() != n || n == 0)
        return false;
    const Vektor_3 a0 = Mean(positions.GetData(), n), b0 = Mean(stored.data(), n);
    float low = stored[0].y, high = stored[0].y;
    for (const Vektor_3& p : stored)
        low = std::min(low, p.y), high = std::max(high, p.y);
    const float bound = std::max(high - low, 1e-6f) * kSameHeadTolerance;
    for (size_t i = 0; i < n; ++i) {
        const Vektor_3& a = positions[i];
        const Vektor_3& b = stored[i];
        if (std::fabs((a.x - a0.x) - (b.x - b0.x)) > bound || std::fabs((a.y - a0.y) - (b.y - b0.y)) > bound
            || std::fabs((a.z - a0.z) - (b.z - b0.z)) > bound)
            return false;
    }
    return true;
}

bool CProjectTexture::Take(CFaceProject& project, bool adjustIllumination)
{
    // Clears what an earlier Take kept, so a Take that fails leaves nothing to paint.
    Release();
    const C3DObject* head = project.GetObject();
    if (!head || head->BasePositions().GetSize() == 0 || !project.GetFrontImage() || !project.GetSideImage()
        || project.GetFrontImage()->IsEmpty() || project.GetSideImage()->IsEmpty())
        return false;
    const CAlignedArray<Vektor_3>& positions = head->BasePositions();
    m_head.assign(positions.GetData(), positions.GetData() + positions.GetSize());
    const CHeadBuild::Input input = ProjectBuildInput(project, adjustIllumination);
    // If either photo cannot be copied, Release undoes the head positions already copied.
    if (!m_front.CopyFrom(*input.front) || !m_side.CopyFrom(*input.side)) {
        Release();
        return false;
    }
    // Starts from the project's input, then points each photo and hint at this object's own
    // copies, so nothing in m_input still refers to the project.
    m_input = input;
    m_input.front = &m_front;
    m_input.side = &m_side;
    // A null source (the hint is absent) stays null; otherwise the hint is copied into the member
    // and that member's address is returned.
    const auto copy = [](auto& target, const auto* source) -> decltype(&target) {
        if (!source)
            return nullptr;
        target.Copy(*source);
        return &target;
    };
    m_input.nose = copy(m_nose, input.nose);
    m_input.leftEar = copy(m_leftEar, input.leftEar);
    m_input.rightEar = copy(m_rightEar, input.rightEar);
    m_input.frontHair = copy(m_frontHair, input.frontHair);
    m_input.sideHair = copy(m_sideHair, input.sideHair);
    m_taken = true;
    return true;
}

bool CProjectTexture::Paint(int size, CKXDib& texture, CProgressSink* progress) const
{
    if (!m_taken)
        return false;
    C3DObject built;
    // Each call builds with its own CHeadBuild and C3DObject and only reads the copies made by
    // Take. SameHead runs only after the build reports kOk.
    return CHeadBuild().PaintTexture(m_input, size, texture, &built, progress) == CHeadBuild::kOk
        && SameHead(built, m_head);
}

// shrink_to_fit gives back the positions' memory. Resetting m_input drops the pointers to the
// destroyed photos; the hint members keep their contents but nothing points at them.
void CProjectTexture::Release()
{
    m_taken = false;
    m_head.clear();
    m_head.shrink_to_fit();
    m_front.Destroy();
    m_side.Destroy();
    m_input = {};
}
