// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The head as a glTF 2.0 binary file (.glb): one mesh with positions,
// normals, texture coordinates and indices (CExportMesh: metres, y up,
// counter-clockwise front faces), a material whose base colour is the
// texture, embedded as PNG, and a scene with one node holding the mesh.
//
// With morphs the mesh is the unmorphed head and carries the twenty shape
// effects as morph targets (CMorphTargets; names in mesh.extras.targetNames,
// weights 0; sparse where most vertices stay). With an animation too, the
// keyframes become one animation: the morph weights at each keyframe's time
// (LINEAR, as playback interpolates), looping back to the first keyframe,
// and, when every keyframe holds a camera, a camera node whose position and
// turn are sampled at every 50 ms step of playback. The light presets are
// left out (they light with ambient terms and unattenuated point lights,
// which KHR_lights_punctual cannot express); asset.extras says so.

#include <cstdint>
#include <string>
#include <vector>

class C3DObject;
class CKXDib;
struct CExportAnimation;

class CGltfWriter {
public:
    struct Motion {
        bool morphs = false;
        const CExportAnimation* animation = nullptr;  // needs morphs
    };
    // What asset.extras says of the lights of a file with morphs.
    static constexpr const char* kLightsNote =
        "The light presets are not exported: they light each vertex with ambient terms and unattenuated point "
        "lights, which glTF and KHR_lights_punctual cannot express.";

    // The file's bytes. False when the object has no exportable mesh or the
    // texture is missing or empty.
    static bool Write(const C3DObject* object, const CKXDib* texture, std::vector<uint8_t>& glb,
                      const Motion& motion);
    static bool Write(const C3DObject* object, const CKXDib* texture, std::vector<uint8_t>& glb)
    {
        return Write(object, texture, glb, Motion());
    }

    // Write, with the target checks before and the file written beside the
    // target and renamed over it: 0, ERR_WRITE_PROTECT,
    // ERR_INSUFFICIENT_DISKSPACE, ERR_WRONG_ARGUMENT (nothing to export) or
    // ERR_FILE_WRITE.
    static int ExportToFile(const std::string& path, const C3DObject* object, const CKXDib* texture,
                            const Motion& motion);
    static int ExportToFile(const std::string& path, const C3DObject* object, const CKXDib* texture)
    {
        return ExportToFile(path, object, texture, Motion());
    }
};
