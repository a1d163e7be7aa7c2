// Wheel drawing choices: how finely a tyre is revolved and whether it may
// be squashed against the ground.
//
// A tyre is drawn by revolving its axle's cross-section into N slices; far
// wheels take fewer slices. The measure v is the wheel's distance scaled by
// the level-of-detail scale and the camera's field-of-view factor, in 16.16.
#pragma once
#include <cstdint>

constexpr int WHEEL_MAX_SLICES = 20;
constexpr int WHEEL_MIN_SLICES = 6;
constexpr int WHEEL_SQUASH_MIN_SLICES = 12;  // fewer slices never squash

// v (16.16) of a wheel: s = lodScale x distance (m) as 16.16, rounded;
// v = s x fovFactor (16.16) / 131072 in integer arithmetic.
int32_t WheelSliceMeasure(float distance, float lodScale, int32_t fovFactor);

// The slice count for v (16.16): 20 up to v = 4.0; beyond,
// 20 x 4.0 / v (integer division) rounded down to an even number, never
// below 6.
int WheelSliceCount(int32_t v);

// 1 when a tyre may be squashed: asked for, the wheel touches the ground,
// the axle's detail mode is not 2 (simple) and there are at least 12 slices.
int WheelSquashAllowed(int allowSquash, int inContact, int detailMode, int slices);

// The side of a wheel by its x (m): 0 left (x < -0.1), 2 right (x > 0.1),
// 1 centre (no pivot offset, the centre wheel parts).
int WheelSide(float x);

// The axle detail mode for the car's level-of-detail distance D (16.16):
// 1 (full) within 32 m while "Low Res Wheels" has neither bit 1 nor bit 2,
// else 2 (simple).
int WheelDetailMode(int32_t lodDistance, int lowResWheels);

struct Wheel;
struct Axle;
class Car;

// 1 when engine meshes can be made: a device exists and the program runs
// with graphics.
int EngineMeshesAvailable();

// The plain eight-sided wheel mesh "Wheel%d" (a global counter) of the
// wheel: a centre vertex at (side x lateralOffset, 0, 0) and two rings of 8
// at the tyre's sides (side -1 for a wheel left of x = -0.1, else +1), all
// black; tread and side triangles; one part of the default white material.
void BuildWheelMesh(Wheel* wheel, const Axle* axle, float lateralOffset);
extern int32_t WheelMeshCounter;

// Draws one tyre and rim through the 3D batch with the "TYRE" material:
// the axle's profile revolved into 20 slices or fewer by distance (see
// WheelSliceCount), segments that cannot face the camera left out, the
// tread squashed against the ground where allowed, every vertex lit by the
// camera's light set. rotation: 3 x 3 floats row by row in view space,
// column 0 the wheel axis, columns 1 and 2 the wheel plane; centre: the
// wheel's reference point in view space (m); lateralOffset moves the
// tyre's centre plane along the axis. With drawHub the axle's hub mesh
// follows (detailed axles, seen from the outer side). Builds the wheel's
// mesh first when it has none.
void DrawWheel(Wheel* wheel, Car* car, const float rotation[9], const float centre[3], float lateralOffset,
               Axle* axle, int drawHub, int allowSquash);
