// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/C3DRenderer.h"

// Defined out of line so the class's virtual table has one home.
C3DRenderer::~C3DRenderer() = default;
