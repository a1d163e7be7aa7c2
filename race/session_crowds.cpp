/*
 * The race's seed is cut to 16 bits and stands in WindSeed only around the clearing and placing.
 */
#include "race/session_crowds.h"

#include <cstdint>

#include "race/race.h"
#include "world/wind.h"
#include "world/world.h"

void RepopulateSessionCrowds(const Race* race) {
  if (!CurrentWorld || !race) return;
  const uint16_t kept = WindSeed;
  WindSeed = static_cast<uint16_t>(race->windSeed);
  CurrentWorld->ClearCrowds();
  CurrentWorld->PopulateCrowds();
  WindSeed = kept;
}
