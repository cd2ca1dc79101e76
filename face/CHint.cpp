#include "face/CHint.h"

#include <string>
#include <utility>

#include "model/CArchiveReader.h"
#include "model/CArchiveWriter.h"

namespace {

constexpr uint32_t kRecordVersion = 1;

} // namespace

void CHint::SetPointList(std::unique_ptr<CVArray> points)
{
    m_points = std::move(points);
    m_set = m_points ? 1 : 0;
    m_modified = 1;
}

int CHint::SetModified(int modified)
{
    return std::exchange(m_modified, modified);
}

void CHint::Reset()
{
    m_points.reset();
    m_set = 0;
    m_frontAngle = 0;
    m_sideAngle = 0;
}

void CHint::Clear()
{
    Reset();
    m_modified = 1;
}

void CHint::Store(CArchiveWriter& ar)
{
    ar.WriteDword(kRecordVersion);
    ar.WriteInt(m_set);
    if (m_set != 0)
        ar.WriteObject(m_points.get());
    ar.WriteDword(m_color);
    ar.WriteInt(m_selectedPoint);
    ar.WriteDword(m_selectionColor);
    ar.WriteInt(m_minAngle);
    ar.WriteInt(m_maxAngle);
    ar.WriteInt(m_frontAngle);
    ar.WriteInt(m_sideAngle);
    ar.WriteInt(m_handleSize);
    ar.WriteInt(m_tolerance);
    m_modified = 0;
}

void CHint::Load(CArchiveReader& ar)
{
    const uint32_t version = ar.ReadDword();
    if (version != kRecordVersion)
        throw CArchiveException(CArchiveException::Cause::BadData,
                                "hint record: unknown version " + std::to_string(version));
    m_set = ar.ReadInt();
    m_points.reset();
    if (m_set != 0) {
        // The list may be one read before (a back-reference); each hint owns
        // its own copy.
        if (std::shared_ptr<CVArray> points = ar.ReadObjectOf<CVArray>())
            m_points = std::make_unique<CVArray>(*points);
    }
    m_color = ar.ReadDword();
    m_selectedPoint = ar.ReadInt();
    m_selectionColor = ar.ReadDword();
    m_minAngle = ar.ReadInt();
    m_maxAngle = ar.ReadInt();
    m_frontAngle = ar.ReadInt();
    m_sideAngle = ar.ReadInt();
    m_handleSize = ar.ReadInt();
    m_tolerance = ar.ReadInt();
    m_modified = 0;
}
