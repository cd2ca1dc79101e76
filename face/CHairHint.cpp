#include "face/CHairHint.h"

#include "model/CArchiveReader.h"
#include "model/CArchiveWriter.h"

namespace {

constexpr uint32_t kRecordVersion = 1;
constexpr CHairHint::Span kNoHair { -1, -1 };

} // namespace

CHairHint::Span CHairHint::GetLeftSpan(int row) const
{
    return IsSet() && row >= 0 && row < m_rows ? m_left[size_t(row)] : kNoHair;
}

CHairHint::Span CHairHint::GetRightSpan(int row) const
{
    return IsSet() && row >= 0 && row < m_rows ? m_right[size_t(row)] : kNoHair;
}

void CHairHint::SetSpans(std::vector<Span> left, std::vector<Span> right, int width, int splitColumn,
                         uint32_t hairColor)
{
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
    return std::exchange(m_modified, modified);
}

void CHairHint::Clear()
{
    m_left.clear();
    m_right.clear();
    m_rows = 0;
    m_width = 0;
    m_modified = 1;
}

void CHairHint::Store(CArchiveWriter& ar)
{
    ar.WriteDword(kRecordVersion);
    ar.WriteDword(m_hairColor);
    ar.WriteInt(m_rows);
    ar.WriteInt(m_width);
    ar.WriteInt(m_splitColumn);
    ar.WriteInt(m_currentBrush);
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
    m_rows = rows;
}
