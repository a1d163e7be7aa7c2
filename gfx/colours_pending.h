// What the colours, software fill, texture and material code needs from
// areas that are being built at the same time: the settings, the screen size,
// the graphics device's formats, the 3D batch, the flat-mesh vertex and the
// default light set-up.
#pragma once
#include <cstdint>

#include "app/config.h"
#include "app/fixed_math.h"
#include "app/startup_pending.h"

// Texture formats, with the graphics device's numbers.
enum D3DFORMAT : uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_A1R5G5B5 = 25,
  D3DFMT_A4R4G4B4 = 26,
};

// The 3D batch: a vertex (position in metres, texture u, v, packed colour)
// returning its index, and a triangle of three indices.
int AddVertex3D(float x, float y, float z, float u, float v, uint32_t colour);
int AddTriangle(int i0, int i1, int i2);

// A vertex of a flat-coloured mesh.
struct FlatVertex {
  uint8_t bone;
  uint8_t pad[3];
  FixedVec position;  // 16.16 metres, object axes
  FixedVec view;      // 16.16 metres, camera axes; filled before drawing
};

// The default light set-up of mesh drawing: reset to its defaults, applied.
void ResetDefaultLightSetup();
void ApplyDefaultLightSetup();

// DrawIndexedPrimitive on the current stream and indices; 0 on success.
int DeviceDrawIndexedPrimitive(int primitiveType, unsigned minIndex, unsigned vertexCount,
                               unsigned startIndex, unsigned primitiveCount);

// Texture usages, with the graphics device's numbers.
constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1;
constexpr uint32_t D3DUSAGE_DYNAMIC = 0x200;
