// The one OpenGL program that does the device's fixed-function work: the
// transform of untransformed or pixel-space (XYZRHW) vertices, the two-stage
// texture combiner, the specular add, the alpha test and linear fog.
// Vertex shaders reuse its fragment stage with their own vertex stage.
#pragma once
#include "platform/d3d_gl_functions.h"

// Attribute slots of the program.
enum {
  GL_ATTR_POSITION = 0, GL_ATTR_DIFFUSE = 1, GL_ATTR_SPECULAR = 2, GL_ATTR_TEX0 = 3,
  GL_ATTR_TEX1 = 4, GL_ATTR_NORMAL = 5,
};

struct D3DGlProgram {
  GLuint program = 0;
  // Uniform locations.
  GLint transformed, viewport, worldViewProj, worldView, texIndex;
  GLint tex0, tex1, hasTex, colourOp, colourArg1, colourArg2, alphaOp, alphaArg1, alphaArg2;
  GLint textureFactor, alphaTest, alphaFunc, alphaRef, specularAdd;
  GLint fogOn, fogFromSpecular, fogColour, fogRange;
  GLint constants;  // "c", the 96 constants of a translated vertex shader; -1 otherwise
  // Compiles and links with the fixed-function vertex stage, or with the
  // given vertex source (a translated vertex shader); false (with the
  // compiler's text in log) on failure.
  bool Build(const D3DGlFunctions& gl, char* log, int logSize, const char* vertexSource = nullptr);
};
