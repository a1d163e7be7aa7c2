// A CPU interpreter of decoded "vs.1.1" programs: the reference that the
// OpenGL translation is held against, with the same register defaults and
// the same saturation of the colour outputs.
#pragma once
#include "platform/d3d_vs_program.h"

struct VsRegisters {
  float v[VS_INPUTS][4] = {};        // inputs
  float c[VS_CONSTANTS][4] = {};     // constants
};

struct VsOutputs {
  float pos[4] = {0, 0, 0, 1};       // clip space, device conventions (depth 0..w)
  float diffuse[4] = {1, 1, 1, 1};   // oD0, saturated
  float specular[4] = {0, 0, 0, 0};  // oD1, saturated
  float tex[VS_TEXCOORDS][4] = {};   // oT0..oT7 (w starts at 1)
  float fog = 1.0f;                  // oFog.x, saturated
};

// Runs the program on one vertex.
void RunVsProgram(const VsProgram& program, const VsRegisters& in, VsOutputs* out);
