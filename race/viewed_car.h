// The camera's car and view state as the physics asks for them.
//
// A stand-in until the race display is built: plain values that the view
// code (and tests) set.
#pragma once

class Car;

extern Car* ViewedCar;        // the camera's car, or null
extern int FreeViewActive;    // 1 while the free view is on
extern int CameraDetached;    // 1 while the camera is detached from the cars

// The camera's car, or null.
Car* GetViewedCar();
// 1 while the free view is on.
int IsFreeViewActive();
// 1 while the camera is detached.
int IsCameraDetached();
