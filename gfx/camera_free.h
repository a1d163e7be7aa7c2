// The free camera of the free view and the layout editor: direction from
// heading and pitch, key and mouse control, and picking a point of a
// horizontal plane under the mouse.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

// 0, 1 or 2, set by the free view; 2 is free flight.
extern int FreeCameraMode;
// 16.16, the free camera's zoom; 1.0 at start.
extern Fixed FreeCameraZoom;

// The mouse as the free camera reads it: position (pixels), the movement
// since the last frame, the two buttons (non-zero while held) and the Ctrl
// key (non-zero while held: the right button alone then pans).
struct CameraMouseState {
  int x, y;
  int dx, dy;
  int left, right;
  int control = 0;
};
// The last state given to MouseCamera; PickPoint reads its position.
extern CameraMouseState CameraMouse;

// zoom = FreeCameraZoom; dir = RotationZX(heading, pitch) x (0, 1.0, 0).
void UpdateCameraDirection();
// Keys held in the main window move the camera (see the contract in the
// source); speed (16.16 metres per second) changes in place with Page Up
// and Page Down (x4 and x0.25 per second). heldKeys is the main window's
// key state: non-zero while held, by key code, with the four arrow
// entries 256 to 259 (up, down, right, left) after the key codes.
void KeyboardCamera(const uint8_t* heldKeys, Fixed* speed);
// Right button turns, both buttons zoom in free flight, otherwise a button
// pans so that the picked ground stays under the mouse.
void MouseCamera(const CameraMouseState& mouse);
// The point of the plane z = 0 under the mouse (16.16): 1, or 0 when the
// ray does not point down by more than 0.02.
int PickPoint(FixedVec* out);
// The same on the plane z = height (16.16) for this call.
int PickPointAtHeight(FixedVec* out, Fixed height);
// Columns right, up and forward (-dir) of the current camera, unit floats.
FloatMatrix GetCameraBasis();
