#include "face/CEarHint.h"

#include "model/CArchiveReader.h"
#include "model/CArchiveWriter.h"

namespace {

constexpr uint32_t kSchema = 2;
// Outlines stored under the first schema are not used any more: they are
// read past and dropped.
constexpr uint32_t kDroppedSchema = 1;

} // namespace

void CEarHint::Store(CArchiveWriter& ar)
{
    CHint::Store(ar);
    ar.WriteDword(kSchema);
}

void CEarHint::Load(CArchiveReader& ar)
{
    CHint::Load(ar);
    if (ar.ReadDword() == kDroppedSchema)
        Reset();
}
