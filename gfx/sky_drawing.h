// The sky around the camera each frame: the dome of gfx/sky_dome.h drawn by
// the "Screen Clear" setting (0 the whole dome, 1 a clear and the upper
// dome without depth writes, 2 a plain clear to the sky-high colour), with
// fog off while it draws.
#pragma once
#include <cstdint>

class Material;

// What one sky drawing takes from the world and its light scheme.
struct SkyInputs {
  Material* skyMaterial;  // the textured dome; null: untextured in the sky-high colour
  float visibility;       // m, the dome's radius
  float domeHeight;       // m, the top above the eye
  float rotation;         // radians about the vertical
  uint32_t schemeFlags;   // bit 0 fog on, bit 1 the fog colour for the ground and clear
  uint32_t fogColour;     // 0xAARRGGBB
};

// Draws the sky for the current view (CurrentView) with those inputs: the
// clear of the plan, the upper dome through the 3D batch with the depth
// test always passing, the lower half untextured in the fog colour (scheme
// bit 1 with fog on) or the camera's ground colour; then depth writes on,
// the depth test back to less-or-equal and fog as it was. The view matrix
// is the camera's again afterwards. Nothing without a view.
void DrawSkyWith(const SkyInputs& sky);
