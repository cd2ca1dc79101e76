// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds a resource container: entries are packed as they are added and
// written behind each other, followed by the marker, the inventory record
// and its length.

#include <cstdint>
#include <string>
#include <vector>

#include "container/CXRInventory.h"

class CSerialObject;

class CXRWriter {
public:
    // Each Add returns false with a message in error when the name is empty
    // or taken, or the packer cannot pack the entry (gzip refuses data it
    // cannot shrink).
    bool AddText(const std::string& name, const std::string& text, unsigned packer, std::string& error);
    // The object as one object record in an archive of its own.
    bool AddObject(const std::string& name, const CSerialObject& object, unsigned packer, std::string& error);
    // Raw bytes (sounds are read in place, so they are best left stored).
    bool AddRaw(const std::string& name, const std::vector<uint8_t>& bytes, unsigned packer, std::string& error);
    // Bytes stored exactly as given, with any kind and packer number.
    bool AddStored(const std::string& name, uint32_t kind, uint32_t packer, const std::vector<uint8_t>& stored, std::string& error);

    // The whole container file.
    std::vector<uint8_t> Build() const;
    bool Write(const std::string& path, std::string& error) const;

private:
    bool AddPacked(const std::string& name, uint32_t kind, unsigned packer, const std::vector<uint8_t>& plain, std::string& error);

    std::vector<uint8_t> m_data;
    CXRInventory m_inventory;
};
