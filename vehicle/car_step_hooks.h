// What a car's step tells the floors above the cars. The race and the
// network plug their handlers in; where none is plugged in nothing is told.
#pragma once
#include <cstdint>

class Car;
class ContactObject;

// The car ended a step with fewer than three wheels on the track (grass or
// gravel under the rest); a checked hot lap is lost then.
extern void (*CarLeftTrackHandler)(Car* car);
// The car's wrong-way counter crossed 15, 45 or 60 in this step: level 1,
// 2 or 3.
extern void (*CarWrongWayHandler)(Car* car, int level);

// The whole metres a local player drove, for the host: a full stretch of
// the odometer (2048), what was left (DRIVEN_LONG_REST for 2048 m or more)
// or 0xFFFF when one step drove more than a stretch.
extern void (*CarDrivenMetresSink)(uint16_t metres);
constexpr uint16_t DRIVEN_LONG_REST = 0xFFFE;

// Whether a track object that the car's collision pass met may take the
// car's shadow: it is drawn in place and reaches below the height (1/65536
// m). The world plugs its answer in; without it every object may.
extern bool (*NearbyObjectTakesShadow)(ContactObject* object, int32_t belowHeight);
