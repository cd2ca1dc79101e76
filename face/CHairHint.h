#pragma once
// Where the hairline runs in one photo: per image row (bottom-up) one span of
// hair left and one right of a split column, each a pair of distances from
// that column; (-1, -1) is a row without hair on that side. This holds the
// state the project keeps; painting and brushes build on it.

#include <cstdint>
#include <utility>
#include <vector>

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
    // Row counted from the bottom; (-1, -1) when not set or out of range.
    Span GetLeftSpan(int row) const;
    Span GetRightSpan(int row) const;
    // Takes one pair of spans per row (both lists of the same length), the
    // mask width, split column and hair colour; marks modified.
    void SetSpans(std::vector<Span> left, std::vector<Span> right, int width, int splitColumn, uint32_t hairColor);

    bool IsModified() const { return m_modified != 0; }
    int SetModified(int modified);

    // Frees the spans, rows and width 0, marked modified.
    void Clear();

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
};
