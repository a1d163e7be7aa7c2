// The values every render state and texture-stage state holds when a device
// is created or reset.
#pragma once
#include "platform/d3d_types.h"

// Default of a render state; 0 for numbers outside 0..171. zEnable is the
// default of D3DRS_ZENABLE (TRUE when the device has its own depth buffer).
DWORD D3DDefaultRenderState(DWORD state, bool zEnable);
// Default of a texture-stage state on a stage; 0 outside the tables.
DWORD D3DDefaultStageState(DWORD stage, DWORD type);
// The bit pattern of a float, as float states carry it.
DWORD D3DFloatBits(float value);
float D3DBitsFloat(DWORD bits);
