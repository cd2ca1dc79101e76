// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the hairline runs in one photo: per image row (bottom-up) one span of
// hair left and one right of a split column, each a pair of distances from
// that column; (-1, -1) is a row without hair on that side. This holds the
// state the project keeps.
//
// The hint view paints the hair into a mask image (32 bits, the photo's
// size) with three round brushes of the hair colour; FromMask condenses the
// mask into the spans and ToMask paints them back. Brushes and their
// outline cursors belong to the editing session and are not stored.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "face/CCursorShape.h"
#include "image/CKXDib.h"
#include "image/CRect.h"

class CArchiveReader;
class CArchiveWriter;

class CHairHint {
public:
    using Span = std::pair<int32_t, int32_t>;

    CHairHint() = default;
    virtual ~CHairHint() = default;
    CHairHint(const CHairHint&) = delete;
    CHairHint& operator=(const CHairHint&) = delete;

    bool IsSet() const { return m_rows > 0; }
    int GetRows() const { return m_rows; }
    int GetWidth() const { return m_width; }
    uint32_t GetHairColor() const { return m_hairColor; }
    int GetSplitColumn() const { return m_splitColumn; }
    int GetCurrentBrush() const { return m_currentBrush; }
    // The spans of a memory row (counted from the bottom), or with
    // fromBottom of the index rows - row, as the face builder counts;
    // (-1, -1) when not set or out of range.
    Span GetLeftSpan(int row, bool fromBottom = false) const;
    Span GetRightSpan(int row, bool fromBottom = false) const;
    // Accepts columns > 0.
    int SetSplitColumn(int column);
    // Takes one pair of spans per row (both lists of the same length), the
    // mask width, split column and hair colour; marks modified.
    void SetSpans(std::vector<Span> left, std::vector<Span> right, int width, int splitColumn, uint32_t hairColor);

    bool IsModified() const { return m_modified != 0; }
    int SetModified(int modified);

    // Frees the spans, rows and width 0, marked modified; brushes and
    // cursors stay.
    void Clear();

    // Spans, colour, split column, brush index, brushes and cursors of the
    // other hint; marked modified.
    void Copy(const CHairHint& other);
    // Re-cuts the hint to the part of the mask inside the rectangle
    // (top-down, within rows x width) with a new split column inside it
    // (0 < column < rectangle width); 0 and no change otherwise.
    int Rescale(const CRect& rect, int splitColumn);

    // Three round brushes painting the hair colour (which the hint takes
    // as its own): diameters size, 2 size / 3 and size / 3, rounded, each
    // at least 1 (a size below 1 counts as 1). Old brushes and cursors go.
    // The current brush becomes 1 unless it is 0, 1 or 2. Returns 3.
    int CreateBrushes(uint32_t hairColor, int size);
    int GetBrushCount() const { return int(m_brushes.size()); }
    const CKXDib* GetBrush(int index) const;
    // Accepts 0 ... brush count - 1.
    int SelectBrush(int index);
    // Once per set of brushes: a monochrome ellipse outline per brush, of
    // the brush's size as it shows in the view (view / image scale), hot
    // spot at its centre.
    int CreateCursors(const CRect& view, const CRect& image);
    // A copy of the current brush's cursor; none when no brush is selected.
    std::optional<CCursorShape> GetBrushCursor() const;
    // Blends the current brush centred on the top-down position (x, y)
    // into the mask; Erase paints its shape opaque black instead.
    int Stamp(int x, int y, CKXDib& mask) const;
    int Erase(int x, int y, CKXDib& mask) const;

    // Takes the spans of every row of a 32-bit mask, measured from the
    // split column (which must lie inside the mask, > 0); marks modified.
    int FromMask(const CKXDib& mask);
    // Paints the spans into the image (made rows x width x 32 bits when its
    // size differs), cleared to 0 first, hair pixels in the hair colour.
    // The solid form fills each side up to the split column. 0 when not set.
    int ToMask(CKXDib& image, bool solid) const;
    std::unique_ptr<CKXDib> ToMask(bool solid) const;

    // Hairline hint record: DWORD 1, hair colour, rows, width, split
    // column, current brush, then the left and the right spans. Reading
    // discards the old spans first and reads nothing more from a record of
    // another version. Both clear the modified flag.
    void Store(CArchiveWriter& ar);
    void Load(CArchiveReader& ar);

private:
    int m_rows = 0;
    int m_width = 0;
    std::vector<Span> m_left;
    std::vector<Span> m_right;
    uint32_t m_hairColor = 0xFFFFFFFFu;
    int m_splitColumn = -1;
    int m_currentBrush = -1;
    int m_modified = 0;
    std::vector<CKXDib> m_brushes;
    std::vector<CCursorShape> m_cursors;
};
