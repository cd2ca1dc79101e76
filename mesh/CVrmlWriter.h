// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The head as a VRML97 world: the mesh as an IndexedFaceSet with texture
// coordinates, the texture embedded as a PixelTexture, a fixed viewpoint,
// a credit WorldInfo and an Anchor to a web address, one text with CRLF
// line ends, stored gzip-compressed.
//
// The coordinates are the object's current (morphed) model positions in
// the mesh's own units; triangles are written with their second and third
// corners exchanged, which turns them to VRML's counter-clockwise front
// faces; texture v is written as 1 - v (VRML counts it from the bottom row).

#include <cstdint>
#include <string>
#include <vector>

class C3DObject;
class CKXDib;
class CMemFile;
class CProgressSink;
struct CExportAnimation;

class CVrmlWriter {
public:
    // The side of the texture a world carries.
    static constexpr int kTextureSize = 256;
    // The name a mailed world travels under.
    static constexpr const char* kMailAttachmentName = "3REvod.wrl";

    // Appends the world's text to file and returns true; the progress goes
    // to 40, 60, 80 and 90 as the header, world info, viewpoint and body are
    // done. False, with nothing written, when the object or texture is
    // missing or empty, or when a triangle names a vertex that neither list
    // holds (the world would point past its coordinates).
    static bool WriteVrml(CMemFile& file, const C3DObject* object, const CKXDib* texture,
                          CProgressSink* progress = nullptr, const CExportAnimation* animation = nullptr);

    // A copy of the texture at the same depth, resized to 256 x 256 with the
    // nearest-neighbour resize. False for a missing or empty texture.
    static bool PrepareTexture(const CKXDib* texture, CKXDib& prepared);

    // The whole export to a gzip file at level 9: the target checks
    // (ERR_WRITE_PROTECT, ERR_INSUFFICIENT_DISKSPACE), the text with the
    // texture at 256 x 256 (ERR_WRONG_ARGUMENT when WriteVrml refuses, which
    // the room reports as the failed VRML export), then the compressed file,
    // written beside the target and renamed over it (ERR_FILE_WRITE when
    // that fails). 0 on success; the progress ends at 100 and is hidden.
    static int ExportToFile(const std::string& path, const C3DObject* object, const CKXDib* texture,
                            CProgressSink* progress = nullptr, const CExportAnimation* animation = nullptr);

    // The world for a mail attachment: one in-memory gzip member at level 9
    // with the unpacked length recorded. False when WriteVrml refuses or the
    // compression fails.
    static bool ExportToMemory(const C3DObject* object, const CKXDib* texture, std::vector<uint8_t>& packed,
                               const CExportAnimation* animation = nullptr);
};
