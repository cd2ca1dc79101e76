// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the pictures and meshes vtptool commands take, with one status
// per result and a message that names the file and the reason: missing or
// not a regular file (15), too large (with the limit), an animation, a cut
// file, a kind no reader knows (17).
//
// A JPEG or PNG cut short decodes with filler for what is missing. Where a
// photo is only looked at (build, convert) that is a warning; where every
// pixel is taken as it is (a texture, a hair mask) the file is refused.

#include <cstdint>
#include <string>
#include <vector>

class C3DObject;
class CKXDib;

enum ImageUse { kLenient, kExact };

// 0, or the result after printing "vtptool COMMAND: WHAT: file: reason".
int ReadImage(const std::string& command, const std::string& what, const std::string& path, CKXDib& image, ImageUse use);
// A glTF binary mesh into object.
int ReadMesh(const std::string& command, const std::string& path, C3DObject& object);
// The bytes of the PNG file a picture is saved as (as render writes .png).
bool EncodePng(const CKXDib& picture, std::vector<uint8_t>& png);
