// What a car's step tells the floors above the cars. The race plugs its
// handlers in; where none is plugged in nothing is told.
#pragma once
#include <cstdint>

class Car;
class WorldObject;

// The car ended a step with fewer than three wheels on the track (grass or
// gravel under the rest); a checked hot lap is lost then.
extern void (*CarLeftTrackHandler)(Car* car);

// The lap data output of a car (a file of its state through one lap). The
// lap line opens it when the output is armed (non-zero when a file is
// open), each step of the lap appends a frame, and the next lap line closes
// it. Without a handler nothing opens and the output is switched off.
extern int (*CarLapDataStartHandler)(Car* car);
extern void (*CarLapDataFrameHandler)(Car* car);
extern void (*CarLapDataFinishHandler)(Car* car);

// Whether a track object that the car's collision pass met may take the
// car's shadow: it is drawn in place and reaches below the height (1/65536
// m). The world plugs its answer in; without it every object may.
extern bool (*NearbyObjectTakesShadow)(WorldObject* object, int32_t belowHeight);
