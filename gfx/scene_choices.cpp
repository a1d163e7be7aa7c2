/*
 * Choices computed from the arguments alone; SceneFogOn takes the view as a parameter and does not
 * read ViewMode.
 */
#include "gfx/scene_choices.h"

int ViewMode = 0;

int BackgroundNeedsClear(int topDisplayMode) { return topDisplayMode == 0 || topDisplayMode == 1; }

int SceneFogOn(int useHaze, uint32_t schemeFlags, int viewMode) {
  return useHaze && (schemeFlags & 1) && viewMode != 1 && viewMode != 2;
}

SkyPlan PlanSky(int screenClear, uint32_t schemeFlags, int fogOn) {
  SkyPlan p = {};
  if (screenClear == 2) {
    p.clearFirst = 1;
    p.clearToSky = 1;
    return p;
  }
  p.upperDome = 1;
  // With no lower dome, the clear colour is what shows below the horizon.
  if (screenClear == 1) {
    p.clearFirst = 1;
    p.clearToFog = (schemeFlags & 2) && fogOn;
    p.depthWrites = 0;
    return p;
  }
  p.depthWrites = 1;
  p.lowerDome = 1;
  return p;
}
