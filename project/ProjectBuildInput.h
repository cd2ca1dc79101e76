// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a head is built from, as the project holds it.

#include "face/CHeadBuild.h"

class CFaceProject;

// The build's input from the project: its photos, bands, hints and curve
// width (pointers into the project, which must outlive the input).
CHeadBuild::Input ProjectBuildInput(CFaceProject& project, bool adjustIllumination);
