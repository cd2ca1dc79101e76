// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The head as glTF JSON: NAME.gltf with its buffer NAME.bin and texture
// NAME.png beside it, made from the binary form (mesh/CGltfWriter) by moving
// the texture out of the buffer into a file of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/CGltfWriter.h"


// The three files' contents from a GLB; binName and pngName are the names
// the JSON refers to. False (with why) when glb is not one this tree writes.
bool SplitGlb(const std::vector<uint8_t>& glb, const std::string& binName, const std::string& pngName,
    std::string& json, std::vector<uint8_t>& bin, std::vector<uint8_t>& png, std::string& why);

// The companions' paths for path (NAME.gltf): NAME.bin and NAME.png.
std::string GltfCompanion(const std::string& path, const char* extension);

// Writes the three files together, the JSON last: 0 or the error code, as
// CGltfWriter::ExportToFile answers.
int ExportGltfFiles(const std::string& path, const C3DObject* object, const CKXDib* texture,
                    const CGltfWriter::Motion& motion = {});
