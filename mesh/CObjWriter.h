// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The head as a Wavefront OBJ file with its material library and texture
// beside it: NAME.obj, NAME.mtl and NAME.png share the stem of the path
// given (blanks in it become underscores in the two companions' names). The mesh is CExportMesh's (metres, y up, counter-clockwise front
// faces); texture v is written counting from the bottom row, as OBJ readers
// expect.

#include <string>

class C3DObject;
class CKXDib;

class CObjWriter {
public:
    // The texts of the two files; mtlName and pngName are the names the
    // files refer to each other by. False when the object has no
    // exportable mesh.
    static bool WriteText(const C3DObject* object, const std::string& mtlName, const std::string& pngName,
                          std::string& obj, std::string& mtl);

    // Writes the texture, the material library and the mesh, each beside
    // its target and renamed over it, the mesh last: 0, ERR_WRITE_PROTECT,
    // ERR_INSUFFICIENT_DISKSPACE, ERR_WRONG_ARGUMENT (nothing to export, or
    // a path that does not end in ".obj"), ERR_FILE_WRITE.
    static int ExportToFile(const std::string& objPath, const C3DObject* object, const CKXDib* texture);
};
