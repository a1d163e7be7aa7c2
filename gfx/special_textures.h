// Special textures: the render targets and software-drawn textures of the
// number plates, the mirror and the clocks.
//
// Reduced until the special textures are built: making them after the
// device exists, clearing their targets after the back buffer changed, and
// the material of a 3D object's surface by its texture name (without the
// plate, mirror, clock and sky materials, which come with them).
#pragma once
#include <cstdint>

class Material;

// Makes the special textures on the device; 1 on success.
int CreateSpecialTextures();

// Clears the special render targets after a back-buffer change.
void ClearSpecialTargets();

// The material of a 3D object surface: lighting mode 0 unlit, 1 lit, 2 lit
// and environment mapped; an empty name gives the default material. Names
// compare without regard to case; is-sky is set for "s_sky".
Material* GetObjectMaterial(const char* name, int mode, int environment, int plate, uint8_t* isSky);
