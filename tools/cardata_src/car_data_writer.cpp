#include "tools/cardata_src/car_data_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/binary_file.h"
#include "gfx/colour_config.h"
#include "gfx/colour_table.h"
#include "gfx/object3d.h"
#include "gfx/object3d_write.h"
#include "platform/files.h"
#include "tools/cardata_src/car_body_details.h"
#include "tools/cardata_src/car_cockpit.h"
#include "vehicle/car_models.h"
#include "vehicle/car_setup.h"

namespace {

// The skin of the first built-in colour set (data/skins/red.jpg).
constexpr const char* kDefaultSkin = "red";

constexpr int kVersion = 247;
constexpr int32_t M = 65536;  // one metre, 16.16

// One axle's tyre and rim, m, and the axle kind.
struct AxleValues {
  float tyreWidth, aspect, rimRadius, rimWidth, suspensionTop;
  int32_t kind;
};

// The setup values that the road and track setups of a model differ in.
struct SetupTrim {
  float brakeBalance;   // front share
  float finalDrive;
  float rideHeight[2];  // rear, front: m
  float spring[2];      // N/m
  float antiRoll[2];    // N/m
  float frontCamber;    // radians
  float pressure[2];    // N/m^2
};

// The body shell: three rings of four points (sill, belt line, roof), each
// ring given by its rear and front y, half width and heights (m, the hull
// frame: y forward, z up from a plane below the car).
struct BodyValues {
  float sillRear, sillFront, sillHalfWidth, sillZ;
  float beltRear, beltFront, beltHalfWidth, beltZRear, beltZFront;
  float roofRear, roofFront, roofHalfWidth, roofZRear, roofZFront;
};

// The chassis frame: a ladder of four node pairs along the floor.
struct FrameValues {
  float y[4];           // m
  float endHalfWidth, midHalfWidth;
  float z, frontZ;      // m
  float densityScale;   // times the member densities of the hatchback
};

// Everything that sets one model apart.
struct ModelValues {
  int32_t flags;
  int32_t carClass;
  int32_t driveType;
  float bodyDensity;    // kg per m^2 of shell
  // Engine block.
  int32_t engineFlags;  // bit 0 turbocharged
  float displacement;   // cc
  int cylinders;
  int layout;           // 0 inline, 1 flat, 2 V
  float maximumBoost;
  float torqueFactor;
  float peakTorqueFraction;
  float inertiaFactor;
  // Brakes, steering and gears of the setups.
  float brakeTorque;    // N m
  float handbrakeShare; // of the brake torque
  float maxLock;        // radians
  float caster, scrubRadius, inclination, parallelSteer;
  float gears[6];
  float diffSlip[2];    // rear, front
  float damping[2][2];  // rear, front: compression, rebound, N s/m
  float track[2];       // rear, front, m
  float toe[2];         // radians
  float rearCamber;     // radians (the front's is trimmed per setup)
  int32_t tyreType;
  uint16_t undertray, rearWing, frontWing;  // fraction units
  SetupTrim road, trackTrim;
  // Mass points and the layout of the occupants.
  float views[2][3];
  float enginePos[3], driverPos[3], rearPos[3], gearboxPos[3], blockPos[3];
  float blockMass;      // kg
  float sparePos[3];
  float steeringWheelTurn, steeringWheelTilt;  // radians
  float shiftTime, cutTime, blipTime;          // s
  float traction[2];    // traction control values; 0 0 for none
  int32_t price;        // credits
  int32_t gearSlots;
  float reverse;
  BodyValues body;
  FrameValues frame;
  float rearWheel[3], frontWheel[3];  // the right-hand wheels, m
  AxleValues rearAxle, frontAxle;
};

const ModelValues kModels[CAR_MODEL_COUNT] = {
    // ARC: a small front-driven hatchback, transverse engine, four seats,
    // the wheels under its wings out of the driver's sight.
    {0x40 | 0x100 | 0x400 | 0x4 | 0x20, 2, 2, 18.0f,
     0, 1598.0f, 4, 0, 1.0f, 1.0f, 0.7f, 1.0f,
     1700.0f, 0.7f, 0.56f, 0.1f, 0.02f, 0.2f, 0.3f,
     {3.25f, 1.9f, 1.35f, 1.05f, 0.85f, 0.72f},
     {0.0f, 1.5f}, {{2600.0f, 3600.0f}, {3000.0f, 4200.0f}}, {1.46f, 1.48f}, {0.002f, 0.0f}, -0.01f, 4,
     0, 0, 0,
     {0.7f, 4.2f, {0.30f, 0.30f}, {26000.0f, 32000.0f}, {9000.0f, 14000.0f}, -0.02f, {200000.0f, 210000.0f}},
     {0.58f, 4.5f, {0.28f, 0.28f}, {34000.0f, 40000.0f}, {15000.0f, 20000.0f}, -0.035f, {190000.0f, 200000.0f}},
     {{-0.38f, -0.2f, 1.18f}, {0.0f, 0.4f, 1.3f}},
     {0.0f, 1.45f, 0.55f}, {-0.38f, -0.25f, 0.62f}, {0.0f, -0.95f, 0.62f}, {0.25f, 1.35f, 0.45f},
     {0.0f, 1.5f, 0.5f}, 150.0f, {0.0f, -1.75f, 0.35f},
     7.85f, 0.35f, 0.12f, 0.08f, 0.06f, {0.0f, 0.0f}, 0, 7, -3.3f,
     {-2.05f, 1.95f, 0.82f, 0.22f, -2.12f, 2.02f, 0.87f, 0.72f, 0.64f, -0.95f, 0.45f, 0.70f, 1.40f, 1.42f},
     {{-1.8f, -0.6f, 0.6f, 1.7f}, 0.55f, 0.6f, 0.3f, 0.35f, 1.0f},
     {0.73f, -1.25f, 0.3f}, {0.74f, 1.3f, 0.3f},
     {0.195f, 0.55f, 0.1905f, 0.1651f, 0.42f, 1}, {0.195f, 0.55f, 0.1905f, 0.1651f, 0.42f, 0}},
    // BOLT: a two-seat roadster, the engine behind the front axle driving
    // the rear wheels through a limited-slip differential; its wheels under
    // the wings.
    {0x102 | 0x20, 1, 1, 15.0f,
     0, 1998.0f, 4, 0, 1.0f, 1.0f, 0.7f, 1.0f,
     1300.0f, 0.7f, 0.55f, 0.12f, 0.02f, 0.18f, 0.3f,
     {3.3f, 2.05f, 1.48f, 1.18f, 1.0f, 0.84f},
     {3.0f, 0.0f}, {{2800.0f, 3800.0f}, {2800.0f, 3800.0f}}, {1.48f, 1.46f}, {0.002f, 0.0f}, -0.015f, 4,
     0, 0, 0,
     {0.6f, 3.9f, {0.30f, 0.30f}, {30000.0f, 28000.0f}, {9000.0f, 14000.0f}, -0.02f, {200000.0f, 200000.0f}},
     {0.58f, 4.1f, {0.28f, 0.28f}, {38000.0f, 36000.0f}, {14000.0f, 18000.0f}, -0.035f, {190000.0f, 190000.0f}},
     {{-0.36f, -0.45f, 1.05f}, {0.0f, 0.2f, 1.15f}},
     {0.0f, 0.95f, 0.5f}, {-0.36f, -0.5f, 0.45f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.35f, 0.42f},
     {0.0f, -0.9f, 0.45f}, 140.0f, {0.0f, -1.7f, 0.35f},
     7.0f, 0.3f, 0.12f, 0.12f, 0.06f, {0.0f, 0.0f}, 0, 8, -3.4f,
     {-1.9f, 1.9f, 0.80f, 0.20f, -1.97f, 2.02f, 0.86f, 0.78f, 0.68f, -0.95f, -0.15f, 0.70f, 1.18f, 1.20f},
     {{-1.7f, -0.55f, 0.55f, 1.65f}, 0.5f, 0.55f, 0.28f, 0.33f, 1.0f},
     {0.74f, -1.15f, 0.30f}, {0.73f, 1.25f, 0.30f},
     {0.225f, 0.45f, 0.2032f, 0.1905f, 0.42f, 1}, {0.205f, 0.5f, 0.2032f, 0.1778f, 0.42f, 0}},
    // CREST: a buggy, its engine behind the rear axle, long travel and
    // tall tyres for loose ground.
    {0x102, 3, 1, 12.0f,
     0, 1390.0f, 4, 0, 1.0f, 0.85f, 0.65f, 1.1f,
     900.0f, 0.8f, 0.6f, 0.1f, 0.03f, 0.15f, 0.2f,
     {3.4f, 2.05f, 1.4f, 1.05f, 0.85f, 0.72f},
     {2.0f, 0.0f}, {{2400.0f, 3400.0f}, {2000.0f, 3000.0f}}, {1.44f, 1.40f}, {0.002f, 0.0f}, -0.01f, 6,
     0, 0, 0,
     {0.6f, 4.1f, {0.33f, 0.31f}, {24000.0f, 18000.0f}, {5000.0f, 8000.0f}, -0.015f, {160000.0f, 150000.0f}},
     {0.62f, 4.4f, {0.31f, 0.29f}, {30000.0f, 23000.0f}, {8000.0f, 11000.0f}, -0.03f, {150000.0f, 140000.0f}},
     {{-0.32f, -0.35f, 1.15f}, {0.0f, 0.3f, 1.25f}},
     {0.0f, -1.25f, 0.5f}, {-0.32f, -0.1f, 0.45f}, {0.0f, 0.0f, 0.0f}, {0.0f, -0.8f, 0.42f},
     {0.0f, 0.5f, 0.45f}, 80.0f, {0.0f, 1.5f, 0.5f},
     6.3f, 0.5f, 0.14f, 0.14f, 0.07f, {0.0f, 0.0f}, 0, 7, -3.6f,
     {-1.6f, 1.75f, 0.78f, 0.30f, -1.72f, 1.9f, 0.85f, 0.80f, 0.70f, -0.75f, 0.25f, 0.65f, 1.45f, 1.45f},
     {{-1.45f, -0.45f, 0.45f, 1.55f}, 0.45f, 0.5f, 0.35f, 0.4f, 0.8f},
     {0.72f, -0.95f, 0.33f}, {0.70f, 1.25f, 0.31f},
     {0.215f, 0.65f, 0.1905f, 0.1651f, 0.51f, 1}, {0.185f, 0.65f, 0.1905f, 0.1397f, 0.49f, 0}},
    // DUNE: a front-engined grand tourer, its V8 set back behind the front
    // axle and the gearbox and fuel at the rear, so the driven wheels carry
    // most of the weight; rear tyres wider and stiffer than the front ones
    // and a rear wing that keep it straight at its top speed, a quick
    // gearbox and traction control; its wheels under the wings.
    {0x100 | 0x20, 5, 1, 14.0f,
     0, 5500.0f, 8, 2, 1.0f, 1.2f, 0.5f, 1.0f,
     2900.0f, 0.6f, 0.5f, 0.12f, 0.015f, 0.15f, 0.4f,
     {2.5f, 1.8f, 1.42f, 1.17f, 0.99f, 0.86f},
     {4.0f, 0.0f}, {{3500.0f, 4800.0f}, {3200.0f, 4400.0f}}, {1.56f, 1.58f}, {0.002f, 0.0f}, -0.015f, 2,
     20000, 30000, 5000,
     {0.72f, 2.2f, {0.32f, 0.32f}, {45000.0f, 42000.0f}, {15000.0f, 20000.0f}, -0.02f, {230000.0f, 190000.0f}},
     {0.58f, 2.3f, {0.30f, 0.30f}, {60000.0f, 55000.0f}, {22000.0f, 28000.0f}, -0.035f, {220000.0f, 180000.0f}},
     {{-0.38f, -0.35f, 1.05f}, {0.0f, 0.5f, 1.1f}},
     {0.0f, 0.35f, 0.48f}, {-0.38f, -0.45f, 0.38f}, {0.0f, 0.0f, 0.0f}, {0.0f, -1.25f, 0.4f},
     {0.0f, -1.0f, 0.45f}, 160.0f, {0.0f, -1.8f, 0.4f},
     6.0f, 0.3f, 0.05f, 0.04f, 0.05f, {0.3f, 30.0f}, 2, 8, -3.2f,
     {-2.1f, 2.25f, 0.90f, 0.16f, -2.2f, 2.35f, 0.96f, 0.78f, 0.62f, -1.0f, 0.2f, 0.66f, 1.26f, 1.28f},
     {{-1.9f, -0.65f, 0.65f, 1.9f}, 0.55f, 0.62f, 0.25f, 0.3f, 1.1f},
     {0.78f, -1.25f, 0.32f}, {0.79f, 1.35f, 0.32f},
     {0.345f, 0.30f, 0.2286f, 0.31f, 0.44f, 1}, {0.255f, 0.45f, 0.2286f, 0.23f, 0.44f, 0}},
    // EDGE: a formula car with a ten-cylinder engine behind the driver,
    // wings, slicks and stiff springs; ballast in the nose keeps it
    // straight at its top speed.
    {0x2, 4, 1, 6.0f,
     0, 3000.0f, 10, 2, 1.0f, 0.75f, 0.72f, 1.0f,
     1800.0f, 0.5f, 0.35f, 0.15f, 0.0f, 0.1f, 0.0f,
     {1.7f, 1.45f, 1.27f, 1.12f, 1.02f, 0.94f},
     {5.0f, 0.0f}, {{4000.0f, 5500.0f}, {3500.0f, 5000.0f}}, {1.42f, 1.46f}, {0.002f, 0.0f}, -0.015f, 0,
     25000, 55000, 5000,
     {0.58f, 5.6f, {0.33f, 0.33f}, {120000.0f, 100000.0f}, {30000.0f, 40000.0f}, -0.03f, {140000.0f, 140000.0f}},
     {0.56f, 5.8f, {0.32f, 0.32f}, {150000.0f, 130000.0f}, {40000.0f, 50000.0f}, -0.04f, {130000.0f, 130000.0f}},
     {{0.0f, -0.2f, 0.85f}, {0.0f, 0.4f, 0.9f}},
     {0.0f, -0.7f, 0.3f}, {0.0f, 0.35f, 0.2f}, {0.0f, 0.0f, 0.0f}, {0.0f, -1.35f, 0.3f},
     {0.0f, 1.3f, 0.25f}, 80.0f, {0.0f, 0.0f, 0.3f},
     1.6f, 0.1f, 0.05f, 0.05f, 0.04f, {0.6f, 5.0f}, 4, 8, -3.0f,
     {-1.9f, 2.3f, 0.70f, 0.12f, -2.0f, 2.5f, 0.50f, 0.65f, 0.35f, -1.0f, 0.6f, 0.30f, 0.95f, 0.70f},
     {{-1.7f, -0.5f, 0.6f, 1.9f}, 0.3f, 0.4f, 0.1f, 0.15f, 0.5f},
     {0.71f, -1.45f, 0.33f}, {0.73f, 1.55f, 0.33f},
     {0.42f, 0.4f, 0.1651f, 0.38f, 0.38f, 1}, {0.305f, 0.54f, 0.1651f, 0.27f, 0.38f, 0}},
    // FLUX: a club kart: one gear, a 100 cc single, brakes on all four
    // wheels and no suspension.
    {0x42, 8, 1, 3.0f,
     0, 100.0f, 1, 0, 1.0f, 0.9f, 0.2f, 1.5f,
     125.0f, 1.0f, 0.45f, 0.39f, 0.1f, 0.38f, 0.5f,
     {2.0f, 1.5f, 1.2f, 1.0f, 0.9f, 0.8f},
     {0.0f, 0.0f}, {{500.0f, 700.0f}, {500.0f, 700.0f}}, {1.16f, 1.12f}, {0.0f, 0.0f}, 0.0f, 1,
     0, 0, 0,
     {0.4f, 3.55f, {0.14f, 0.127f}, {60000.0f, 60000.0f}, {0.0f, 0.0f}, 0.0f, {100000.0f, 100000.0f}},
     {0.42f, 3.65f, {0.14f, 0.127f}, {60000.0f, 60000.0f}, {0.0f, 0.0f}, -0.01f, {90000.0f, 90000.0f}},
     {{0.0f, -0.25f, 0.85f}, {0.0f, 0.3f, 0.9f}},
     {0.0f, -0.5f, 0.2f}, {0.0f, -0.2f, 0.06f}, {0.0f, 0.0f, 0.0f}, {0.0f, -0.62f, 0.15f},
     {0.0f, 0.45f, 0.1f}, 25.0f, {0.0f, 0.0f, 0.1f},
     1.6f, 0.6f, 0.1f, 0.0f, 0.0f, {0.0f, 0.0f}, 1, 3, -3.0f,
     {-0.95f, 0.9f, 0.55f, 0.04f, -1.0f, 0.95f, 0.65f, 0.25f, 0.20f, -0.55f, 0.05f, 0.30f, 0.6f, 0.45f},
     {{-0.75f, -0.25f, 0.25f, 0.7f}, 0.35f, 0.4f, 0.05f, 0.06f, 0.25f},
     {0.58f, -0.5f, 0.14f}, {0.56f, 0.55f, 0.127f},
     {0.18f, 0.425f, 0.0635f, 0.16f, 0.145f, 1}, {0.114f, 0.557f, 0.0635f, 0.1f, 0.132f, 0}},
    // GALE: a gearbox kart with a two-stroke 125 and six close gears,
    // brakes on all four wheels.
    {0x42, 8, 1, 4.0f,
     0, 125.0f, 1, 0, 1.0f, 1.0f, 0.75f, 1.0f,
     120.0f, 1.0f, 0.45f, 0.39f, 0.1f, 0.38f, 0.5f,
     {2.3f, 1.75f, 1.4f, 1.18f, 1.04f, 0.94f},
     {0.0f, 0.0f}, {{500.0f, 700.0f}, {500.0f, 700.0f}}, {1.24f, 1.12f}, {0.0f, 0.0f}, 0.0f, 0,
     0, 0, 0,
     {0.4f, 5.1f, {0.14f, 0.127f}, {60000.0f, 60000.0f}, {0.0f, 0.0f}, 0.0f, {100000.0f, 100000.0f}},
     {0.42f, 5.3f, {0.14f, 0.127f}, {60000.0f, 60000.0f}, {0.0f, 0.0f}, -0.01f, {90000.0f, 90000.0f}},
     {{0.0f, -0.25f, 0.85f}, {0.0f, 0.3f, 0.9f}},
     {0.0f, -0.5f, 0.2f}, {0.0f, -0.2f, 0.06f}, {0.0f, 0.0f, 0.0f}, {0.0f, -0.62f, 0.15f},
     {0.0f, 0.45f, 0.1f}, 25.0f, {0.0f, 0.0f, 0.1f},
     1.6f, 0.6f, 0.08f, 0.08f, 0.03f, {0.0f, 0.0f}, 3, 8, -3.0f,
     {-0.95f, 0.95f, 0.55f, 0.04f, -1.0f, 1.0f, 0.66f, 0.25f, 0.20f, -0.55f, 0.05f, 0.30f, 0.6f, 0.45f},
     {{-0.75f, -0.25f, 0.25f, 0.75f}, 0.35f, 0.4f, 0.05f, 0.06f, 0.3f},
     {0.62f, -0.52f, 0.14f}, {0.56f, 0.56f, 0.127f},
     {0.18f, 0.425f, 0.0635f, 0.16f, 0.145f, 1}, {0.114f, 0.557f, 0.0635f, 0.1f, 0.132f, 0}},
    // HALO: a light wingless formula car, a 1.8 litre four behind the
    // driver.
    {0x2, 11, 1, 8.0f,
     0, 1800.0f, 4, 0, 1.0f, 0.7f, 0.7f, 1.0f,
     900.0f, 0.5f, 0.4f, 0.15f, 0.0f, 0.1f, 0.0f,
     {2.9f, 2.0f, 1.55f, 1.28f, 1.1f, 0.96f},
     {3.0f, 0.0f}, {{3000.0f, 4200.0f}, {2600.0f, 3800.0f}}, {1.36f, 1.32f}, {0.002f, 0.0f}, -0.01f, 1,
     0, 0, 0,
     {0.6f, 4.1f, {0.29f, 0.27f}, {60000.0f, 50000.0f}, {15000.0f, 20000.0f}, -0.02f, {160000.0f, 160000.0f}},
     {0.58f, 4.3f, {0.28f, 0.26f}, {75000.0f, 62000.0f}, {20000.0f, 26000.0f}, -0.035f, {150000.0f, 150000.0f}},
     {{0.0f, -0.1f, 0.85f}, {0.0f, 0.4f, 0.9f}},
     {0.0f, -0.75f, 0.28f}, {0.0f, 0.3f, 0.15f}, {0.0f, 0.0f, 0.0f}, {0.0f, -1.45f, 0.28f},
     {0.0f, -0.1f, 0.2f}, 75.0f, {0.0f, 0.0f, 0.3f},
     2.0f, 0.15f, 0.07f, 0.07f, 0.05f, {0.0f, 0.0f}, 5, 8, -3.0f,
     {-1.85f, 2.1f, 0.35f, 0.07f, -1.9f, 2.25f, 0.42f, 0.60f, 0.30f, -0.9f, 0.3f, 0.25f, 0.9f, 0.65f},
     {{-1.6f, -0.5f, 0.5f, 1.8f}, 0.25f, 0.3f, 0.1f, 0.12f, 0.5f},
     {0.68f, -1.3f, 0.29f}, {0.66f, 1.4f, 0.27f},
     {0.25f, 0.5f, 0.1651f, 0.22f, 0.35f, 1}, {0.205f, 0.51f, 0.1651f, 0.18f, 0.33f, 0}},
};

void Vec(BinaryFile* f, float x, float y, float z) {
  WriteFloat(f, x);
  WriteFloat(f, y);
  WriteFloat(f, z);
}

void SetName(char* field, int size, const char* text) {
  std::memset(field, 0, size);
  const size_t n = std::strlen(text);
  std::memcpy(field, text, n < static_cast<size_t>(size) ? n : size);
}

uint16_t Ratio(float r) { return static_cast<uint16_t>(std::lround((r - 0.5f) * 65534.0f / 7.0f)); }
uint16_t Fraction(float v) { return static_cast<uint16_t>(std::lround(v * 65534.0f)); }

// --- Engine -----------------------------------------------------------------

// Engine data (version 247): flags, displacement, cylinders, layout, turbo
// word, boost, torque factor, peak-torque fraction, inertia factor; then
// the engine sound block.
void WriteEngine(BinaryFile* f, const ModelValues& m) {
  WriteInt(f, m.engineFlags);
  WriteFloat(f, m.displacement);
  WriteByte(f, m.cylinders);
  WriteByte(f, m.layout);
  WriteShort(f, 0);
  WriteFloat(f, m.maximumBoost);
  WriteFloat(f, m.torqueFactor);
  WriteFloat(f, m.peakTorqueFraction);
  WriteFloat(f, m.inertiaFactor);
  // Sound: gain scale, a spare float, 12 wave curves of three points each
  // (key s, level, two slopes), 12 curve seeds, then the gains, filters and
  // shaping values.
  WriteFloat(f, 1.0f);
  WriteFloat(f, 0.0f);
  for (int c = 0; c < 12; ++c) {
    WriteInt(f, 3);
    const float length = 0.0004f + 0.00005f * static_cast<float>(c);
    const float keys[3] = {length * 0.25f, length * 0.6f, length};
    const float levels[3] = {0.8f - 0.04f * static_cast<float>(c), -0.5f, 0.0f};
    for (int p = 0; p < 3; ++p) {
      WriteFloat(f, keys[p]);
      WriteFloat(f, levels[p]);
      WriteFloat(f, 0.0f);
      WriteFloat(f, 0.0f);
    }
  }
  for (int c = 0; c < 12; ++c) WriteShort(f, 1000 + 77 * c);
  WriteFloat(f, 1.0f);    // engine gain
  WriteFloat(f, 0.2f);    // turbo whine gain
  WriteFloat(f, 1.0f);    // pulse gain factor
  WriteFloat(f, 0.15f);   // first drive whine gain
  WriteFloat(f, 0.1f);    // second drive whine gain
  for (float v : {1.839f, 0.717f, 1.317f, 0.127f}) WriteFloat(f, v);
  WriteFloat(f, 0.05f);   // grain noise
  for (int i = 0; i < 3; ++i) {
    WriteFloat(f, 0.0011f + 0.0004f * static_cast<float>(i));  // line length, s
    WriteFloat(f, 0.35f);                                       // feedback
    WriteFloat(f, 0.1f);                                        // length modulation
  }
  WriteFloat(f, 0.6f);    // low-pass coefficient
  WriteFloat(f, 6.0f);    // shaper start slope
  WriteFloat(f, 0.0f);    // shaper end slope
  WriteInt(f, 1);         // shaping kind
  WriteFloat(f, 0.9f);    // soft limit
  for (float v : {0.02f, 0.02f, 0.02f}) WriteFloat(f, v);
}

// --- Setups and colours -------------------------------------------------------

// One built-in setup: the model's shared values with one trim.
CarSetup MakeSetup(const ModelValues& m, const SetupTrim& t) {
  CarSetup s{};
  s.brakeTorque = m.brakeTorque;
  s.handbrakeTorque = m.brakeTorque * m.handbrakeShare;
  s.brakeBalance = Fraction(t.brakeBalance);
  s.undertray = m.undertray;
  s.rearWing = m.rearWing;
  s.frontWing = m.frontWing;
  s.maxLock = m.maxLock;
  s.caster = m.caster;
  s.scrubRadius = m.scrubRadius;
  s.inclination = m.inclination;
  s.parallelSteer = m.parallelSteer;
  s.centreDiffSlipLimit = 0.0f;
  s.frontTorqueSplit = Fraction(0.0f);
  s.finalDrive = Ratio(t.finalDrive);
  for (int i = 0; i < SETUP_GEAR_COUNT; ++i) s.gears[i] = Ratio(m.gears[i]);
  SetupAxle* axles[2] = {&s.rear, &s.front};
  for (int a = 0; a < 2; ++a) {
    const float camber = a ? t.frontCamber : m.rearCamber;
    *axles[a] = SetupAxle{t.rideHeight[a], t.spring[a], m.damping[a][0], m.damping[a][1], t.antiRoll[a],
                          m.track[a],      m.toe[a],    camber,          m.diffSlip[a],    m.tyreType,
                          t.pressure[a]};
  }
  return s;
}

void WriteNamedSetup(BinaryFile* f, const char* name, const CarSetup& s) {
  WritePaddedString(f, name, SETUP_NAME_SIZE);
  s.Write(f);
}

void WriteColourSet(BinaryFile* f, const char* name, Colour body, Colour trim) {
  ColourConfig c{};
  SetName(c.name, COLOUR_CONFIG_NAME_SIZE, name);
  c.first[0] = body;
  c.first[1] = trim;
  c.first[2] = Colour{40, 40, 44, 0};
  c.first[3] = Colour{180, 180, 186, 2};
  c.second[0] = Colour{190, 192, 196, 2};
  c.second[1] = Colour{60, 60, 64, 0};
  c.second[2] = Colour{20, 20, 20, 0};
  c.second[3] = Colour{120, 120, 120, 0};
  c.Write(f);
}

// --- Body and wheel objects ------------------------------------------------------

struct P {
  float x, y, z;
};

// Adds the triangle turned so that it faces away from the centre point.
void AddFacing(Object3D* o, int* t, const P* pts, P centre, int a, int b, int c) {
  const P& pa = pts[a];
  const P& pb = pts[b];
  const P& pc = pts[c];
  const float ux = pb.x - pa.x, uy = pb.y - pa.y, uz = pb.z - pa.z;
  const float vx = pc.x - pa.x, vy = pc.y - pa.y, vz = pc.z - pa.z;
  const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const float out = nx * (pa.x - centre.x) + ny * (pa.y - centre.y) + nz * (pa.z - centre.z);
  ObjectTriangle& tri = o->triangles[(*t)++];
  tri = ObjectTriangle{};
  tri.corners[0] = static_cast<uint16_t>(a);
  tri.corners[1] = static_cast<uint16_t>(out >= 0.0f ? b : c);
  tri.corners[2] = static_cast<uint16_t>(out >= 0.0f ? c : b);
}

void SizeObject(Object3D* o, const char* name, int points, int triangles) {
  InitObject3D(o);
  SetName(o->name, 16, name);
  o->lodCount = 1;
  o->lodDistance[0] = 1000 * M;
  o->pointCount = static_cast<uint16_t>(points);
  o->triangleCount = static_cast<uint16_t>(triangles);
  o->points = new ObjectPoint[points]();
  o->triangles = new ObjectTriangle[triangles]();
  o->mappingSlotCount = 1;
  o->mappingSlots = new MappingSlot[1]();
  // One untextured painted surface, reached through one mapping.
  o->surfaces.count = 1;
  o->surfaces.items = new SurfaceEntry[1]();
  SetName(o->surfaces.items[0].name, 16, "paint");
  o->surfaces.items[0].texture = 255;
  o->surfaces.items[0].scaleU = 64;
  o->surfaces.items[0].scaleV = 64;
  o->mappings.count = 1;
  o->mappings.items = new TextureMapping[1]();
  TextureMapping* m = &o->mappings.items[0];
  SetName(m->name, 16, "paint");
  m->kind = 5;
  m->sMin = -2 * M;
  m->sMax = 2 * M;
  m->tMin = -3 * M;
  m->tMax = 3 * M;
  m->frontSurface = 0;
  m->backSurface = 0;
}

// The cockpit opening of an open car, cut into the deck at the belt line
// over the seats: its half width and rear and front edges (m), and the
// height of the tub's floor below it.
struct CockpitOpening {
  float halfWidth, rear, front, floorZ;
};

// The opening over the driver's seat (and the passenger's beside it when
// the seat is off the centre line), kept within the deck with a rim of body
// left round it, the tub's floor just above the body's floor.
CockpitOpening OpeningOverSeats(const BodyValues& b, const float (&driver)[3]) {
  constexpr float kRim = 0.08f;  // m of deck or side left round the opening
  const float side = std::fabs(driver[0]);
  const float wanted = side >= 0.2f ? side + 0.3f : 0.3f;
  CockpitOpening c{};
  c.halfWidth = std::fmin(wanted, std::fmin(b.beltHalfWidth, b.sillHalfWidth) - kRim);
  c.rear = std::fmax(driver[1] - 0.4f, std::fmax(b.beltRear, b.sillRear) + 2.0f * kRim);
  c.front = std::fmin(driver[1] + 0.55f, std::fmin(b.beltFront, b.sillFront) - 2.0f * kRim);
  c.floorZ = b.sillZ + 0.02f;
  return c;
}

// The height of the belt line's deck at y (m): straight from its rear edge
// to its front edge.
float DeckZ(const BodyValues& b, float y) {
  const float f = (y - b.beltRear) / (b.beltFront - b.beltRear);
  return b.beltZRear + f * (b.beltZFront - b.beltZRear);
}

// Adds the quad (a, b, c, d) as two triangles facing away from the centre
// point, or towards it, on the given levels and in the given colour.
void AddShellQuad(Object3D* o, int* t, const P* pts, P centre, const int (&q)[4], bool towards, ShellLevels levels,
                  ShellColour colour) {
  for (int k = 0; k < 2; ++k) {
    ObjectTriangle& tri = o->triangles[*t];
    AddFacing(o, t, pts, centre, q[0], q[1 + k], q[2 + k]);
    if (towards) std::swap(tri.corners[1], tri.corners[2]);
    tri.level = levels;
    tri.colourSlot = colour;
  }
}

// The body: a closed shell of 12 points and 20 triangles in one colour,
// the hull frame's z measured from a plane below the car. A car that shows
// its interior from outside (an open car) is drawn without the shell's top
// (windscreen, roof, rear window and upper sides): a deck at the belt line
// with the cockpit opening over the seats and a dark tub below it, 8 more
// points and 18 more triangles; the hull keeps the closed shell.
void WriteBody(BinaryFile* f, const ModelValues& m) {
  const BodyValues& b = m.body;
  const bool open = (m.flags & 0x2) != 0;
  const CockpitOpening c = OpeningOverSeats(b, m.driverPos);
  const float zr = DeckZ(b, c.rear), zf = DeckZ(b, c.front);
  const P pts[20] = {
      {-b.sillHalfWidth, b.sillRear, b.sillZ},     {b.sillHalfWidth, b.sillRear, b.sillZ},      // sill
      {-b.sillHalfWidth, b.sillFront, b.sillZ},    {b.sillHalfWidth, b.sillFront, b.sillZ},
      {-b.beltHalfWidth, b.beltRear, b.beltZRear}, {b.beltHalfWidth, b.beltRear, b.beltZRear},  // belt
      {-b.beltHalfWidth, b.beltFront, b.beltZFront}, {b.beltHalfWidth, b.beltFront, b.beltZFront},
      {-b.roofHalfWidth, b.roofRear, b.roofZRear}, {b.roofHalfWidth, b.roofRear, b.roofZRear},  // roof
      {-b.roofHalfWidth, b.roofFront, b.roofZFront}, {b.roofHalfWidth, b.roofFront, b.roofZFront},
      {-c.halfWidth, c.rear, zr},       {c.halfWidth, c.rear, zr},                              // opening
      {-c.halfWidth, c.front, zf},      {c.halfWidth, c.front, zf},
      {-c.halfWidth, c.rear, c.floorZ}, {c.halfWidth, c.rear, c.floorZ},                        // tub floor
      {-c.halfWidth, c.front, c.floorZ}, {c.halfWidth, c.front, c.floorZ},
  };
  struct Face {
    int q[4];
    bool top;  // part of the shell's top, which an open car is drawn without
  };
  const Face shell[10] = {
      {{0, 1, 3, 2}, false},  {{8, 9, 11, 10}, true},   // floor, roof
      {{2, 3, 7, 6}, false},  {{0, 1, 5, 4}, false},    // nose, tail
      {{0, 2, 6, 4}, false},  {{1, 3, 7, 5}, false},    // lower sides
      {{6, 7, 11, 10}, true}, {{4, 5, 9, 8}, true},     // windscreen, rear window
      {{4, 6, 10, 8}, true},  {{5, 7, 11, 9}, true},    // upper sides
  };
  const int deck[4][4] = {{4, 5, 13, 12}, {6, 7, 15, 14}, {4, 6, 14, 12}, {5, 7, 15, 13}};  // rear, front, sides
  const int tub[5][4] = {{12, 13, 17, 16}, {14, 15, 19, 18}, {12, 14, 18, 16}, {13, 15, 19, 17},  // walls
                         {16, 17, 19, 18}};                                                       // floor
  const int points = open ? 20 : 12;
  Object3D o;
  SizeObject(&o, "body", points, open ? 38 : 20);
  for (int i = 0; i < points; ++i)
    o.points[i].position = FixedVec{static_cast<Fixed>(std::lround(pts[i].x * M)),
                                    static_cast<Fixed>(std::lround(pts[i].y * M)),
                                    static_cast<Fixed>(std::lround(pts[i].z * M))};
  // A point inside the closed shell, below the middle of the roof; one
  // below the open car's deck; one inside its tub.
  const P centre{0.0f, 0.25f * (b.sillRear + b.sillFront + b.roofRear + b.roofFront),
                 0.5f * (b.sillZ + 0.5f * (b.roofZRear + b.roofZFront))};
  const P lower{0.0f, 0.25f * (b.sillRear + b.sillFront + b.beltRear + b.beltFront),
                0.5f * (b.sillZ + std::fmin(b.beltZRear, b.beltZFront))};
  const P inTub{0.0f, 0.5f * (c.rear + c.front), 0.5f * (c.floorZ + 0.5f * (zr + zf))};
  int t = 0;
  for (const Face& face : shell)
    AddShellQuad(&o, &t, pts, centre, face.q, false,
                 open && face.top ? SHELL_HULL_ONLY : SHELL_ALL_LEVELS, SHELL_PAINT);
  if (open) {
    for (const auto& q : deck) AddShellQuad(&o, &t, pts, lower, q, false, SHELL_DRAWN_ONLY, SHELL_PAINT);
    for (const auto& q : tub) AddShellQuad(&o, &t, pts, inTub, q, true, SHELL_DRAWN_ONLY, SHELL_TRIM);
  }
  // The lamps, plate, skin and levels of detail; the skin named after the
  // first built-in colour set.
  AddBodyDetails(&o, kDefaultSkin);
  // The cockpit the driver's view shows instead of the body.
  CockpitValues cockpit{};
  for (int k = 0; k < 3; ++k) cockpit.eye[k] = m.driverPos[k];
  // The floor just over the frame's side rails, which run through the
  // footwell (their tubes sqrt(density) / 100 m thick, as the setup sizes
  // them), or over the body's floor when that lies higher.
  const float railRadius = std::sqrt(12.0f * m.frame.densityScale) * 0.01f;
  cockpit.floorZ = std::fmax(b.sillZ + 0.02f, m.frame.z + railRadius + 0.01f);
  cockpit.bodyFloorZ = b.sillZ;
  cockpit.innerHalfWidth = std::fmin(b.beltHalfWidth, b.sillHalfWidth) - 0.06f;
  cockpit.noseY = std::fmin(b.beltFront, b.sillFront) - 0.05f;
  cockpit.closed = !open;
  cockpit.roofFrontY = b.roofFront;
  cockpit.roofFrontZ = b.roofZFront;
  cockpit.roofHalfWidth = b.roofHalfWidth;
  AddCockpit(&o, cockpit);
  WriteObject3D(&o, f);
}

// One spoke of the wheel, repeated about the axle by the lathe count.
void WriteWheelObject(BinaryFile* f) {
  const P pts[4] = {{0.02f, 0.0f, 0.03f}, {0.02f, 0.0f, 0.17f}, {0.02f, 0.02f, 0.17f}, {0.02f, 0.02f, 0.03f}};
  Object3D o;
  SizeObject(&o, "spoke", 4, 2);
  o.colours.Allocate(1, 1);
  o.colours.entries[0].colour = Colour{170, 172, 176, 2};
  SetName(o.colours.entries[0].name, 12, "M2spoke");
  for (int i = 0; i < 4; ++i)
    o.points[i].position = FixedVec{static_cast<Fixed>(std::lround(pts[i].x * M)),
                                    static_cast<Fixed>(std::lround(pts[i].y * M)),
                                    static_cast<Fixed>(std::lround(pts[i].z * M))};
  const P centre{-1.0f, 0.01f, 0.1f};
  int t = 0;
  AddFacing(&o, &t, pts, centre, 0, 1, 2);
  AddFacing(&o, &t, pts, centre, 0, 2, 3);
  WriteObject3D(&o, f);
}

// The rim pattern: a few 2D points, the wheel colours and two quads.
void WriteColouredShape(BinaryFile* f) {
  const float points[4][2] = {{0.0f, 0.16f}, {0.05f, 0.16f}, {0.0f, 0.18f}, {0.05f, 0.18f}};
  WriteInt(f, 4);
  for (const auto& p : points) {
    WriteFloat(f, p[0]);
    WriteFloat(f, p[1]);
  }
  ColourTable table;
  table.Allocate(1, 3);
  const char* names[3] = {"M1", "M2spoke", "M3"};
  const Colour colours[3] = {{30, 30, 32, 0}, {170, 172, 176, 2}, {90, 90, 96, 2}};
  for (int i = 0; i < 3; ++i) {
    table.entries[i].colour = colours[i];
    SetName(table.entries[i].name, 12, names[i]);
  }
  WriteColourTable(&table, f);
  WriteInt(f, 2);
  for (int q = 0; q < 2; ++q) {
    WriteShort(f, 0 + 2 * q);
    WriteShort(f, 1 + 2 * q);
    WriteShort(f, q);
    WriteShort(f, q + 1);
  }
}

// --- Frame --------------------------------------------------------------------

// A ladder of eight nodes along the floor and twelve members, the ends
// tied to the fixed anchors.
void WriteFrame(BinaryFile* f, const FrameValues& v) {
  float nodes[8][3];
  for (int i = 0; i < 4; ++i) {
    const float half = i == 0 || i == 3 ? v.endHalfWidth : v.midHalfWidth;
    const float z = i == 3 ? v.frontZ : v.z;
    nodes[2 * i][0] = -half;
    nodes[2 * i + 1][0] = half;
    nodes[2 * i][1] = nodes[2 * i + 1][1] = v.y[i];
    nodes[2 * i][2] = nodes[2 * i + 1][2] = z;
  }
  WriteInt(f, 8);
  for (const auto& n : nodes) {
    for (float v : n) WriteInt(f, static_cast<int32_t>(std::lround(v * M)));
    WriteFloat(f, 0.0f);
    WriteInt(f, 0);
  }
  const struct {
    int a, b;
    float density;
    int flags;
  } members[12] = {{0, 1, 8.0f, 0},  {0, 2, 12.0f, 1}, {1, 3, 12.0f, 1}, {2, 3, 8.0f, 0},
                   {2, 4, 12.0f, 1}, {3, 5, 12.0f, 1}, {4, 5, 8.0f, 0},  {4, 6, 12.0f, 1},
                   {5, 7, 12.0f, 1}, {6, 7, 8.0f, 0},  {0, -1, 6.0f, 0}, {6, -6, 6.0f, 0}};
  WriteInt(f, 12);
  for (const auto& m : members) {
    WriteShort(f, m.a);
    WriteShort(f, m.b);
    WriteFloat(f, m.density * v.densityScale);
    WriteInt(f, m.flags);
  }
}

// --- The definition -----------------------------------------------------------

void Vec(BinaryFile* f, const float (&v)[3]) { Vec(f, v[0], v[1], v[2]); }

void WriteDefinitionBody(BinaryFile* f, int model) {
  const ModelValues& m = kModels[model];
  // 1 to 7.
  WriteInt(f, m.flags);
  WriteInt(f, m.carClass);
  WriteInt(f, 2);
  Vec(f, m.views[0]);
  Vec(f, m.views[1]);
  WriteInt(f, m.driveType);
  WriteFloat(f, m.bodyDensity);
  WriteEngine(f, m);
  // 8 to 11.
  WriteInt(f, 2);
  WriteNamedSetup(f, "road", MakeSetup(m, m.road));
  WriteNamedSetup(f, "track", MakeSetup(m, m.trackTrim));
  WriteInt(f, 3);
  WriteColourSet(f, kDefaultSkin, Colour{200, 30, 30, 2}, Colour{30, 30, 32, 0});
  WriteColourSet(f, "blue", Colour{30, 60, 180, 2}, Colour{220, 220, 224, 2});
  WriteColourSet(f, "silver", Colour{180, 182, 188, 2}, Colour{30, 30, 32, 0});
  // 12 to 25. The block stands for what the model has no part for
  // (radiator, battery, subframes, fuel, trim).
  Vec(f, m.enginePos);
  Vec(f, m.driverPos);
  if (m.flags & 0x400) Vec(f, m.rearPos);
  Vec(f, m.gearboxPos);
  Vec(f, m.blockPos);
  WriteFloat(f, m.blockMass);
  Vec(f, m.sparePos);
  WriteFloat(f, 0.0f);
  WriteFloat(f, m.steeringWheelTurn);
  WriteFloat(f, 0.0f);
  WriteFloat(f, m.steeringWheelTilt);
  WriteFloat(f, m.shiftTime);
  WriteFloat(f, m.cutTime);
  WriteFloat(f, m.blipTime);
  const bool traction = m.traction[0] != 0.0f;
  WriteInt(f, traction ? 1 : 0);
  if (traction) {
    WriteFloat(f, m.traction[0]);
    WriteFloat(f, m.traction[1]);
  }
  Vec(f, 0.0001f, 0.45f, 0.1f);            // sound values
  WriteInt(f, m.price);
  WriteInt(f, m.gearSlots);
  WriteFloat(f, m.reverse);
  WritePaddedString(f, CarModelNames[model], 8);
  // 26, 27.
  WriteBody(f, m);
  const Colour lamps[8] = {{255, 250, 235, 0}, {255, 250, 235, 0}, {200, 20, 20, 0}, {200, 20, 20, 0},
                           {255, 40, 30, 0},   {255, 40, 30, 0},   {255, 150, 20, 0}, {255, 150, 20, 0}};
  for (const Colour& c : lamps) WriteColour(&c, f);
  // 28 to 32.
  WriteInt(f, 0);
  WriteFrame(f, m.frame);
  // 33 to 36: the wheels, left and right of each axle, rear first.
  WriteInt(f, 4);
  Vec(f, -m.rearWheel[0], m.rearWheel[1], m.rearWheel[2]);
  Vec(f, m.rearWheel);
  Vec(f, -m.frontWheel[0], m.frontWheel[1], m.frontWheel[2]);
  Vec(f, m.frontWheel);
  for (const AxleValues* a : {&m.rearAxle, &m.frontAxle}) {
    for (float v : {a->tyreWidth, a->aspect, a->rimRadius, a->rimWidth, a->suspensionTop}) WriteFloat(f, v);
    WriteInt(f, a->kind);
  }
  // 37 to 39.
  WriteInt(f, 5);
  WriteWheelObject(f);
  WriteColouredShape(f);
}

}  // namespace

std::vector<uint8_t> WriteCarDefinition(int model, const char* scratchPath) {
  std::vector<uint8_t> bytes;
  if (model < 0 || model >= CAR_MODEL_COUNT) return bytes;
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, scratchPath, "KVCARD", 0, kVersion);
  if (!f.file) return bytes;
  WriteDefinitionBody(&f, model);
  std::fclose(f.file);
  f.file = nullptr;
  std::FILE* in = std::fopen(NativePath(scratchPath).c_str(), "rb");
  if (!in) return bytes;
  int c;
  while ((c = std::fgetc(in)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(in);
  DeleteFileA(scratchPath);
  return bytes;
}

std::string BuiltinCarDataSource(const char* scratchPath) {
  std::string out =
      "// The built-in car definitions, generated by droventa_cardata from\n"
      "// tools/cardata_src: do not edit; change the writer and regenerate.\n"
      "#include \"vehicle/car_models.h\"\n\nnamespace {\n";
  char line[16];
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    std::vector<uint8_t> body = WriteCarDefinition(model, scratchPath);
    const uint32_t n = static_cast<uint32_t>(body.size());
    std::vector<uint8_t> block = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                  static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
    block.insert(block.end(), body.begin(), body.end());
    out += "\n// " + std::string(CarModelNames[model]) + ": " + std::to_string(n) + " bytes.\n";
    out += "const uint8_t kModel" + std::to_string(model) + "[] = {";
    for (size_t i = 0; i < block.size(); ++i) {
      if (i % 16 == 0) out += "\n   ";
      std::snprintf(line, sizeof line, " %u,", block[i]);
      out += line;
    }
    out += "\n};\n";
  }
  out += "\n}  // namespace\n\nconst uint8_t* const BuiltinCarBlocks[CAR_MODEL_COUNT] = {";
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) out += (model ? ", kModel" : "kModel") + std::to_string(model);
  out += "};\n";
  return out;
}
