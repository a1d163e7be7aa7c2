/*
 * Calls five plug functions in a fixed order, so callers need just one call.
 */
#include "app/floor_plugs.h"

#include "net/frame_bundle.h"
#include "race/race_world_reader.h"
#include "screens/race_menus_plug.h"

void PlugHigherFloors() {
  PlugFrameBundlesIntoRace();
  PlugRaceIntoWorld();
  PlugRaceIntoCars();
  PlugScreensIntoRace();
  PlugLobbyIntoNetwork();
}
