// The camera's car and view state as the physics and the drawing ask for
// them. Every answer is about the current session: 0 (or none) without one.
#pragma once

class Car;

extern Car* ViewedCar;        // the camera's car, or null (set with the session's viewed car)

// The camera's car, or null.
Car* GetViewedCar();
// 1 while the free-view camera is on.
int IsFreeViewActive();
// 1 when the camera is not on the viewed car: in view modes 1 and 2 (the
// high chase and the trackside cameras) or while the free view is on.
int IsCameraDetached();
// 1 while a single-player or multiplayer replay plays.
int IsReplayPlaying();
