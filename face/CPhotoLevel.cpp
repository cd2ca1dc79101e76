// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CPhotoLevel.h"

#include <cmath>
#include <memory>
#include <vector>

#include "face/CFaceBitmapProcessor.h"
#include "face/CHairHint.h"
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
    // One reading falls short by a third at most: under half the least
    // lean there is nothing to level.
    if (std::fabs(lean) < kLeast / 2)
        return true;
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

void CPhotoLevel::Map(CHairHint& hint, int cutRows) const
{
    if (!Needed() || !hint.IsSet())
        return;
    const std::unique_ptr<CKXDib> mask = hint.ToMask(false);
    if (!mask)
        return;
    // The hair pixels turned as the photo's are (nearest, so the hair
    // colour stays exact); what the turn uncovers is bare.
    const CFaceBitmapProcessor bp;
    const int w = mask->GetWidth(), h = mask->GetHeight();
    CKXDib turned;
    if (!turned.CopyFrom(*mask))
        return;
    const double a = m_degrees * kRadians, c = std::cos(a), s = std::sin(a);
    const double cy = double(m_cy) + cutRows;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - m_cx, dy = y + 0.5 - cy;
            const int sx = int(std::floor(m_cx + c * dx - s * dy));
            const int sy = int(std::floor(cy + s * dx + c * dy));
            const bool inside = sx >= 0 && sy >= 0 && sx < w && sy < h;
            bp.SetPixelQuad(turned, x, y, inside ? bp.GetPixelQuad(*mask, sx, sy) : 0u);
        }
    hint.FromMask(turned);
}

bool CPhotoLevel::Level(const CKXDib& photo, CKXDib& out) const
{
    if (!out.CopyFrom(photo))
        return false;
    if (!Needed())
        return true;
    const int w = photo.GetWidth(), h = photo.GetHeight();
    if (photo.GetBitsPerPixel() != 32 || out.GetBitsPerPixel() != 32)
        return false;
    // Which pixels are head, read once.
    std::vector<uint8_t> isHead(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = CBitmapProcessor::Row32(photo, y);
        for (int x = 0; x < w; ++x)
            isHead[size_t(y) * size_t(w) + size_t(x)] = !CFaceBitmapProcessor::IsMask(row[x]);
    }
    auto head = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && isHead[size_t(y) * size_t(w) + size_t(x)]; };
    auto pixel = [&](int x, int y) { return CBitmapProcessor::Row32(photo, y)[x]; };
    // Each levelled pixel looks at the spot of the photo it came from (the
    // inverse turn). Whether it is head is read from the four pixels round
    // that spot, weighted by nearness: taking the nearest pixel alone moves
    // the outline by up to half a pixel either way from one row to the
    // next, which where the outline runs nearly level (the crown) makes a
    // row's head jump several pixels wider or narrower than its
    // neighbours'. A head pixel takes the colour of the nearest head pixel
    // round the spot, and background pixels keep theirs, so the mask colour stays exact.
    const double a = m_degrees * kRadians, c = std::cos(a), s = std::sin(a);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - m_cx, dy = y + 0.5 - m_cy;
            const double fx = m_cx + c * dx - s * dy - 0.5, fy = m_cy + s * dx + c * dy - 0.5;
            const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
            const double ax = fx - x0, ay = fy - y0;
            const double weight[4] = { (1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay };
            double cover = 0, best = -1;
            uint32_t colour = CFaceBitmapProcessor::kMaskQuad;
            for (int k = 0; k < 4; ++k) {
                const int px = x0 + (k & 1), py = y0 + (k >> 1);
                if (!head(px, py))
                    continue;
                cover += weight[k];
                if (weight[k] > best) {
                    best = weight[k];
                    colour = pixel(px, py);
                }
            }
            if (cover < 0.5) {
                // Background: the photo's own where it shows background.
                const int nx = int(std::floor(fx + 0.5)), ny = int(std::floor(fy + 0.5));
                const bool inside = nx >= 0 && ny >= 0 && nx < w && ny < h;
                colour = inside && !head(nx, ny) ? pixel(nx, ny) : CFaceBitmapProcessor::kMaskQuad;
            }
            CBitmapProcessor::Row32(out, y)[x] = colour;
        }
    out.SetModified(1);
    return true;
}
