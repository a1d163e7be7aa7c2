// Packed vertex colours and the lighting of a surface colour by the
// current camera's light set, in 16.16 fixed point.
//
// The light set: the camera's sun direction and hemisphere axis (view axes
// for LightColour), its sun colour (sunRed.. 0..255 scaled by the sun
// intensity), and the ambient colour and hemisphere difference below, set
// when the light colours are updated: ambient = the camera's ground colour
// x 255 / 200 (at most 255), difference = (sky-high - ground) x 255 / 200.
#pragma once
#include <cstdint>

#include "app/fixed_math.h"
#include "gfx/colour.h"

// Ambient red, green, blue (bytes) and the hemisphere difference (ints).
extern uint8_t LightAmbient[3];
extern int32_t LightHemisphereDifference[3];

// 0xFF000000 + r x 65536 + g x 256 + b: alpha 255, the inputs not masked.
uint32_t PackColour32(int r, int g, int b);

// The packer of every vertex colour; always PackColour32.
extern uint32_t (*PackColour)(int r, int g, int b);

// The colour lit for a 16.16 unit normal in view axes: self-lit colours
// (flags bit 0) unchanged; otherwise the hemisphere light
// sky = ambient + difference x (n . axis + 1) / 2 times the colour / 256,
// plus, when the normal faces the sun, (n . sun) x colour x sun / 256; each
// channel at most 255. With "Use 2X Tex" on each channel is halved.
uint32_t LightColour(const FixedVec* normal, const Colour* colour);
