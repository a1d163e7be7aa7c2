/*
 * Passes the preload request on to the current world, if there is one.
 */
#include "world/texture_preload.h"

#include "world/world.h"

void StartTexturePreload() {
  if (CurrentWorld) CurrentWorld->StartTexturePreload();
}
