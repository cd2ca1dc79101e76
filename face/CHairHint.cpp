// SPDX-License-Identifier: GPL-3.0-or-later
#include "face/CHairHint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/CBitmapProcessor.h"
#include "face/MulDiv.h"
#include "base/CArchiveReader.h"
#include "base/CArchiveWriter.h"

namespace {

// Store writes this first, and Load reads nothing further from a record whose first DWORD differs,
// leaving the spans empty and the hint unset.
constexpr uint32_t kRecordVersion = 1;
// Returned for rows that are unset or out of range; ToMask draws nothing on a side whose outer
// distance (left) or far distance (right) is negative.
constexpr CHairHint::Span kNoHair { -1, -1 };
// Cursors are at least the usual cursor size; larger brushes get larger ones.
constexpr int kCursorSize = 32;
// The colour the brush shapes are drawn in before they take the hair colour.
constexpr uint32_t kShapeQuad = 0x00ff00ff;
// Erase recolours the brush's hair pixels to this value, and FromMask matches only the exact hair
// colour, so erased pixels read back as no hair unless the hair colour is this same value.
constexpr uint32_t kEraseQuad = 0xff000000;

// Reinterprets a row's bytes as 32-bit pixels; it is only meaningful for 32-bit images, which
// every caller here either creates or checks for.
uint32_t* Row32(CKXDib& image, int memoryRow)
{
    return reinterpret_cast<uint32_t*>(image.GetRow(memoryRow));
}

const uint32_t* Row32(const CKXDib& image, int memoryRow)
{
    return reinterpret_cast<const uint32_t*>(image.GetRow(memoryRow));
}

// A disc filling the c x c square, in the shape colour on 0.
bool MakeDisc(CKXDib& brush, int c)
{
    if (!brush.Create(c, c, 32))
        return false;
    const double r = c / 2.0;
    for (int y = 0; y < c; ++y) {
        uint32_t* row = Row32(brush, y);
        // Each pixel is tested at its centre: with c = 3, r = 1.5 and the corner pixel has dx = dy
        // = -1, so 2 <= 2.25 and the disc fills the whole square; with c = 4, r = 2 and the corner
        // gives 4.5 > 4, so the corners stay 0.
        const double dy = y + 0.5 - r;
        for (int x = 0; x < c; ++x) {
            const double dx = x + 0.5 - r;
            if (dx * dx + dy * dy <= r * r)
                row[x] = kShapeQuad;
        }
    }
    return true;
}

// The outline of the ellipse in the box from (2, 2) to (w + 2, h + 2),
// drawn two pixels wide.
CCursorShape OutlineCursor(int w, int h)
{
    CCursorShape shape;
    // At least the usual cursor size, and large enough for the ellipse plus a two-pixel margin on
    // each side.
    shape.width = shape.height = std::max({ kCursorSize, w + 4, h + 4 });
    // The hot spot is the ellipse centre rounded down, the same rounding Stamp uses when it
    // centres the brush with x - width / 2.
    shape.hotX = w / 2 + 2;
    shape.hotY = h / 2 + 2;
    shape.black.assign(size_t(shape.width) * size_t(shape.height), 0);
    // Semi-axes are held at 0.5 or more so a brush shown one pixel wide or tall cannot make the
    // divisions below divide by zero.
    const double a = std::max(w / 2.0, 0.5), b = std::max(h / 2.0, 0.5);
    const double cx = 2 + w / 2.0, cy = 2 + h / 2.0;
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double len = std::sqrt(dx * dx + dy * dy);
            // r is 1 on the ellipse, below 1 inside it and above 1 outside. For example, with w =
            // h = 10 (a = b = 5), a pixel at dx = 5.5, dy = 0 gives len 5.5 and r 1.1, so len / r
            // = 5 and the distance is 0.5, which is marked.
            const double r = std::sqrt((dx / a) * (dx / a) + (dy / b) * (dy / b));
            // Distance to the curve along the ray from the centre.
            const double distance = r > 0 ? std::fabs(len - len / r) : std::min(a, b);
            // Marking everything within one pixel on either side of the curve is what makes the
            // outline two pixels wide.
            if (distance <= 1.0)
                shape.black[size_t(y) * size_t(shape.width) + size_t(x)] = 1;
        }
    }
    return shape;
}

// Spans may come from a file: columns are worked out wide and clipped.
void FillColumns(uint32_t* row, int width, long long from, long long to, uint32_t value)
{
    // The range is inclusive and clipped to the row. When from ends up past to, nothing is
    // written: for example, from -3 and to -1 writes no pixel.
    from = std::max(from, 0LL);
    to = std::min(to, (long long)width - 1);
    for (long long x = from; x <= to; ++x)
        row[x] = value;
}

} // namespace

CHairHint::Span CHairHint::GetLeftSpan(int row, bool fromBottom) const
{
    // Wide: the row count may come from a damaged file.
    const long long r = fromBottom ? (long long)m_rows - row : row;
    // With fromBottom, rows 100 and row 1 read index 99, while row 0 gives index 100 and therefore
    // no hair. Both the count and the vectors' sizes are checked before indexing.
    return IsSet() && r >= 0 && r < m_rows && size_t(r) < m_left.size() ? m_left[size_t(r)] : kNoHair;
}

CHairHint::Span CHairHint::GetRightSpan(int row, bool fromBottom) const
{
    // Wide: the row count may come from a damaged file.
    const long long r = fromBottom ? (long long)m_rows - row : row;
    return IsSet() && r >= 0 && r < m_rows && size_t(r) < m_right.size() ? m_right[size_t(r)] : kNoHair;
}

int CHairHint::SetSplitColumn(int column)
{
    // Only the column changes: the stored spans are not re-measured, so from now on they count
    // from the new column.
    if (column <= 0)
        return 0;
    m_splitColumn = column;
    m_modified = 1;
    return 1;
}

void CHairHint::SetSpans(std::vector<Span> left, std::vector<Span> right, int width, int splitColumn,
                         uint32_t hairColor)
{
    // The left list sets the row count. The right list is padded with no-hair rows or cut down to
    // match it, so both lists hold exactly m_rows entries.
    right.resize(left.size(), kNoHair);
    m_left = std::move(left);
    m_right = std::move(right);
    m_rows = int(m_left.size());
    m_width = width;
    m_splitColumn = splitColumn;
    m_hairColor = hairColor;
    m_modified = 1;
}

int CHairHint::SetModified(int modified)
{
    // Returns the previous flag.
    return std::exchange(m_modified, modified);
}

void CHairHint::Clear()
{
    // Hair colour, split column and the brush selection are kept along with the brushes.
    m_left.clear();
    m_right.clear();
    m_rows = 0;
    m_width = 0;
    m_modified = 1;
}

void CHairHint::Copy(const CHairHint& other)
{
    // Without this guard, clearing m_brushes would empty the source before the loop copies from
    // it.
    if (&other == this)
        return;
    m_rows = other.m_rows;
    m_width = other.m_width;
    m_left = other.m_left;
    m_right = other.m_right;
    m_hairColor = other.m_hairColor;
    m_splitColumn = other.m_splitColumn;
    m_currentBrush = other.m_currentBrush;
    // Each brush image is duplicated with CopyFrom into a fresh image before it is stored.
    m_brushes.clear();
    for (const CKXDib& brush : other.m_brushes) {
        CKXDib copy;
        copy.CopyFrom(brush);
        m_brushes.push_back(std::move(copy));
    }
    m_cursors = other.m_cursors;
    m_modified = 1;
}

int CHairHint::Rescale(const CRect& rect, int splitColumn)
{
    // The rectangle is in top-down rows and must lie inside the painted area. The new split column
    // must fall strictly inside the rectangle's width, because FromMask refuses it otherwise.
    if (!IsSet() || rect.IsEmpty() || rect.left < 0 || rect.top < 0 || rect.right > m_width || rect.bottom > m_rows
        || splitColumn <= 0 || splitColumn >= rect.Width())
        return 0;
    // Through the painted mask, so the new spans mean exactly what the old
    // ones did inside the rectangle.
    CKXDib mask;
    if (!ToMask(mask, false) || !mask.Crop(rect))
        return 0;
    // FromMask reads m_splitColumn, so the new column is set before the call and the old one is
    // put back if the call fails; on failure the hint is left as it was.
    const int oldSplit = m_splitColumn;
    m_splitColumn = splitColumn;
    if (!FromMask(mask)) {
        m_splitColumn = oldSplit;
        return 0;
    }
    return 1;
}

int CHairHint::CreateBrushes(uint32_t hairColor, int size)
{
    m_brushes.clear();
    m_cursors.clear();
    size = std::max(size, 1);
    // Rounded thirds: a third of an integer is never a half.
    const int sizes[3] = { size, std::max((2 * size + 1) / 3, 1), std::max((size + 1) / 3, 1) };
    const CBitmapProcessor processor;
    for (int c : sizes) {
        CKXDib brush;
        // Any failure drops every brush, so the brush count is always either 0 or 3. The cursors
        // were already cleared above.
        if (!MakeDisc(brush, c) || !processor.ReplaceColor(brush, kShapeQuad, hairColor)) {
            m_brushes.clear();
            return 0;
        }
        m_brushes.push_back(std::move(brush));
    }
    // What the brushes paint is what FromMask looks for.
    m_hairColor = hairColor;
    // A valid earlier selection survives new brushes.
    if (m_currentBrush < 0 || m_currentBrush > 2)
        m_currentBrush = 1;
    return 3;
}

const CKXDib* CHairHint::GetBrush(int index) const
{
    return index >= 0 && index < GetBrushCount() ? &m_brushes[size_t(index)] : nullptr;
}

int CHairHint::SelectBrush(int index)
{
    if (index < 0 || index >= GetBrushCount())
        return 0;
    m_currentBrush = index;
    return 1;
}

int CHairHint::CreateCursors(const CRect& view, const CRect& image)
{
    // Once made, cursors stay as they are; a change of view scale only shows in them after
    // CreateBrushes clears them. With no brushes, this succeeds and makes no cursors.
    if (!m_cursors.empty())
        return 1;
    if (view.IsEmpty() || image.IsEmpty())
        return 0;
    for (const CKXDib& brush : m_brushes) {
        // The brush's span of width - 1 pixels is scaled and 1 is added, so a 1-pixel brush stays
        // 1 pixel. For example, an 11-pixel brush with a 1000-pixel image shown 500 wide gives 10
        // * 500 / 1000 + 1 = 6.
        const int w = MulDiv(brush.GetWidth() - 1, view.Width(), image.Width()) + 1;
        const int h = MulDiv(brush.GetHeight() - 1, view.Height(), image.Height()) + 1;
        m_cursors.push_back(OutlineCursor(w, h));
    }
    return 1;
}

std::optional<CCursorShape> CHairHint::GetBrushCursor() const
{
    // There is no cursor before CreateCursors has run for the current brushes.
    if (m_currentBrush < 0 || size_t(m_currentBrush) >= m_cursors.size())
        return std::nullopt;
    return m_cursors[size_t(m_currentBrush)];
}

int CHairHint::Stamp(int x, int y, CKXDib& mask) const
{
    const CKXDib* brush = GetBrush(m_currentBrush);
    if (brush == nullptr || mask.IsEmpty())
        return 0;
    // Centred as the cursor's hot spot is.
    const int left = x - brush->GetWidth() / 2;
    const int top = y - brush->GetHeight() / 2;
    // The brush's top-down top edge is turned into the row of its bottom edge counted from the
    // mask's bottom. For example, mask height 100, brush 10 and y = 50 give top 45 and 100 - 45 -
    // 10 = 45.
    return brush->Blend(mask, left, mask.GetHeight() - top - brush->GetHeight());
}

int CHairHint::Erase(int x, int y, CKXDib& mask) const
{
    const CKXDib* brush = GetBrush(m_currentBrush);
    if (brush == nullptr || mask.IsEmpty())
        return 0;
    // A copy of the brush is recoloured, so the stored brush goes on painting hair.
    CKXDib eraser;
    if (!eraser.CopyFrom(*brush) || !CBitmapProcessor().ReplaceColor(eraser, m_hairColor, kEraseQuad))
        return 0;
    const int left = x - eraser.GetWidth() / 2;
    const int top = y - eraser.GetHeight() / 2;
    return eraser.Blend(mask, left, mask.GetHeight() - top - eraser.GetHeight());
}

int CHairHint::FromMask(const CKXDib& mask)
{
    if (mask.IsEmpty() || mask.GetBitsPerPixel() != 32 || mask.GetImageSize() <= 3 || m_splitColumn <= 0
        || m_splitColumn >= mask.GetWidth())
        return 0;
    const int s = m_splitColumn;
    const int width = mask.GetWidth();
    const uint32_t hair = m_hairColor;
    std::vector<Span> left(size_t(mask.GetHeight()), kNoHair), right(size_t(mask.GetHeight()), kNoHair);
    for (int r = 0; r < mask.GetHeight(); ++r) {
        const uint32_t* row = Row32(mask, r);
        // Only the outermost and innermost hair pixels of each side are kept, so gaps between them
        // come back filled by ToMask. For example, with s = 10 and hair in columns 3 to 6, outer
        // is 7. The inner search tests columns 10, 9, 8 and 7 and stops at 6, giving inner 4, and
        // ToMask refills columns 3 to 6.
        for (int c = 0; c < s; ++c) {
            if (row[c] == hair) {
                const int outer = s - c;
                int inner = 0;
                while (inner < outer && row[s - inner] != hair)
                    ++inner;
                left[size_t(r)] = { outer, inner };
                break;
            }
        }
        // On the right, hair in columns 13 to 15 with s = 10 gives inner 3 and far distance 16 -
        // 10 = 6, which ToMask paints back as columns 13 to 15.
        for (int c = s; c < width; ++c) {
            if (row[c] == hair) {
                const int inner = c - s;
                int last = width - 1;
                while (last > c && row[last] != hair)
                    --last;
                right[size_t(r)] = { inner, last + 1 - s };
                break;
            }
        }
    }
    m_left = std::move(left);
    m_right = std::move(right);
    // The row count and width are both taken from the mask, which replaces the previous hint
    // wholesale.
    m_rows = mask.GetHeight();
    m_width = width;
    m_modified = 1;
    return 1;
}

int CHairHint::ToMask(CKXDib& image, bool solid) const
{
    if (!IsSet() || m_left.size() < size_t(m_rows) || m_right.size() < size_t(m_rows))
        return 0;
    // The image is recreated only when its size or depth differs; otherwise it is cleared to 0 so
    // no earlier paint survives.
    if (image.GetWidth() != m_width || image.GetHeight() != m_rows || image.GetBitsPerPixel() != 32) {
        if (!image.Create(m_width, m_rows, 32))
            return 0;
    } else if (!image.Fill(0)) {
        return 0;
    }
    // Widened so split-column arithmetic with distances read from a file cannot overflow an int.
    const long long s = m_splitColumn;
    for (int r = 0; r < m_rows; ++r) {
        uint32_t* row = Row32(image, r);
        const auto [lo, li] = m_left[size_t(r)];
        // A damaged inner distance larger than the outer one leaves from past to, so that side of
        // the row stays empty.
        if (lo >= 0)
            FillColumns(row, m_width, s - lo, solid ? s : s - li, m_hairColor);
        // The inner distance is where the hair starts: the first column
        // FromMask found, so that painting and reading back agree.
        const auto [ri, ro] = m_right[size_t(r)];
        if (ro >= 0)
            FillColumns(row, m_width, solid ? s - 1 : s + ri, s + ro - 1, m_hairColor);
    }
    image.SetModified(1);
    return 1;
}

std::unique_ptr<CKXDib> CHairHint::ToMask(bool solid) const
{
    auto image = std::make_unique<CKXDib>();
    if (!ToMask(*image, solid))
        return nullptr;
    return image;
}

void CHairHint::Store(CArchiveWriter& ar)
{
    ar.WriteDword(kRecordVersion);
    ar.WriteDword(m_hairColor);
    ar.WriteInt(m_rows);
    ar.WriteInt(m_width);
    ar.WriteInt(m_splitColumn);
    ar.WriteInt(m_currentBrush);
    // Span lists follow only for a positive row count, which is exactly what Load expects.
    if (m_rows > 0) {
        for (const Span& s : m_left) {
            ar.WriteInt(s.first);
            ar.WriteInt(s.second);
        }
        for (const Span& s : m_right) {
            ar.WriteInt(s.first);
            ar.WriteInt(s.second);
        }
    }
    m_modified = 0;
}

void CHairHint::Load(CArchiveReader& ar)
{
    // A record of another version therefore leaves an unset hint that still has the earlier hair
    // colour, split column and brush index.
    m_left.clear();
    m_right.clear();
    m_rows = 0;
    m_width = 0;
    m_modified = 0;
    if (ar.ReadDword() != kRecordVersion)
        return;
    m_hairColor = ar.ReadDword();
    const int32_t rows = ar.ReadInt();
    m_width = ar.ReadInt();
    m_splitColumn = ar.ReadInt();
    m_currentBrush = ar.ReadInt();
    if (rows <= 0) {
        // Nothing follows; a negative count is kept as it stands (not set).
        m_rows = rows;
        return;
    }
    // Two spans of two ints per row: refuse a count the file cannot hold
    // before allocating for it.
    ar.Require(size_t(rows) * 16);
    std::vector<Span> left(static_cast<size_t>(rows)), right(static_cast<size_t>(rows));
    for (Span& s : left) {
        s.first = ar.ReadInt();
        s.second = ar.ReadInt();
    }
    for (Span& s : right) {
        s.first = ar.ReadInt();
        s.second = ar.ReadInt();
    }
    m_left = std::move(left);
    m_right = std::move(right);
    // The count is set last, once both lists of that length are in place.
    m_rows = rows;
}
