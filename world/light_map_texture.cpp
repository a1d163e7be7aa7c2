#include "world/light_map_texture.h"

#include "app/command_line.h"
#include "app/config.h"
#include "app/crc32.h"
#include "app/device_caps.h"
#include "app/fixed_math.h"
#include "app/game_controllers.h"
#include "app/head_tracking.h"
#include "app/language.h"
#include "app/sound_output.h"
#include "app/sound_samples.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"

int LightMapTexture = 0;

void CreateFlatLightMapTexture() {
  if (ProgramMode == MODE_NOGFX || ProgramMode == MODE_INVISIBLE) return;
  LightMapTexture = 1;
}

void ForgetLightMapTexture() { LightMapTexture = 0; }

void FreeLightMapTexture() { LightMapTexture = 0; }
