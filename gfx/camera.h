// The camera: the record of the current view, the pointer to the camera in
// use and its world-to-view rotation.
//
// View axes: x right, y up, z forward (into the screen). A world point p has
// view coordinates CameraAxes x (p - CurrentView->position). Near distance
// 0.25 m, far distance 8192 m.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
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
  float fieldOfView;             // 0: the projection follows FovScale; else a track camera's projection scale
};

// The camera in use; null until a camera is made current. Other views (the
// mirror, previews) switch it for a while and put it back.
extern Camera* CurrentView;

// The world-to-view rotation of the current camera, rows right, up, back
// (16.16).
extern FixedMatrix CameraAxes;

// The default camera that start-up sets up.
extern Camera DefaultCamera;

// The camera of the car previews (garage and car screens).
extern Camera PreviewCamera;

// Top and bottom of the view rectangle, pixels: the clip rows of the
// software triangle fill.
extern int32_t ViewTop, ViewBottom;

// The four frustum planes through the eye, view axes, unit normals pointing
// inwards: left, right, lower, upper (computed by SetViewport).
extern FixedVec FrustumPlanes[4];
constexpr Fixed NEAR_DISTANCE = 16384;        // 0.25 m, 16.16
constexpr Fixed FAR_DISTANCE = 0x20000000;    // 8192 m, 16.16

// Copies position and direction (16.16), projection scale and zoom, makes
// the unit sun direction of the sun vector, sets the start values (spare
// and specular 0, the scheme value 0.3, white sun at 255 each, heading
// 0xE800, pitch 0x0C00, the 16.16 field 400.0, the vector zero) and makes
// the camera the current view.
void CameraInit(Camera* camera, const FixedVec& position, const FixedVec& direction, Fixed projectionScale,
                Fixed zoom, const FixedVec& sunVector);

// Sun ints from "Sun Colour" x "Sun Intensity", the sky-high ints, and the
// ambient bytes and hemisphere differences of lit colours (current view).
void UpdateLightColours();

// Rebuilds CameraAxes from the current camera's dir (the camera never
// rolls), then the full viewport and the horizon row. A camera looking
// straight up or down keeps its previous axes.
void UpdateCameraMatrix();

// The pixel rectangle x0..x1, y0..y1 with the projection centre (cx, cy):
// clip rows, device viewport centred on the centre, engine projection from
// FovScale (app/config.h), or the camera's own fieldOfView when it has one
// (near 0.25 / that scale, far 8192 m), the camera's projection
// fields, the sun and up directions in view axes, the frustum planes and
// the view matrix. A rectangle of zero width or height, or a zero
// FovScale, keeps the previous projection.
void SetViewport(int x0, int y0, int x1, int y1, int cx, int cy);
// The whole screen, centred.
void SetFullViewport();

// Screen position of a world point (16.16) in -1..1 across and down; 0 and
// nothing written for a point nearer than 0.25 m in front of the eye, else
// both written and 1 when -1 <= x < 1 and -1 <= y < 1.
int ProjectToScreen(const FixedVec& point, float* sx, float* sy);

// A sphere in view axes (16.16): 256 when wholly outside, else a mask of
// the planes it crosses (bit 0 near, 2 left, 3 right, 4 upper, 5 lower; the
// far plane bit 1 is never set: only the centre is tested against it).
int FrustumTestSphere(const FixedVec& centre, Fixed radius);
