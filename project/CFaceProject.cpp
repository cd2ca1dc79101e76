// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CFaceProject.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "face/CEarHint.h"
#include "face/CHairHint.h"
#include "face/CNoseHint.h"
#include "image/CKXDib.h"
#include "image/CMemObj.h"
#include "model/C3DObject.h"
#include "base/CArchiveReader.h"
#include "base/CFileFailure.h"
#include "base/CInputFile.h"
#include "base/CArchiveWriter.h"
#include "base/CClassRegistry.h"
#include "base/CFileTarget.h"
#include "base/CProgressSink.h"
#include "model/CVArray.h"
#include "model/CVertex.h"
#include "base/ErrorCodes.h"


namespace {

// The last version without bands, help line, hairline hints and curve
// width, and the first with the curve width.
constexpr const char* kVersionBeforeBands = "1.10";
// Both go through CompareVersions: files whose version sorts above "1.10" carry the bands block,
// and those at or above "1.30" carry the curve width.
constexpr const char* kVersionWithCurveWidth = "1.30";

// Ten steps: mesh, four images, strip, three outlines, and the end.
constexpr int kProgressSteps = 10;

void StartProgress(CProgressSink* progress)
{
    if (progress) {
        // Range 0..10 with step 1, matching the ten Step calls of a full read or write.
        progress->SetRange(0, kProgressSteps);
        progress->SetStep(1);
        progress->SetPos(0);
    }
}

// A head spans a few hundred units (a built one the photos' pixels, an
// imported one 500 tall); shape effects stack to some times that. A
// coordinate far beyond is a damaged number, and one such vertex would
// make the head a dot in its own view and every export a spike.
constexpr float kFarthestCoordinate = 1e5f;

// Why a vertex of positions (stride bytes apart) lies out of any head's
// reach, or "" when none does. Not-a-number is left to the renderer, which
// skips such a triangle.
std::string FarVertex(const std::string& what, const void* positions, size_t count, size_t stride)
{
    // Records are walked stride bytes apart, and each is read as a Vektor_3 from its first byte,
    // so one loop serves packed positions and whole model vertex records.
    const auto* bytes = static_cast<const uint8_t*>(positions);
    for (size_t i = 0; i < count; ++i) {
        const auto* p = reinterpret_cast<const Vektor_3*>(bytes + i * stride);
        for (const auto& [axis, value] : { std::pair { 'x', p->x }, std::pair { 'y', p->y }, std::pair { 'z', p->z } }) {
            // fabs of NaN compares false and passes, while an infinity exceeds the limit. For
            // example, y = 250000 on vertex 4 of the mesh gives "vertex 4 of the head has y =
            // 250000, far outside any head ...".
            if (std::fabs(value) > kFarthestCoordinate) {
                char text[200];
                std::snprintf(text, sizeof text, "vertex %zu of %s has %c = %g, far outside any head (a "
                              "coordinate may be up to %g)", i, what.c_str(), axis, double(value),
                              double(kFarthestCoordinate));
                return text;
            }
        }
    }
    return "";
}

// The first far vertex of the mesh or of a keyframe, told.
std::string FarVertex(const C3DObject& object, const C3DEffectArray& strip)
{
    // Checks the base mesh, then the shaped model vertices, then keyframes 1 to 16, and stops at
    // the first far vertex found.
    std::string why = FarVertex("the head", object.BasePositions().GetData(), object.BasePositions().GetSize(),
                                sizeof(Vektor_3));
    const CAlignedArray<Original_Vertex>& model = object.ModelVertices();
    if (why.empty())
        why = FarVertex("the shaped head", model.GetData(), model.GetSize(), sizeof(Original_Vertex));
    for (int slot = 1; slot <= C3DEffectArray::kSlots && why.empty(); ++slot)
        if (const CAlignedArray<Vektor_3>* set = strip.GetVertexSet(slot))
            why = FarVertex("keyframe " + std::to_string(slot), set->GetData(), set->GetSize(), sizeof(Vektor_3));
    return why;
}

void Step(CProgressSink* progress)
{
    if (progress)
        progress->StepIt();
}

void Show(CProgressSink* progress, bool visible)
{
    if (progress)
        progress->Show(visible);
}

// The classes object records in a project file may hold.
const CClassRegistry& ProjectClasses()
{
    // Built once on first use; these three classes are the ones a project archive's object records
    // may create.
    static const CClassRegistry classes { &CVArray::ClassInfo(), &CVertex::ClassInfo(), &CMemObj::ClassInfo() };
    return classes;
}

} // namespace

CFaceProject::CFaceProject()
{
    // A new project owns all ten parts, which Load, Save and the other members check for before
    // use.
    New(0);
}

CFaceProject::~CFaceProject() = default;

int CFaceProject::New(int modified)
{
    // The previous flag is taken before Clear resets it to 0, so New can return it.
    const int previous = m_modified;
    // Clear drops every part first, so the new ones replace them rather than carrying any state
    // over.
    Clear();
    m_object = std::make_unique<C3DObject>(0);
    m_front = std::make_unique<CKXDib>();
    m_side = std::make_unique<CKXDib>();
    m_aux = std::make_unique<CKXDib>();
    m_texture = std::make_unique<CKXDib>();
    m_texture->Create(32, 32, 32);
    // Empty photos and a blank texture hold nothing to save.
    for (CKXDib* image : { m_front.get(), m_side.get(), m_aux.get(), m_texture.get() })
        image->SetModified(0);
    m_nose = std::make_unique<CNoseHint>();
    m_leftEar = std::make_unique<CEarHint>();
    m_rightEar = std::make_unique<CEarHint>();
    m_frontHair = std::make_unique<CHairHint>();
    m_sideHair = std::make_unique<CHairHint>();
    m_curveWidth = 0;
    m_modified = modified;
    m_status = 0;
    return previous;
}

void CFaceProject::Clear()
{
    m_object.reset();
    m_front.reset();
    m_side.reset();
    m_aux.reset();
    m_texture.reset();
    m_nose.reset();
    m_leftEar.reset();
    m_rightEar.reset();
    m_frontHair.reset();
    m_sideHair.reset();
    m_strip.ClearAll();
    // -1 marks a band or reserved value as unset, the same value a file older than the bands gets.
    m_frontBandTop = m_frontBandBottom = -1;
    m_sideBandTop = m_sideBandBottom = -1;
    m_reservedA = m_reservedB = -1;
    m_pathName.clear();
    m_modified = 0;
    m_status = 0;
}

bool CFaceProject::PartsMissing() const
{
    // True after Clear without a following New, or after Swap with a project in that state; every
    // reader and writer checks this first.
    return !m_object || !m_front || !m_side || !m_aux || !m_texture || !m_nose || !m_leftEar || !m_rightEar
        || !m_frontHair || !m_sideHair;
}

bool CFaceProject::Fail(int status, CProgressSink* progress)
{
    // Returns false so callers can end with return Fail(...), while the status stays readable
    // afterwards.
    m_status = status;
    Show(progress, false);
    return false;
}

bool CFaceProject::IsModified() const
{
    // Modified when the project's own flag or any part's flag is set; null parts count as
    // unchanged.
    if (m_modified || m_strip.IsModified())
        return true;
    if ((m_frontHair && m_frontHair->IsModified()) || (m_sideHair && m_sideHair->IsModified()))
        return true;
    if ((m_leftEar && m_leftEar->IsModified()) || (m_rightEar && m_rightEar->IsModified())
        || (m_nose && m_nose->IsModified()))
        return true;
    if (m_object && m_object->IsModified())
        return true;
    for (const CKXDib* image : { m_front.get(), m_side.get(), m_aux.get(), m_texture.get() })
        if (image && image->IsModified())
            return true;
    return false;
}

int CFaceProject::SetModified(int modified)
{
    // Returns the previous flag. The parts' own flags are not touched, so IsModified may stay
    // true.
    return std::exchange(m_modified, modified);
}

void CFaceProject::ClearObject()
{
    if (m_object)
        m_object->Clear();
    // The object is emptied in place rather than replaced, and the project is marked changed.
    m_modified = 1;
}

std::unique_ptr<C3DObject> CFaceProject::ReplaceObject(std::unique_ptr<C3DObject> object)
{
    // A null replacement is refused and null is returned, so the project cannot lose its object
    // this way.
    if (!object)
        return nullptr;
    std::swap(m_object, object);
    m_modified = 1;
    // Hands the previous object back to the caller, who now owns it.
    return object;
}

void CFaceProject::Swap(CFaceProject& other)
{
    using std::swap;
    swap(m_object, other.m_object);
    swap(m_front, other.m_front);
    swap(m_side, other.m_side);
    swap(m_aux, other.m_aux);
    swap(m_texture, other.m_texture);
    swap(m_pathName, other.m_pathName);
    swap(m_nose, other.m_nose);
    swap(m_leftEar, other.m_leftEar);
    swap(m_rightEar, other.m_rightEar);
    swap(m_frontHair, other.m_frontHair);
    swap(m_sideHair, other.m_sideHair);
    m_strip.Swap(other.m_strip);
    swap(m_frontBandTop, other.m_frontBandTop);
    swap(m_frontBandBottom, other.m_frontBandBottom);
    swap(m_sideBandBottom, other.m_sideBandBottom);
    swap(m_sideBandTop, other.m_sideBandTop);
    swap(m_reservedA, other.m_reservedA);
    swap(m_reservedB, other.m_reservedB);
    swap(m_helpLine, other.m_helpLine);
    swap(m_curveWidth, other.m_curveWidth);
    swap(m_status, other.m_status);
    swap(m_modified, other.m_modified);
}

void CFaceProject::SetFrontBand(int top, int bottom)
{
    // Setting the same band again does not mark the project changed.
    if (top != m_frontBandTop || bottom != m_frontBandBottom) {
        m_frontBandTop = top;
        m_frontBandBottom = bottom;
        m_modified = 1;
    }
}

void CFaceProject::SetSideBand(int top, int bottom)
{
    if (top != m_sideBandTop || bottom != m_sideBandBottom) {
        m_sideBandTop = top;
        m_sideBandBottom = bottom;
        m_modified = 1;
    }
}

void CFaceProject::SetHelpLine(int position)
{
    if (position != m_helpLine) {
        m_helpLine = position;
        m_modified = 1;
    }
}

int CFaceProject::CompareVersions(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The unsigned char cast keeps tolower defined for bytes above 127.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When the strings are equal up to the shorter length, the shorter sorts first, so "1.1" <
    // "1.10"; "1.30" > "1.10" is decided at the third character.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool CFaceProject::Load(const std::string& path, CProgressSink* progress)
{
    StartProgress(progress);
    if (PartsMissing())
        return Fail(ERR_WRONG_ARGUMENT, progress);
    std::vector<uint8_t> bytes;
    // The whole file is read into memory first and refused above kProjectLimit; a failed read ends
    // as ERR_OPEN_FILE.
    if (CInputFile::Read(path, CInputFile::kProjectLimit, bytes) != 0)
        return Fail(ERR_OPEN_FILE, progress);
    Show(progress, true);
    CArchiveReader ar(std::move(bytes), ProjectClasses());
    // Cleared so that any reason found afterwards can only come from ReadArchive.
    CFileFailure::Clear();
    if (!ReadArchive(ar, progress)) {
        // ReadArchive may know more exactly what is wrong.
        const std::string why = CFileFailure::Last().result ? CFileFailure::Last().reason : "";
        // Recorded with the status Fail stored and this path, using the generic text when
        // ReadArchive gave no reason.
        CFileFailure::Record(GetStatus(), path, why.empty() ? "not a project file of this program, or a damaged one" : why);
        return false;
    }
    // The path changes only on success, so a failed load keeps the previous name.
    m_pathName = path;
    return true;
}

bool CFaceProject::HasSignature(const void* data, size_t size)
{
    try {
        // No class registry is needed, because only the leading text is read; any exception from
        // short or odd data means no.
        CArchiveReader ar(data, size);
        return ar.ReadText() == kSignature;
    } catch (...) {
        return false;
    }
}

bool CFaceProject::LoadFromMemory(const void* data, size_t size, CProgressSink* progress)
{
    StartProgress(progress);
    if (PartsMissing())
        return Fail(ERR_WRONG_ARGUMENT, progress);
    Show(progress, true);
    // Unlike Load, this neither records a file failure nor updates the path.
    CArchiveReader ar(data, size, ProjectClasses());
    return ReadArchive(ar, progress);
}

bool CFaceProject::ReadArchive(CArchiveReader& ar, CProgressSink* progress)
{
    try {
        // Field order mirrors WriteArchive, including the right ear before the left.
        if (ar.ReadText() != kSignature)
            return Fail(ERR_FILE_FORMAT, progress);
        const std::string version = ar.ReadText();
        m_object->Load(ar);
        Step(progress);
        for (CKXDib* image : { m_front.get(), m_side.get(), m_aux.get(), m_texture.get() }) {
            image->Load(ar);
            Step(progress);
        }
        m_strip.Load(ar);
        Step(progress);

        // Reset before loading, so each hint starts from its defaults rather than from the project
        // held before.
        m_nose->Reset();
        m_rightEar->Reset();
        m_leftEar->Reset();
        m_nose->Load(ar);
        Step(progress);
        m_rightEar->Load(ar);
        Step(progress);
        m_leftEar->Load(ar);
        Step(progress);

        // Strictly newer than "1.10": the bands, help line, reserved values and both hairline
        // hints follow. Older files get -1 bands and reserved values and empty hairline hints,
        // while the help line keeps its value.
        if (CompareVersions(version, kVersionBeforeBands) > 0) {
            m_frontBandTop = ar.ReadInt();
            m_frontBandBottom = ar.ReadInt();
            m_helpLine = ar.ReadInt();
            m_sideBandTop = ar.ReadInt();
            m_sideBandBottom = ar.ReadInt();
            m_reservedB = ar.ReadInt();
            m_reservedA = ar.ReadInt();
            m_frontHair->Load(ar);
            m_sideHair->Load(ar);
        } else {
            m_frontBandTop = m_frontBandBottom = -1;
            m_sideBandTop = m_sideBandBottom = -1;
            m_reservedA = m_reservedB = -1;
            m_frontHair->Clear();
            m_sideHair->Clear();
        }
        const int curveWidth = CompareVersions(version, kVersionWithCurveWidth) >= 0 ? ar.ReadInt() : 0;
        // Files older than "1.30" give 0. A stored width outside 0..2 is ignored and the current
        // value is kept.
        if (curveWidth >= 0 && curveWidth <= 2)
            m_curveWidth = curveWidth;
        // Checked after everything is read, so a file with sound structure but absurd coordinates
        // is refused as a whole.
        if (const std::string why = FarVertex(*m_object, m_strip); !why.empty()) {
            CFileFailure::Record(ERR_FILE_FORMAT, "", why);
            return Fail(ERR_FILE_FORMAT, progress);
        }
        Step(progress);
    } catch (const CArchiveException&) {
        return Fail(ERR_FILE_FORMAT, progress);
    } catch (const std::bad_alloc&) {
        return Fail(ERR_FILE_FORMAT, progress);
    } catch (const std::length_error&) {
        return Fail(ERR_FILE_FORMAT, progress);
    }
    // Reached only after a complete read, so the freshly loaded project counts as unchanged.
    m_modified = 0;
    m_status = 0;
    Show(progress, false);
    return true;
}

void CFaceProject::WriteArchive(CArchiveWriter& ar, CProgressSink* progress)
{
    ar.WriteText(kSignature);
    // Always the current version, so every optional block below is written and a reader takes the
    // newest branches.
    ar.WriteText(kVersion);
    m_object->Store(ar);
    Step(progress);
    for (CKXDib* image : { m_front.get(), m_side.get(), m_aux.get(), m_texture.get() }) {
        image->Store(ar);
        Step(progress);
    }
    m_strip.Store(ar);
    Step(progress);
    m_nose->Store(ar);
    Step(progress);
    m_rightEar->Store(ar);
    Step(progress);
    m_leftEar->Store(ar);
    Step(progress);
    // Same order in which ReadArchive reads them, with reservedB before reservedA.
    ar.WriteInt(m_frontBandTop);
    ar.WriteInt(m_frontBandBottom);
    ar.WriteInt(m_helpLine);
    ar.WriteInt(m_sideBandTop);
    ar.WriteInt(m_sideBandBottom);
    ar.WriteInt(m_reservedB);
    ar.WriteInt(m_reservedA);
    m_frontHair->Store(ar);
    m_sideHair->Store(ar);
    ar.WriteInt(m_curveWidth);
    Step(progress);
}

bool CFaceProject::SaveToMemory(std::vector<uint8_t>& bytes)
{
    // Sets m_status directly, as there is no progress display to hide.
    if (PartsMissing()) {
        m_status = ERR_WRONG_ARGUMENT;
        return false;
    }
    CArchiveWriter ar;
    // No progress is shown, and the path and modified flag are left alone, so an in-memory copy
    // does not count as saving.
    WriteArchive(ar, nullptr);
    bytes = ar.Bytes();
    m_status = 0;
    return true;
}

bool CFaceProject::Save(const std::string& path, CProgressSink* progress)
{
    StartProgress(progress);
    if (PartsMissing())
        return Fail(ERR_WRONG_ARGUMENT, progress);
    // Writing clears the parts' change flags as it goes; if the file does
    // not come about, the project must still count as unsaved.
    const bool wasModified = IsModified();
    if (!WriteFile(path, progress)) {
        if (wasModified)
            m_modified = 1;
        return false;
    }
    // Only once the file exists does the project take the new path and count as saved.
    m_pathName = path;
    m_modified = 0;
    m_status = 0;
    Show(progress, false);
    return true;
}

bool CFaceProject::WriteFile(const std::string& path, CProgressSink* progress)
{
    // The new file is written beside the target and only renamed over it
    // once complete, so the previous project survives any failure.
    if (const int check = CFileTarget::Check(path, kMinFreeBytes))
        return Fail(check, progress);
    Show(progress, true);
    // The lambda writes the temporary file; returning false from it makes WriteVia report a
    // failure.
    const int result = CFileTarget::WriteVia(path, [&](const std::string& temporary) {
        CArchiveWriter ar;
        if (!ar.CreateFile(temporary))
            return false;
        try {
            WriteArchive(ar, progress);
            ar.Close();
        } catch (const CArchiveException& e) {
            // The archive's text ends with the system's reason.
            const std::string what = e.what();
            // Keeps the text after the last ": ", so "writing x: No space left on device" records
            // just "No space left on device"; without a colon the whole text is kept.
            const size_t colon = what.rfind(": ");
            CFileFailure::Record(ERR_FILE_WRITE, path, colon == std::string::npos ? what : what.substr(colon + 2));
            return false;
        } catch (const std::bad_alloc&) {
            CFileFailure::Record(ERR_INSUFFICIENT_MEMORY, path, "not enough memory");
            return false;
        }
        return true;
    });
    // WriteVia gives 0 on success; any other value is stored by Fail, which returns false.
    return result == 0 || Fail(result, progress);
}
