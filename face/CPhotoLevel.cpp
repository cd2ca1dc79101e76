#include "face/CPhotoLevel.h"

#include <cmath>
#include <memory>

#include "face/CFaceBitmapProcessor.h"
#include "face/CHeadOutline.h"
#include "face/CHint.h"
#include "model/CVArray.h"

namespace {

constexpr double kRadians = 3.14159265358979323846 / 180;
// Below this the photo is taken as upright; beyond the larger one the
// reading is not a roll (a head and a raised shoulder, a cropped photo).
constexpr double kLeast = 1.0, kMost = 20.0;

} // namespace

// The lean of the head's long axis from the vertical in degrees (positive:
// the top toward the right), from the second moments of the head's pixels
// between its top and the neck, and their centre. False without a head.
static bool Lean(const CKXDib& photo, double& degrees, float& cx, float& cy)
{
    CHeadOutline head;
    if (!head.Make(photo))
        return false;
    const int top = head.Top(), neck = head.Neck();
    double n = 0, sx = 0, sy = 0, xx = 0, yy = 0, xy = 0;
    for (int r = top; r <= neck; ++r)
        for (int c = head.Left(r); c >= 0 && c <= head.Right(r); ++c)
            if (head.Inside(c, r)) {
                n += 1;
                sx += c + 0.5;
                sy += r + 0.5;
                xx += (c + 0.5) * (c + 0.5);
                yy += (r + 0.5) * (r + 0.5);
                xy += (c + 0.5) * (r + 0.5);
            }
    if (n < 100)
        return false;
    cx = float(sx / n);
    cy = float(sy / n);
    xx = xx / n - double(cx) * cx;
    yy = yy / n - double(cy) * cy;
    xy = xy / n - double(cx) * cy;
    // With rows counted downward a top leaning right gives a negative
    // covariance.
    degrees = yy > xx ? -0.5 * std::atan2(2 * xy, yy - xx) / kRadians : 0;
    return true;
}

bool CPhotoLevel::Measure(const CKXDib& photo)
{
    m_degrees = 0;
    double lean = 0;
    if (!Lean(photo, lean, m_cx, m_cy))
        return false;
    // Rows cut off at the neck of a leaning head are not square to its
    // axis, so one reading falls short of the lean; reading the photo again
    // turned by what was found so far closes in on it (an upright head
    // reads as upright).
    double total = 0;
    for (int pass = 0; pass < 6 && std::fabs(lean) >= 0.05 && std::fabs(total + lean) <= kMost; ++pass) {
        total += lean;
        m_degrees = total;
        CKXDib turned;
        float cx = 0, cy = 0;
        if (!Level(photo, turned) || !Lean(turned, lean, cx, cy))
            break;
    }
    m_degrees = std::fabs(total) >= kLeast && std::fabs(total) <= kMost ? total : 0;
    return true;
}

void CPhotoLevel::Map(float& x, float& y) const
{
    if (!Needed())
        return;
    // Turning the top back: a top leaning right turns counter-clockwise on
    // the screen.
    const double a = m_degrees * kRadians, c = std::cos(a), s = std::sin(a);
    const double dx = x - m_cx, dy = y - m_cy;
    x = float(m_cx + c * dx + s * dy);
    y = float(m_cy - s * dx + c * dy);
}

void CPhotoLevel::Unmap(float& x, float& y) const
{
    if (!Needed())
        return;
    const double a = m_degrees * kRadians, c = std::cos(a), s = std::sin(a);
    const double dx = x - m_cx, dy = y - m_cy;
    x = float(m_cx + c * dx - s * dy);
    y = float(m_cy + s * dx + c * dy);
}

static void MoveFrontPoints(CHint& hint, size_t frontPoints, const CPhotoLevel& level, bool back)
{
    const CVArray* points = hint.GetPointList();
    if (!level.Needed() || !points || !hint.IsSet())
        return;
    auto moved = std::make_unique<CVArray>();
    for (size_t i = 0; i < points->GetSize(); ++i) {
        CVertex p = (*points)[i];
        if (i < frontPoints && back)
            level.Unmap(p.x, p.y);
        else if (i < frontPoints)
            level.Map(p.x, p.y);
        moved->Add(p);
    }
    hint.SetPointList(std::move(moved));
}

void CPhotoLevel::Map(CHint& hint, size_t frontPoints) const { MoveFrontPoints(hint, frontPoints, *this, false); }
void CPhotoLevel::Unmap(CHint& hint, size_t frontPoints) const { MoveFrontPoints(hint, frontPoints, *this, true); }

bool CPhotoLevel::Level(const CKXDib& photo, CKXDib& out) const
{
    if (!out.CopyFrom(photo))
        return false;
    if (!Needed())
        return true;
    const CFaceBitmapProcessor bp;
    const int w = photo.GetWidth(), h = photo.GetHeight();
    // Each levelled pixel takes the photo's pixel it came from (the inverse
    // turn), nearest, so the mask colour stays exact.
    const double a = m_degrees * kRadians, c = std::cos(a), s = std::sin(a);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - m_cx, dy = y + 0.5 - m_cy;
            const int sx = int(std::floor(m_cx + c * dx - s * dy));
            const int sy = int(std::floor(m_cy + s * dx + c * dy));
            const bool inside = sx >= 0 && sy >= 0 && sx < w && sy < h;
            bp.SetPixelQuad(out, x, y, inside ? bp.GetPixelQuad(photo, sx, sy) : CFaceBitmapProcessor::kMaskQuad);
        }
    return true;
}
