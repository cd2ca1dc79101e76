#include "render/C3DRenderer.h"

C3DRenderer::~C3DRenderer() = default;
