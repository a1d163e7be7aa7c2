#include "gfx/colours_pending.h"



namespace {
int g_vertices = 0;
int g_triangles = 0;
}  // namespace

int AddVertex3D(float, float, float, float, float, uint32_t) { return g_vertices++; }
int AddTriangle(int, int, int) { return g_triangles++; }

void ResetDefaultLightSetup() {}
void ApplyDefaultLightSetup() {}

int DeviceDrawIndexedPrimitive(int, unsigned, unsigned, unsigned, unsigned) { return 0; }
