// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The face builder run over a project's photos, bands and hints for the
// commands that build, measure or repaint a head (the route of face/
// CHeadBuild, as the Head room runs it).

#include <string>

#include "face/CHeadBuild.h"

class CommandLine;
class CFaceDescription;
class CKXDib;
class CFaceProject;

// --texture-size 512|1024|2048, for the commands that paint the texture
// again from the photos: 0 when the option is not given; false (a usage
// error, already said) for another value.
bool ReadTextureSize(CommandLine& line, int& size);

// Whether the program's settings balance the photos' lighting when a head
// is built ("Current", "AdjustIllumination"; on unless turned off).
bool AdjustsIllumination();

// The texture the builder paints from the project's photos and hints, at
// size x size (the project keeps 256 x 256; exports may carry more), with
// the photos' lighting balanced as the program's settings say.
bool PaintProjectTexture(CFaceProject& project, int size, CKXDib& texture, std::string& error);

// The shell and features alone, and the offset the object's vertices were
// moved by when it was centred (the middle of the description's box).
bool BuildProjectShell(CFaceProject& project, CFaceDescription& description, float offset[3], std::string& error);
