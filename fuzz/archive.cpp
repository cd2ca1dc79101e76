// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the archive reader: a selector byte picks the next
// field form, object records are read against every class the project files
// may hold. Any input must end in a value or a CArchiveException, never in a
// crash, a hang or an allocation the input size does not justify.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/CArchiveReader.h"
#include "base/CClassRegistry.h"
#include "base/CSerialObject.h"

namespace {

// A list of objects of any class, so hostile files can nest and cross-refer.
class FuzzList : public CSerialObject {
public:
    static const CClassInfo& ClassInfo()
    {
        static const CClassInfo info { "FuzzList", 1, false, [] { return std::unique_ptr<CSerialObject>(new FuzzList); } };
        return info;
    }
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    void Store(CArchiveWriter&) const override { }
    void Load(CArchiveReader& ar, uint16_t) override
    {
        uint32_t n = ar.ReadCount(2);
        for (uint32_t i = 0; i < n; ++i)
            items.push_back(ar.ReadObject());
    }
    std::vector<std::shared_ptr<CSerialObject>> items;
};

class FuzzVersioned : public CSerialObject {
public:
    static const CClassInfo& ClassInfo()
    {
        static const CClassInfo info { "FuzzVersioned", 2, true, [] { return std::unique_ptr<CSerialObject>(new FuzzVersioned); } };
        return info;
    }
    const CClassInfo& GetClassInfo() const override { return ClassInfo(); }
    void Store(CArchiveWriter&) const override { }
    void Load(CArchiveReader& ar, uint16_t schema) override
    {
        if (schema > 1)
            text = ar.ReadText();
    }
    std::string text;
};

const CClassRegistry& Classes()
{
    static const CClassRegistry registry { &FuzzList::ClassInfo(), &FuzzVersioned::ClassInfo() };
    return registry;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CArchiveReader ar(data, size, Classes());
    try {
        while (!ar.AtEnd()) {
            switch (ar.ReadByte() % 5) {
            case 0:
                ar.ReadObject();
                break;
            case 1:
                ar.ReadText();
                break;
            case 2: {
                uint32_t n = ar.ReadCount(12);
                std::vector<uint8_t> block(size_t(n) * 12);
                ar.ReadBytes(block.data(), block.size());
                break;
            }
            case 3:
                ar.ReadObject(&FuzzList::ClassInfo());
                break;
            default:
                ar.ReadFloat();
                break;
            }
        }
    } catch (const CArchiveException&) {
    }
    return 0;
}
