// The camera, reduced to what start-up sets until the camera and view are
// built: the default camera's place, direction, projection, sun and sky
// colours, and the view rectangle.
#pragma once
#include <cstdint>

#include "gfx/colour.h"

struct Camera {
  int32_t position[3];      // 1/65536 m
  int32_t direction[3];     // unit vector, 16.16
  int32_t projectionScale;  // 16.16
  int32_t zoom;             // 16.16
  int32_t sunDirection[3];  // unit vector, 16.16
  Colour ground, skyHigh, skyLow;
};

extern Camera DefaultCamera;
// The camera the view is drawn from.
extern Camera* CurrentView;
// Top and bottom of the view rectangle, pixels.
extern int32_t ViewTop, ViewBottom;

// Sets the camera's position, direction, projection scale and zoom (all
// 16.16), normalises the sun vector into its sun direction and makes it
// the current view.
void CameraInit(Camera* camera, const int32_t position[3], const int32_t direction[3], int32_t projectionScale,
                int32_t zoom, const int32_t sunVector[3]);
