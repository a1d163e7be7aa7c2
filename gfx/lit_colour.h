// The lighting of a surface colour by the current camera's light set.
//
// The light set: the current camera's sun direction and hemisphere axis
// (both in view axes, unit 16.16), its highlight directions, its specular
// flag, its sun colour and sky-high colour as ints (0..255 scale), and the
// globals below, which UpdateLightColours sets from the camera's ground and
// sky-high colours. Normals are unit 16.16 vectors in the same axes.
//
// Everything is integer 16.16 arithmetic with 64-bit intermediates: a dot
// product is the 64-bit sum of the three products shifted right by 16.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/colour.h"

// Ambient light per channel (0..255): the ground colour x 255 / 200.
extern uint8_t AmbientRed, AmbientGreen, AmbientBlue;

// Sky minus ground per channel, x 255 / 200 (may be negative).
extern int32_t HemisphereDiffRed, HemisphereDiffGreen, HemisphereDiffBlue;

// The colour lit for a normal: sky light from the hemisphere (ambient plus
// the difference weighted by how far the normal faces the hemisphere axis)
// and sun light when it faces the sun. A self-lit colour is returned as it
// is. With "Use 2X Tex" each channel is halved (the device doubles it).
uint32_t LightColour(const FixedVec* normal, const Colour* colour);

// LightColour for the negated normal (back faces).
uint32_t LightColourReversed(const FixedVec* normal, const Colour* colour);

// LightColour including the first highlight while the camera's specular
// flag is set (the 32nd power of the cosine above 0.875). A self-lit colour
// is returned as it is, never halved.
uint32_t LightColourSpecular(const FixedVec* normal, const Colour* colour);

// The highlight alone (both highlight directions, the second in the
// sky-high colour); black unless the camera's specular flag is set.
uint32_t ComputeSpecularColour(const FixedVec* normal);
