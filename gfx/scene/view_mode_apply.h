// Choosing the viewed car and the view mode of the running game.
//
// View modes (ViewMode, gfx/scene_choices.h): 0 chase, 1 high chase, 2 TV
// (track cameras), 3 driver, 4 custom; 3 and 4 are the in-car views, shown
// with display mode 3 pushed beneath any overlay.
#pragma once

class Car;
struct GameSession;

// Stores the car (null: none) as the game's viewed car and runs
// UpdateViewedCar.
void SetViewedCar(GameSession* game, Car* car);

// With a viewed car: in the in-car views (3, 4) loads the camera views of
// the car's model when its two-character code differs (ignoring case) from
// the loaded one; in view 0 the camera is put 1 m behind the car (along the
// horizontal part of its forward axis) at the car's height, so that the
// chase view starts behind it.
void UpdateViewedCar(GameSession* game);

// Switches to view mode `mode` (0..4; other values are ignored): the held
// in-car angles are released unless the in-car mode stays the same; an
// in-car view's display mode is popped and, for an in-car mode, pushed
// again beneath the overlay; then UpdateViewedCar. While the program draws,
// the mirror target is cleared to the camera's sky-high colour (opaque
// black without a World) and the clocks target to opaque black, and a
// scene in progress is begun again.
void ApplyViewMode(GameSession* game, int mode);
