// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen saver's own project holder: only the leading records of a
// project file, those needed to play it (the mesh, the four images, of
// which only the texture is used, and the keyframe strip). Hints and the
// rest of the file are never read, so a file written by a newer program
// with the same leading records still plays.

#include <memory>
#include <string>

#include "project/C3DEffectArray.h"

class C3DObject;
class CKXDib;

class ScreenSaverProject {
public:
    ScreenSaverProject();
    ~ScreenSaverProject();
    ScreenSaverProject(const ScreenSaverProject&) = delete;
    ScreenSaverProject& operator=(const ScreenSaverProject&) = delete;

    // False for a missing or unreadable file, a foreign signature or any
    // damage in the records read; the parts are then unspecified.
    bool Load(const std::string& path);
    // The same from bytes in memory.
    bool LoadFromMemory(const void* data, size_t size);

    C3DObject& GetObject() { return *m_object; }
    CKXDib& GetFrontImage() { return *m_front; }
    CKXDib& GetSideImage() { return *m_side; }
    CKXDib& GetAuxImage() { return *m_aux; }
    CKXDib& GetTexture() { return *m_texture; }
    C3DEffectArray& GetEffectArray() { return m_strip; }
    // The version text of the file last loaded (not examined).
    const std::string& GetVersion() const { return m_version; }
    // The file last loaded; empty after a load from memory.
    const std::string& GetPath() const { return m_path; }

private:
    std::unique_ptr<C3DObject> m_object;
    std::unique_ptr<CKXDib> m_front;
    std::unique_ptr<CKXDib> m_side;
    std::unique_ptr<CKXDib> m_aux;
    std::unique_ptr<CKXDib> m_texture;
    C3DEffectArray m_strip;
    std::string m_version;
    std::string m_path;
};
