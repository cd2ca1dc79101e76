// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the archive encoding: little-endian integers and floats, text
// fields, count fields, and object records with the one object map per
// archive. Every read is checked against the bytes that remain; a failure
// throws CArchiveException, which the driving operation turns into its code.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/CArchiveException.h"
#include "base/CClassRegistry.h"
#include "base/CSerialObject.h"

class CArchiveReader {
public:
    // Reads from a block the caller keeps alive for the reader's lifetime.
    // Object records may be of the classes of the registry, which must
    // outlive the reader too; without one, every object record is refused.
    CArchiveReader(const void* data, size_t size, const CClassRegistry& classes = NoClasses());
    // Reads a block the reader owns.
    CArchiveReader(std::vector<uint8_t> bytes, const CClassRegistry& classes = NoClasses());

    static const CClassRegistry& NoClasses();

    // Reads a whole file into memory. False (and an empty reader's bytes)
    // when the file cannot be opened or read.
    static bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes);

    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDword();
    int32_t ReadInt();
    float ReadFloat();
    void ReadBytes(void* out, size_t count);
    void Skip(size_t count);

    // Text field, in any of its length forms; the marked 16-bit form is
    // converted from UTF-16LE to UTF-8.
    std::string ReadText();

    // Count field.
    uint32_t ReadCount();
    // Count field of a run of elements of at least elementSize bytes each:
    // refuses a count whose elements cannot fit in the bytes that remain, so
    // a caller may allocate count elements safely.
    uint32_t ReadCount(size_t elementSize);

    // Object record: null, a back-reference, or a new object. When expected
    // is given, an object of another class is refused before it is created.
    std::shared_ptr<CSerialObject> ReadObject(const CClassInfo* expected = nullptr);

    template <class T>
    std::shared_ptr<T> ReadObjectOf()
    {
        return std::static_pointer_cast<T>(ReadObject(&T::ClassInfo()));
    }

    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos == m_size; }
    // Throws EndOfFile unless count bytes remain.
    void Require(size_t count) const;

private:
    struct MapEntry {
        const CClassInfo* cls = nullptr;          // set for class entries
        uint16_t schema = 0;                      // the schema stored with the class
        std::shared_ptr<CSerialObject> object;    // set for object entries
        bool loading = false;                     // its own record is being read
    };

    std::shared_ptr<CSerialObject> Reference(uint32_t index, const CClassInfo* expected) const;

    const MapEntry& ReadClass(uint16_t tag);
    std::string ReadUtf16Text();
    size_t ReadLength();

    std::vector<uint8_t> m_owned;
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    // Not owned: the caller keeps it alive for the reader's lifetime.
    const CClassRegistry* m_classes;
    // Index 0 is null; entries 1.. are classes and objects in read order.
    std::vector<MapEntry> m_map;
    int m_depth = 0;
};
