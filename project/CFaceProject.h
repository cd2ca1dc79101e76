// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The project document: one textured head with everything needed to
// rebuild, edit and animate it (mesh, front, side and auxiliary photos,
// texture, nose and ear outlines, hairline hints, keyframe strip, the
// hairline editor's bands), and its .vtp file.
//
// The file is one archive stream read and written strictly in order: the
// signature "KX-VULTO", the version text (written "1.30"), the mesh, the four
// images, the strip, the nose, right-ear and left-ear outlines, then (after
// "1.10") the bands, help line, reserved values and both hairline hints, and
// (from "1.30") the curve width. Versions compare as case-insensitive text.
//
// Load and Save report the error codes of model/ErrorCodes.h through
// GetStatus(); the parts are owned here and handed out as borrowed pointers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "project/C3DEffectArray.h"

class C3DObject;
class CArchiveReader;
class CArchiveWriter;
class CEarHint;
class CHairHint;
class CKXDib;
class CNoseHint;
class CProgressSink;

class CFaceProject {
public:
    static constexpr const char* kSignature = "KX-VULTO";
    static constexpr const char* kVersion = "1.30";
    // Save refuses a drive with this many free bytes or fewer.
    static constexpr unsigned long long kMinFreeBytes = 4000000;

    // Empty, with every part created (New(0)).
    CFaceProject();
    ~CFaceProject();
    CFaceProject(const CFaceProject&) = delete;
    CFaceProject& operator=(const CFaceProject&) = delete;

    // Replaces every part with an empty one (the texture a blank 32 x 32
    // image) and sets the modified flag to the given value; returns the
    // previous one.
    int New(int modified);
    // Deletes every part (the accessors return null until New), empties the
    // strip, the path and the bands; help line and curve width stay.
    void Clear();

    // Reads a project file into the existing parts. On failure the status
    // tells why (3 parts missing, 15 cannot open, 17 bad format) and the
    // parts keep whatever they received.
    bool Load(const std::string& path, CProgressSink* progress = nullptr);
    // Whether the bytes begin as a project file of this program does: a
    // file that does and still cannot be read is damaged or cut short, one
    // that does not is some other kind of file.
    static bool HasSignature(const void* data, size_t size);
    // The reason Load records for a file it cannot read when the reader
    // knows nothing more exact.
    static constexpr const char* kUnreadableReason = "not a project file of this program, or a damaged one";
    // The same from bytes in memory; the path name is left unchanged.
    bool LoadFromMemory(const void* data, size_t size, CProgressSink* progress = nullptr);
    // Writes the project to a new file beside the target and renames it over
    // the target once every byte is on disk, so a failure leaves any previous
    // file as it was. Status 3 parts missing, 19 directory not writable,
    // 10 too little free space, 12 writing failed.
    bool Save(const std::string& path, CProgressSink* progress = nullptr);
    // The file's bytes, as Save would write them; clears the change flags as
    // Save does, except the project's own.
    bool SaveToMemory(std::vector<uint8_t>& bytes);

    // The project's own flag or any part's change flag.
    bool IsModified() const;
    int SetModified(int modified);
    // Empties the mesh and marks the project modified.
    void ClearObject();
    // Puts a new mesh in place of the present one (null is refused) and
    // marks the project modified; returns the old mesh, which a window
    // may still show until it is given the new one.
    std::unique_ptr<C3DObject> ReplaceObject(std::unique_ptr<C3DObject> object);
    // Takes a head just built from the photos: its mesh and texture (swapped
    // with texture) replace the project's, and the keyframes are carried to
    // it (all cleared when there was no head before). Returns the old mesh,
    // as ReplaceObject does; null, and nothing changed, for no head.
    std::unique_ptr<C3DObject> TakeBuiltHead(std::unique_ptr<C3DObject> head, CKXDib& texture);
    // Exchanges everything with the other project (parts, path, bands,
    // flags), so a project can be read aside and taken over once whole.
    void Swap(CFaceProject& other);
    int GetStatus() const { return m_status; }

    C3DObject* GetObject() { return m_object.get(); }
    CKXDib* GetFrontImage() { return m_front.get(); }
    CKXDib* GetSideImage() { return m_side.get(); }
    CKXDib* GetAuxImage() { return m_aux.get(); }
    CKXDib* GetTexture() { return m_texture.get(); }
    const std::string& GetPathName() const { return m_pathName; }
    // The file the project belongs to, for one read from elsewhere (a
    // safety copy of it, say).
    void SetPathName(std::string path) { m_pathName = std::move(path); }
    CNoseHint* GetNoseHint() { return m_nose.get(); }
    CEarHint* GetLeftEarHint() { return m_leftEar.get(); }
    CEarHint* GetRightEarHint() { return m_rightEar.get(); }
    CHairHint* GetFrontHairHint() { return m_frontHair.get(); }
    CHairHint* GetSideHairHint() { return m_sideHair.get(); }
    C3DEffectArray& GetEffectArray() { return m_strip; }
    const C3DEffectArray& GetEffectArray() const { return m_strip; }

    int GetFrontBandTop() const { return m_frontBandTop; }
    int GetFrontBandBottom() const { return m_frontBandBottom; }
    int GetSideBandTop() const { return m_sideBandTop; }
    int GetSideBandBottom() const { return m_sideBandBottom; }
    int GetReservedA() const { return m_reservedA; }
    int GetReservedB() const { return m_reservedB; }
    int GetHelpLine() const { return m_helpLine; }
    // Each marks the project modified only when a value changes.
    void SetFrontBand(int top, int bottom);
    void SetSideBand(int top, int bottom);
    void SetHelpLine(int position);
    // 0 medium, 1 thin, 2 fat; does not mark the project modified.
    int GetCurveWidth() const { return m_curveWidth; }
    void SetCurveWidth(int width) { m_curveWidth = width; }

    // Case-insensitive text order of two version texts: < 0, 0, > 0.
    static int CompareVersions(const std::string& a, const std::string& b);

private:
    bool PartsMissing() const;
    bool ReadArchive(CArchiveReader& ar, CProgressSink* progress);
    void WriteArchive(CArchiveWriter& ar, CProgressSink* progress);
    bool Fail(int status, CProgressSink* progress);
    bool WriteFile(const std::string& path, CProgressSink* progress);

    std::unique_ptr<C3DObject> m_object;
    std::unique_ptr<CKXDib> m_front;
    std::unique_ptr<CKXDib> m_side;
    std::unique_ptr<CKXDib> m_aux;
    std::unique_ptr<CKXDib> m_texture;
    std::string m_pathName;
    std::unique_ptr<CNoseHint> m_nose;
    std::unique_ptr<CEarHint> m_leftEar;
    std::unique_ptr<CEarHint> m_rightEar;
    std::unique_ptr<CHairHint> m_frontHair;
    std::unique_ptr<CHairHint> m_sideHair;
    C3DEffectArray m_strip;
    int m_frontBandTop = -1;
    int m_frontBandBottom = -1;
    int m_sideBandBottom = -1;
    int m_sideBandTop = -1;
    int m_reservedA = -1;
    int m_reservedB = -1;
    int m_helpLine = 0;
    int m_curveWidth = 0;
    int m_status = 0;
    int m_modified = 0;
};
