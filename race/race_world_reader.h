// What the race plugs into the floors below it: the current race as the
// world reads it (world/race_reader.h), and the car step's report of a car
// that left the track (vehicle/car_step_hooks.h), which loses a checked hot lap.
#pragma once

void PlugRaceIntoWorld();
void PlugRaceIntoCars();
