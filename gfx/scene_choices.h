// The per-frame choices of the scene drawing: whether the background is
// cleared, whether fog is on, and which parts of the sky "Screen Clear"
// draws.
#pragma once
#include <cstdint>

// The current view mode: 0 chase, 1 high chase, 2 TV (track cameras),
// 3 driver, 4 custom; 3 and 4 are the in-car views.
extern int ViewMode;

// 1 when the background must be cleared to black: the top display mode is
// 0 (menus only) or 1 (a screen over the view); in the world and in-car
// views the sky covers it.
int BackgroundNeedsClear(int topDisplayMode);

// 1 when fog is on: allowed by "Use Haze", the light scheme has fog (flag
// bit 0) and the view is neither the high chase (1) nor TV (2).
int SceneFogOn(int useHaze, uint32_t schemeFlags, int viewMode);

// What the sky draws for a "Screen Clear" value: 0 the whole dome; 1 the
// target cleared (to the fog colour when the scheme's bit 1 is set and fog
// is on, else the ground colour) then the upper dome without depth writes;
// 2 the target cleared to the sky-high colour, no dome.
struct SkyPlan {
  int clearFirst;   // 1: clear the target before drawing
  int clearToFog;   // 1: the clear colour is the fog colour (else see clearToSky)
  int clearToSky;   // 1: the clear colour is the sky-high colour (else the ground colour)
  int upperDome;    // 1: draw the upper dome
  int depthWrites;  // 1: the upper dome writes depth
  int lowerDome;    // 1: draw the lower half
};
SkyPlan PlanSky(int screenClear, uint32_t schemeFlags, int fogOn);
