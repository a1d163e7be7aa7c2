#include "world/light_map_texture.h"

#include "app/startup_pending.h"

int LightMapTexture = 0;

void CreateFlatLightMapTexture() {
  if (ProgramMode == MODE_NOGFX || ProgramMode == MODE_INVISIBLE) return;
  LightMapTexture = 1;
}

void ForgetLightMapTexture() { LightMapTexture = 0; }

void FreeLightMapTexture() { LightMapTexture = 0; }
