// SPDX-License-Identifier: GPL-3.0-or-later
#include "saver/ScreenSaverProject.h"

#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "image/CKXDib.h"
#include "image/CMemObj.h"
#include "model/C3DObject.h"
#include "base/CArchiveReader.h"
#include "base/CClassRegistry.h"
#include "project/CFaceProject.h"

namespace {

// The leading records hold images, whose blocks are memory objects.
const CClassRegistry& LeadingClasses()
{
    static const CClassRegistry classes { &CMemObj::ClassInfo() };
    return classes;
}

} // namespace

ScreenSaverProject::ScreenSaverProject()
    : m_object(std::make_unique<C3DObject>(0))
    , m_front(std::make_unique<CKXDib>())
    , m_side(std::make_unique<CKXDib>())
    , m_aux(std::make_unique<CKXDib>())
    , m_texture(std::make_unique<CKXDib>())
{
}

ScreenSaverProject::~ScreenSaverProject() = default;

bool ScreenSaverProject::Load(const std::string& path)
{
    // Only a regular file: a device or a pipe named in the settings must
    // not keep the saver reading forever.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    std::vector<uint8_t> bytes;
    if (!CArchiveReader::ReadFile(path, bytes) || !LoadFromMemory(bytes.data(), bytes.size()))
        return false;
    m_path = path;
    return true;
}

bool ScreenSaverProject::LoadFromMemory(const void* data, size_t size)
{
    m_path.clear();
    try {
        CArchiveReader ar(data, size, LeadingClasses());
        if (ar.ReadText() != CFaceProject::kSignature)
            return false;
        m_version = ar.ReadText();
        m_object->Load(ar);
        // The photos come before the texture; they are read to reach it.
        for (CKXDib* image : { m_front.get(), m_side.get(), m_aux.get(), m_texture.get() })
            image->Load(ar);
        m_strip.Load(ar);
    } catch (const CArchiveException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}
