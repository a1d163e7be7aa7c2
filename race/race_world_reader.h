// The current race as the world reads it (world/race_reader.h).
#pragma once

void PlugRaceIntoWorld();
