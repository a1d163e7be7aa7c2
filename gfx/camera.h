// The camera: the record of the current view, the pointer to the camera in
// use and its world-to-view rotation.
//
// View axes: x right, y up, z forward (into the screen). A world point p has
// view coordinates CameraAxes x (p - CurrentView->position). Near distance
// 0.25 m, far distance 8192 m.
#pragma once
#include <cstdint>

#include "app/fixed_math.h"
#include "gfx/colour.h"

struct Camera {
  FixedVec position;             // the eye, 16.16 metres
  FixedVec dir;                  // unit, from the viewed point back to the eye (looks along -dir)
  FixedVec sunDirection;         // unit, world axes, towards the sun
  FixedVec sunDirectionView;     // the sun direction in view axes
  FixedVec upView;               // world +z in view axes (the hemisphere axis of the lighting)
  FixedVec highlightDirection1;  // view axes, set by car drawing for specular highlights
  FixedVec highlightDirection2;  // view axes, set by car drawing for specular highlights
  Fixed projectionScale;         // 16.16, the view-plane width 2 tan(fov / 2)
  Fixed verticalProjectionScale; // 16.16, projection scale x viewport height / width
  int32_t centreX;               // projection centre, pixels
  int32_t centreY;               // projection centre, pixels
  int32_t horizonY;              // screen row of the horizon, pixels
  int32_t spare;                 // 0 at init
  int32_t specular;              // set while car drawing draws cars
  int32_t focalLength;           // pixels: viewport width / view-plane width
  Fixed zoom;                    // 16.16
  float halfViewWidth;           // half the view-plane width
  uint16_t heading;              // angle, 65536 = full turn
  int16_t pitch;                 // angle, 65536 = full turn
  Colour groundColour;
  Colour skyHighColour;
  Colour skyLowColour;
  Colour sunColour;
  int32_t sunRed;                // sun colour x intensity, 0..255 scale
  int32_t sunGreen;
  int32_t sunBlue;
  int32_t skyHighRed;            // the sky-high colour's bytes
  int32_t skyHighGreen;
  int32_t skyHighBlue;
  float lightSchemeValue;        // 0.3 at init; copied from the applied light scheme
  Fixed distanceValue;           // 16.16, 400.0 at init
  FixedVec spareVector;          // zero at init
};

// The camera in use; null until a camera is made current. Other views (the
// mirror, previews) switch it for a while and put it back.
extern Camera* CurrentView;

// The world-to-view rotation of the current camera, rows right, up, back
// (16.16).
extern FixedMatrix CameraAxes;

// The default camera that start-up sets up.
extern Camera DefaultCamera;

// Top and bottom of the view rectangle, pixels.
extern int32_t ViewTop, ViewBottom;

// Sets the camera's position, direction (16.16), projection scale and zoom
// (16.16), turns the sun vector into its unit sun direction and makes the
// camera the current view.
void CameraInit(Camera* camera, const FixedVec& position, const FixedVec& direction, Fixed projectionScale,
                Fixed zoom, const FixedVec& sunVector);
