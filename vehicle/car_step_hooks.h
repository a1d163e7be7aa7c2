// What a car's step tells the floors above the cars. The race plugs its
// handlers in; where none is plugged in nothing is told.
#pragma once

class Car;

// The car ended a step with fewer than three wheels on the track (grass or
// gravel under the rest); a checked hot lap is lost then.
extern void (*CarLeftTrackHandler)(Car* car);
