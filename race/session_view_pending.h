// The camera and scene of the race view as the session calls them: the
// viewed car and the view mode, the view camera and the cockpit (mirror)
// camera, the sky and the 3D scene.
//
// A stand-in until the view modes and the scene drawing are built: the
// viewed car and ViewMode are set directly; the outside views place a
// plain chase camera behind the viewed car, the in-car views an eye over
// its centre; the sky is a clear to the light scheme's fog colour and the
// scene is the world and the cars.
#pragma once

class Car;
struct GameSession;

// The camera follows the car (null: none).
void SetViewedCar(GameSession* session, Car* car);
// ViewMode = mode (0 to 4).
void ApplyViewMode(GameSession* session, int mode);
// Places the current camera for the frame's view mode; nothing without a
// viewed car or a current camera.
void UpdateViewCamera(GameSession* session);
// The in-car camera of the viewed car, turned round when rear is 1 (the
// mirror).
void UpdateCockpitCamera(GameSession* session, int ignored, int rear);
// The world's sky (gfx/sky_drawing.h).
#include "gfx/sky_drawing.h"
// The world and the cars of the race into the current target; the viewed
// car is left out in the mirror and in the in-car views.
void DrawScene(GameSession* session, int mirror);
