// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Base of every class that travels in an archive as an object record, with
// its run-time class information.

#include <cstdint>
#include <memory>
#include <string>

class CArchiveReader;
class CArchiveWriter;
class CSerialObject;

// Run-time class information: the name and schema an object record carries,
// and the factory that makes an empty object when a record is read.
struct CClassInfo {
    std::string name;
    uint16_t schema = 1;
    // A versionable class accepts any schema number on reading and is handed
    // the stored number; others refuse a schema other than their own.
    bool versionable = false;
    std::unique_ptr<CSerialObject> (*create)() = nullptr;
};

class CSerialObject {
public:
    virtual ~CSerialObject() = default;

    virtual const CClassInfo& GetClassInfo() const = 0;

    // The object's own record, after its class in an object record.
    virtual void Store(CArchiveWriter& ar) const = 0;
    // Reads the record back; schema is the stored one (only differs from
    // the class's own for versionable classes).
    virtual void Load(CArchiveReader& ar, uint16_t schema) = 0;

    bool IsKindOf(const CClassInfo& info) const { return &GetClassInfo() == &info; }
};
