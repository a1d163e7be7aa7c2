// Fog and the blend and depth modes of world drawing, on top of the state
// cache. All of these are plain requested states: they reach the device at
// the next flush.
#pragma once
#include "platform/d3d_types.h"

extern unsigned char FogEnabled;  // 0 or 1
extern int FogColourMode;         // 0..5, see SetFogColourMode
extern D3DCOLOR FogColour;        // 0xAARRGGBB, 0x0000FF00 at start

// Fog on or off; the current colour mode is applied again.
void EnableFog(int on);
// 0 fog off, 1 the fog colour, 2 half the fog colour, 3 black, 4 white,
// 5 grey; any mode but 0 only fogs while fog is enabled.
void SetFogColourMode(int mode);
// Fog colour and the linear range in view depth (metres); c90 of the vertex
// shaders becomes (-1 / (end - start), end / (end - start), 0.5, 0), so that
// depth x c90.x + c90.y is 1 at the start and 0 at the end. An empty range
// (end equal to start) keeps the old constant.
void SetFogRange(D3DCOLOR colour, float start, float end);
// blend 0 off, 1 alpha blend, 2 additive; zWrite and zTest 0 or 1; with
// flushNow the cache is flushed at once.
void SetBlendMode(int blend, unsigned char zWrite, unsigned char zTest, int flushNow);
