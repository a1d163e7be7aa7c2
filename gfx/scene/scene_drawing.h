// The 3D scene of the frame: fog from the light scheme, the cars, the world
// with its shadows and tyre marks, the moving world objects and the smoke
// puffs. The race places the camera, clears the background and draws the
// sky first; the mirror is the same drawing with mirror set.
#pragma once

class Car;
struct GameSession;

// The window of path nodes drawn around the viewed car, first..last.
struct PathWindow {
  int first;
  int last;
};

// The window around node pos of a path of u nodes: m = 18 nodes in the
// mirror, else 36. With t the sine of half the field of view (1 for the
// outside views) and o the cosine between the view's forward axis and the
// node's direction (0 for the outside views): first = pos when t <= o,
// else (u + pos - m) mod u; last = (pos + m + 1) mod u when o > -t, else
// (pos + 1) mod u. A path of no nodes gives 0..0.
PathWindow ScenePathWindow(int pos, int u, int mirror, float o, float t);

// The Car::Draw mode of a car of the race, or -1 when it is not drawn: 2
// for every car but the viewed one (and for all while the free camera
// runs); the viewed car not in the mirror, else 2 in views 0..2, 1 in view
// 3 and the game's in-car draw mode in view 4.
int SceneCarDrawMode(const Car* car, const Car* viewed, int mirror, int freeCamera, int viewMode, int inCarDrawMode);

// The visibility plane (0..2) of the viewed car's follower that the world
// is drawn with, or -1 for none: 0 in the in-car views and the mirror, 1 in
// view 0, 2 in view 2 while a track camera is active; none in view 1.
int SceneVisibilityPlane(int viewMode, int mirror, int trackCameraActive);

// Draws the scene of the frame into the current render target (nothing
// without a game or a view): fog on with the scheme's colour and range
// when "Use Haze" allows it, the scheme has fog and the view is neither 1
// nor 2, else off; the plate textures; the cars of the current race (with
// LodScale divided by the race's CarLodFactor and capped at 10 meanwhile);
// the shadows when "Shadow Mode" is above 0; the World with the viewed
// car's visibility plane and path window; the moving world bodies; the
// puffs.
void DrawScene(GameSession* game, int mirror);
