#include "gfx/colours_pending.h"

int32_t CfgRGBType = 0;
int32_t CfgUse2XTex = 1;
int32_t CfgMaxTexRes = 4096;
int32_t CfgHalfTexRes = 0;
float CfgBiasMip = -2.0f;

int ScreenWidth = 0, ScreenHeight = 0;

namespace {
int g_vertices = 0;
int g_triangles = 0;
}  // namespace

int AddVertex3D(float, float, float, float, float, uint32_t) { return g_vertices++; }
int AddTriangle(int, int, int) { return g_triangles++; }

void ResetDefaultLightSetup() {}
void ApplyDefaultLightSetup() {}

int DeviceDrawIndexedPrimitive(int, unsigned, unsigned, unsigned, unsigned) { return 0; }
