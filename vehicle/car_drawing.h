// Car drawing choices: the distance a car is drawn at and its level of
// detail.
//
// A car's distance is its view-space distance times the view's distance
// factor, never nearer than 1 m; its level-of-detail distance D scales that
// by the level-of-detail scale. The body's levels are picked by comparing D
// with the 3D object's level distances.
#pragma once
#include <cstdint>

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
