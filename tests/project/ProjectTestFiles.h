// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Project files for the tests: a project with every record kind, and small
// hand-built files of the older versions and damaged variants.

#include <cstdint>
#include <string>
#include <vector>

class CFaceProject;

namespace project_files {

// Fills a project with a mesh, form-2 images of three sizes and depths, an
// empty auxiliary image, keyframes in slots 2 and 9 with thumbnails, nose
// and ear outlines with points, both hairline hints with spans, bands, help
// line and curve width 2.
void FillProject(CFaceProject& project);

struct HandBuilt {
    std::string signature = "KX-VULTO";
    std::string version = "1.30";
    bool form1Front = false;      // the front photo in the older image form (2 x 1, 32 bits)
    uint32_t auxiliaryForm = 2;   // another number: the form alone, as older writers left an empty image
    bool auxiliaryHeader = false; // after such a form, a 108-byte image header all the same
    bool bandsAndHair = true;     // items 12 to 20
    bool curveWidth = true;       // item 21
    int32_t curveWidthValue = 1;
};

// A file of empty parts (except a form-1 front photo when asked), as an
// older writer would have produced it.
std::vector<uint8_t> Build(const HandBuilt& options);

std::string ScratchPath(const std::string& name);
std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace project_files
