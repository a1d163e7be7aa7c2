#include "gfx/engine/mesh.h"

void FreeAllMeshes() {}
