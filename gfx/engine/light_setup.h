// Lighting of meshes: a sun (colour and direction towards it) and a
// two-colour hemisphere about the world's up axis (+z), packed into the
// vertex-shader constants, plus the transforms that go with them.
//
// Constants written by Apply: c0..c3 world x view x projection transposed;
// c6 sun colour; c7 the up axis (0, 0, 1, 1); c8 / c9 the hemisphere base
// and range, so that c8 + (n . up) x c9 is the sky colour for a normal
// pointing up and ground factor x sky colour for one pointing down; c10 the
// unit sun direction; c92 (1, 1, 1, 1), c93 (0.5, 0.5, 0.5, 1), c95 zero.
//
// Main thread only.
#pragma once
#include "gfx/light_map_atlas.h"
#include "gfx/projected_shadow.h"
#include "gfx/engine/transforms.h"

class LightSetup {
 public:
  virtual ~LightSetup() = default;
  // Sends the constants for the current world, view and projection; call
  // it after the object's world matrix is set.
  virtual void Apply();

  float sunColour[4] = {1.0f, 1.0f, 1.0f, 0.0f};      // red, green, blue, alpha
  float groundFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};   // times the sky colour from below
  float skyColour[4] = {0.2f, 0.0f, 0.1f, 1.0f};      // from above
  float sunDirection[3] = {-0.707f, 0.0f, 0.707f};    // towards the sun, world axes
};

// A car's lighting: the base lighting plus a mapping of its surfaces onto
// the track's light-map atlas at its place along the track, and the
// reflection constants.
//
// Further constants: c12..c15 object position to atlas coordinates
// (transposed), c16 / c17 the lower and upper clamp of the chosen atlas
// column (half a texel inside each side); c30 the eye in object space;
// c31..c34 reflection vector to texture coordinates; c35 (0.5, 0.5, 1, 1);
// c36 (0, 0, 0, reflection strength); c10 the sun direction in object axes.
class EnvLightSetup : public LightSetup {
 public:
  void Apply() override;

  float acrossOffset = 0.5f;     // place across the strip, fraction of a column
  float alongPosition = 0.5f;    // place along the strip, fraction of its length
  float uScale = 1.0f;
  float vScale = 1.0f;
  float stripDirection[3] = {1.0f, 0.0f, 0.0f};  // world direction of the strip at the car
  LightMapAtlas* atlas = nullptr;                // may be none
  int chosenTexture = 0;         // output: the atlas texture index
  int chosenColumn = 0;          // output: the column in that texture
  float reflectionStrength = 0.6f;
};

// Used by meshes drawn without a light set-up; applied by BeginScene.
extern LightSetup DefaultLightSetup;

// Environment-map parameters of the applied light scheme: the cosine and
// sine of the sky's heading and a depth value.
extern float EnvMapSU, EnvMapSV, EnvMapDepth;

// The default light set-up's sun colour back to (1, 1, 1, 0) and its sun
// direction to (-0.707, 0, 0.707).
void ResetDefaultLightSetup();
// DefaultLightSetup.Apply().
void ApplyDefaultLightSetup();

// Sends one constant register (nothing without a device).
void SetShaderConstant(int reg, float x, float y, float z, float w);
// Sends the transpose of m into reg..reg + 3.
void SetShaderConstantMatrix(int reg, const Matrix4* m);
