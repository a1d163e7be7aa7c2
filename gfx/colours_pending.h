// What the colours, software fill, texture and material code needs from
// areas that are being built at the same time: the flat-mesh vertex.
#pragma once
#include <cstdint>

#include "app/config.h"
#include "app/fixed_math.h"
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
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/light_setup.h"
#include "platform/d3d_types.h"

// A vertex of a flat-coloured mesh.
struct FlatVertex {
  uint8_t bone;
  uint8_t pad[3];
  FixedVec position;  // 16.16 metres, object axes
  FixedVec view;      // 16.16 metres, camera axes; filled before drawing
};
