// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The head as a glTF 2.0 binary file (.glb): one mesh with positions,
// normals, texture coordinates and indices (CExportMesh: metres, y up,
// counter-clockwise front faces), a material whose base colour is the
// texture, embedded as PNG, and a scene with one node holding the mesh.

#include <cstdint>
#include <string>
#include <vector>

class C3DObject;
class CKXDib;

class CGltfWriter {
public:
    // The file's bytes. False when the object has no exportable mesh or the
    // texture is missing or empty.
    static bool Write(const C3DObject* object, const CKXDib* texture, std::vector<uint8_t>& glb);

    // Write, with the target checks before and the file written beside the
    // target and renamed over it: 0, ERR_WRITE_PROTECT,
    // ERR_INSUFFICIENT_DISKSPACE, ERR_WRONG_ARGUMENT (nothing to export) or
    // ERR_FILE_WRITE.
    static int ExportToFile(const std::string& path, const C3DObject* object, const CKXDib* texture);
};
