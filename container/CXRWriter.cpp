// SPDX-License-Identifier: GPL-3.0-or-later
#include "container/CXRWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "container/CPackerSet.h"
#include "container/CXRFile.h"
#include "base/CArchiveWriter.h"
#include "base/CFileFailure.h"
#include "base/CFileTarget.h"
#include "base/CSerialObject.h"

bool CXRWriter::AddStored(const std::string& name, uint32_t kind, uint32_t packer, const std::vector<uint8_t>& stored, std::string& error)
{
    if (name.empty()) {
        error = "entry without a name";
        return false;
    }
    if (m_inventory.Find(name)) {
        error = "entry \"" + name + "\" is given twice";
        return false;
    }
    // Offsets and sizes are stored as 32-bit values; this check keeps the end of the data, and so
    // every offset, below UINT32_MAX - 64.
    if (m_data.size() + stored.size() > UINT32_MAX - 64) {
        error = "entry \"" + name + "\" does not fit: a container holds at most 4 GiB";
        return false;
    }
    // The new entry's offset is the data written so far, so entries lie back to back from offset
    // 0: a 10-byte entry followed by a 6-byte one gets offsets 0 and 10.
    m_inventory.Set(name, CXRInvEntry(uint32_t(m_data.size()), kind, packer, uint32_t(stored.size())));
    m_data.insert(m_data.end(), stored.begin(), stored.end());
    return true;
}

bool CXRWriter::AddPacked(const std::string& name, uint32_t kind, unsigned packer, const std::vector<uint8_t>& plain, std::string& error)
{
    auto packed = CPackerSet::Pack(packer, plain.data(), plain.size());
    if (!packed) {
        // Pack gives nothing both for an unknown number and for a known one that fails, so IsKnown
        // picks which message fits.
        error = CPackerSet::IsKnown(packer)
            ? "entry \"" + name + "\": packer " + std::to_string(packer) + " cannot pack its " + std::to_string(plain.size())
                + " bytes (gzip needs data it can shrink)"
            : "entry \"" + name + "\": no packer " + std::to_string(packer);
        return false;
    }
    return AddStored(name, kind, packer, *packed, error);
}

bool CXRWriter::AddText(const std::string& name, const std::string& text, unsigned packer, std::string& error)
{
    CArchiveWriter ar;
    ar.WriteText(text);
    // The text is framed as one archive text field, which ReadEntry reads back with ReadText after
    // unpacking.
    return AddPacked(name, CXRInvEntry::kText, packer, ar.Bytes(), error);
}

bool CXRWriter::AddObject(const std::string& name, const CSerialObject& object, unsigned packer, std::string& error)
{
    CArchiveWriter ar;
    ar.WriteObject(&object);
    return AddPacked(name, CXRInvEntry::kObject, packer, ar.Bytes(), error);
}

bool CXRWriter::AddRaw(const std::string& name, const std::vector<uint8_t>& bytes, unsigned packer, std::string& error)
{
    // Raw entries get kind kRaw (1); LoadObject refuses them, and they are reached through GetRaw.
    return AddPacked(name, CXRInvEntry::kRaw, packer, bytes, error);
}

std::vector<uint8_t> CXRWriter::Build() const
{
    CArchiveWriter ar;
    // The layout matches what CXRFile::ReadInventory expects: data, marker, inventory record, then
    // its length.
    ar.WriteObject(&m_inventory);
    const std::vector<uint8_t>& inventory = ar.Bytes();
    std::vector<uint8_t> file = m_data;
    file.insert(file.end(), CXRFile::kMarker, CXRFile::kMarker + CXRFile::kMarkerSize);
    file.insert(file.end(), inventory.begin(), inventory.end());
    const uint32_t length = uint32_t(inventory.size());
    // Lowest byte first: a 291-byte inventory (0x123) ends the file with 23 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        file.push_back(uint8_t(length >> shift));
    return file;
}

bool CXRWriter::Write(const std::string& path, std::string& error) const
{
    const std::vector<uint8_t> file = Build();
    // Written aside and renamed, so a running program never maps half a file.
    if (CFileTarget::WriteBytes(path, file.data(), file.size()) != 0) {
        error = CFileFailure::Last().Text();
        return false;
    }
    return true;
}
