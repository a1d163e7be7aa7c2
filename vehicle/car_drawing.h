// Car drawing choices: the distance a car is drawn at and its level of
// detail.
//
// A car's distance is its view-space distance times the view's distance
// factor, never nearer than 1 m; its level-of-detail distance D scales that
// by the level-of-detail scale. The body's levels are picked by comparing D
// with the 3D object's level distances.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

// d (m) = viewDistance (m) x distanceFactor (16.16), at least 1.0.
float CarDrawDistance(float viewDistance, int32_t distanceFactor);

// D (16.16) = d x lodScale as 16.16, rounded.
int32_t CarLodDistance(float drawDistance, float lodScale);

// The first level whose distance (16.16) is at least D; -1 beyond the last
// (nothing drawn).
int SelectCarLevel(const int32_t* levelDistances, int levelCount, int32_t lodDistance);

// 1 when a child of radius (m) is large enough on screen to draw: the
// radius as 16.16, times 65536, over D (16.16) at least 769.
int CarChildVisible(float radius, int32_t lodDistance);

class Car;

// A frame-wide counter: each drawn car adds 4 minus the number of its body
// level distances it has passed; the race turns it into a detail factor
// and sets it back to 0 every frame.
extern int32_t DetailCounter;

// Draws a car alone for the garage and car screens: no World (nor the
// track's light map) for the call; the car is first stepped by itself to
// the frame time (Car::SimulateAlone);
// the preview camera becomes the current view, zoom = distance (16.16),
// dir = RotationZX(heading, 6 degrees) x (0, 1, 0), position = target +
// dir x distance (the eye looks 6 degrees down at the target), sun
// direction = RotationZX(heading + light heading offset, 60 degrees) x
// (0, 1, 0), FovScale the given scale; then Car::Draw(2). The previous
// FovScale, the preview camera's sun, the World, the light map and the
// current view are put back. Angles in 1/65536 of a turn, positions 16.16 m.
void DrawCarPreview(Car* car, int heading, int lightHeadingOffset, Fixed targetX, Fixed targetY, Fixed targetZ,
                    Fixed distance, float fovScale);
