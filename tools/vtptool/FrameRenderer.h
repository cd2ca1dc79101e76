// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One frame of a posed head, drawn off-screen into a 32-bit bitmap, as the
// 3D window would draw it but without a display.

#include <string>

class C3DCamera;
class C3DLights;
class C3DObject;
class CKXDib;

// True when every pixel of frame has one colour (nothing was drawn).
bool IsBlank(const CKXDib& frame);

// Prints a warning when nothing was drawn. False after printing an error prefixed with the command's name.
bool RenderFrame(const char* command, C3DObject& object, const C3DCamera& camera, const C3DLights& lights,
    CKXDib& texture, int width, int height, bool accelerated, const std::string& cullMode, CKXDib& frame);
