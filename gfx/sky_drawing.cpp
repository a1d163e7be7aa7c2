/*
 * Draws the sky behind everything else in three stages. The current world and light scheme are
 * gathered into SkyInputs, PlanSky decides on clears and halves, and DrawHalf builds each half in
 * world space, turns it into view space and flushes it as one batch. Depth, fog and view state are
 * changed around the halves and set back afterwards, so the batches must be flushed in between.
 * CurrentView must be set for anything to appear.
 */
#include "gfx/sky_drawing.h"

#include "base/config.h"
#include "gfx/camera.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/material.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/transforms.h"
#include "gfx/scene_choices.h"
#include "gfx/sky_dome.h"
#include "world/world.h"

namespace {

uint32_t Pack(const Colour& c) {
  return 0xFF000000u | (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
}

// One half of the dome into the 3D batch: world positions turned into the
// view (camera at the origin).
void DrawHalf(const SkyInputs& sky, int lower, Material* material, uint32_t colour, int textured) {
  const Camera* cam = CurrentView;
  SkyVertex vertices[SKY_VERTICES];
  uint16_t indices[3 * SKY_TRIANGLES];
  BuildSkyDome(sky.visibility, sky.domeHeight, sky.rotation, cam->position, lower, vertices, indices);
  BeginBatch3D(material);
  int first = -1;
  for (int i = 0; i < SKY_VERTICES; ++i) {
    // The builder added the eye position and this takes it off again in fixed point, so the float
    // conversion below handles only small camera-relative values, even far from the world's
    // origin.
    const FixedVec rel = {vertices[i].position.x - cam->position.x, vertices[i].position.y - cam->position.y,
                          vertices[i].position.z - cam->position.z};
    FixedVec v;
    MulMatrixVec(&CameraAxes, &rel, &v);
    const int k = AddVertex3D(v.x / 65536.0f, v.y / 65536.0f, v.z / 65536.0f, textured ? vertices[i].u : 0.0f,
                              textured ? vertices[i].v : 0.0f, colour);
    // The dome's indices count from its own vertex 0, so they are shifted by that vertex's place
    // in the batch. A negative place means it was not added, and then no triangles are made.
    if (i == 0) first = k;
  }
  if (first >= 0)
    for (int t = 0; t < SKY_TRIANGLES; ++t)
      AddTriangle(first + indices[3 * t], first + indices[3 * t + 1], first + indices[3 * t + 2]);
  FlushBatch3D();
}

}  // namespace

void DrawSkyWith(const SkyInputs& sky) {
  const Camera* cam = CurrentView;
  if (!cam) return;
  // Remembered before fog is switched off, because the plan, the ground colour and the restoring
  // at the end all depend on the same answer.
  const int fogWasOn = FogEnabled;
  const SkyPlan plan = PlanSky(CfgScreenClear, sky.schemeFlags, fogWasOn);
  const uint32_t ground = (sky.schemeFlags & 2) && fogWasOn ? sky.fogColour : Pack(cam->groundColour);
  if (plan.clearFirst) {
    const uint32_t colour = plan.clearToSky ? Pack(cam->skyHighColour) : plan.clearToFog ? sky.fogColour
                                                                                         : Pack(cam->groundColour);
    ClearTarget(colour, 1, 1);
  }
  if (!plan.upperDome) return;
  if (fogWasOn) EnableFog(0);
  // The dome is drawn whatever depth the target already holds.
  SetRenderStateCached(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  if (!plan.depthWrites) SetRenderStateCached(D3DRS_ZWRITEENABLE, FALSE);
  // DrawHalf hands over vertices already in view space, so the camera's view matrix must not be
  // applied to them a second time.
  SetViewMatrix(nullptr);
  if (sky.skyMaterial) DrawHalf(sky, 0, sky.skyMaterial, 0xFFFFFFFFu, 1);
  else DrawHalf(sky, 0, DefaultMaterial, Pack(cam->skyHighColour), 0);
  if (plan.lowerDome) DrawHalf(sky, 1, DefaultMaterial, ground, 0);
  SetRenderStateCached(D3DRS_ZWRITEENABLE, TRUE);
  SetRenderStateCached(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  if (fogWasOn) EnableFog(1);
  UpdateCameraMatrix();
}

// Without a scheme the flags stay 0, so the ground takes the camera's colour and the fog colour
// goes unused.
void DrawSky(const LightScheme* scheme) {
  SkyInputs sky = {};
  const World* w = CurrentWorld;
  sky.skyMaterial = w ? w->skyMaterial : nullptr;
  sky.visibility = w ? w->farDistance : 8192.0f;
  // The world keeps no dome height of its own: a flat dome a quarter as
  // high as it is wide.
  sky.domeHeight = sky.visibility * 0.25f;
  sky.rotation = 0.0f;
  if (scheme) {
    sky.schemeFlags = static_cast<uint32_t>(scheme->fogFlags);
    sky.fogColour = Pack(scheme->fogColour);
  }
  DrawSkyWith(sky);
}

void DrawWorldSky() {
  if (!CurrentWorld) return;
  DrawSky(CurrentWorld->GetLightScheme());
}
