// SPDX-License-Identifier: GPL-3.0-or-later
// The three exports of whatever mesh and texture a project file from
// untrusted bytes leaves behind: each writer either refuses or produces a
// complete file, and never reads outside the parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mesh/CGltfWriter.h"
#include "mesh/CMemFile.h"
#include "mesh/CObjWriter.h"
#include "mesh/CVrmlWriter.h"
#include "image/CKXDib.h"
#include "model/C3DObject.h"
#include "project/CFaceProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFaceProject project;
    project.LoadFromMemory(data, size);
    C3DObject* object = project.GetObject();
    CKXDib* texture = project.GetTexture();

    CKXDib prepared;
    if (CVrmlWriter::PrepareTexture(texture, prepared)) {
        CMemFile world;
        if (CVrmlWriter::WriteVrml(world, object, &prepared)) {
            static const char kTail[] = "parameter \"\"}";
            const size_t tail = sizeof kTail - 1;
            if (world.GetLength() < tail
                || std::memcmp(world.GetBuffer() + world.GetLength() - tail, kTail, tail) != 0)
                std::abort();
        } else if (world.GetLength() != 0) {
            std::abort();
        }
    }

    std::vector<uint8_t> glb;
    if (CGltfWriter::Write(object, texture, glb)) {
        if (glb.size() < 20 || glb.size() % 4 != 0)
            std::abort();
        uint32_t length;
        std::memcpy(&length, &glb[8], 4);
        if (length != glb.size())
            std::abort();
    }

    std::string obj, mtl;
    if (CObjWriter::WriteText(object, "head.mtl", "head.png", obj, mtl) && obj.find("\nf ") == std::string::npos)
        std::abort();
    return 0;
}
