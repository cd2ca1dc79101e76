// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small known heads and textures for the export tests, and file helpers.

#include <memory>
#include <string>
#include <vector>

#include "image/CKXDib.h"
#include "model/C3DObject.h"

namespace export_fixtures {

// One triangle: (0,0,0) u 0 v 0.25, (1,0,0) u 1 v 0.5, (0,1,0) u 0.5 v 1;
// its indices are 0, 1, 2.
std::unique_ptr<C3DObject> OneTriangle();
// A closed tetrahedron, 100 units tall, with its faces clockwise seen from
// outside (as built heads have them).
std::unique_ptr<C3DObject> Tetrahedron();
// 2 x 2, 32 bits: top row red, black; bottom row green, blue.
CKXDib FourColours();

// A fresh path in the scratch folder (an old file of that name removed).
std::string Scratch(const std::string& name);
std::string ReadFile(const std::string& path);
// The unpacked content of a gzip file; empty when it is none.
std::string ReadGzip(const std::string& path);

} // namespace export_fixtures
