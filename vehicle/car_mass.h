// Car mass properties: mass, centre of mass and inertia tensor built from a
// mass model.
//
// A car's mass properties are not stored in its definition. They are built
// each time a setup is applied from the parts of the car: the body shell as
// a surface of given density, the chassis frame as thin rods, the engine and
// gearbox as boxes, seats and occupants, a ballast block, an optional spare
// wheel, wheel hubs, wings and the wheels themselves. The model runs in two
// passes: pass 1 sums mass and centre, pass 2 the inertia tensor about the
// centre that pass 1 found.
//
// Positions are in the hull frame (x right, y forward, z up), metres;
// masses in kg; the tensor in kg m^2.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct Axle;
struct Engine;
struct Wheel;

// A temporary solid box (or point mass, with zero half sizes).
struct MassElement {
  float mass;         // kg
  FloatVec position;  // m, hull frame
  FloatVec halfSize;  // m

  void Set(float mass, FloatVec position, FloatVec halfSize);
};

// The running sums of the two passes and what they give.
struct MassModel {
  int pass = 1;                // 1 mass and centre, 2 inertia about the centre
  float mass = 0.0f;           // kg so far (pass 1)
  FloatVec centreSum{};        // sum of mass x position (pass 1), kg m
  FloatVec centre{};           // centre of mass found by pass 1, m
  FloatMatrix inertia{};       // about the centre (pass 2), kg m^2
  FloatMatrix inverseInertia{};
  float frameMass = 0.0f;      // kg, the rods of the frame
  float bodyMass = 0.0f;       // kg, the shell triangles
  float seatMass = 0.0f;       // kg
  float occupantMass = 0.0f;   // kg
};

// Adds a solid box: pass 1 its mass and moment, pass 2 its own inertia
// (m/3 x the squared half sizes) plus the point term of its centre.
void AddMassBox(MassModel* model, const MassElement& element);

// Adds a thin rod from a to b (m) of total mass m.
void AddMassRodOfMass(MassModel* model, FloatVec a, FloatVec b, float mass);

// Adds a thin rod between two 16.16 points with a linear density (kg/m);
// returns its mass (pass 1 adds it to the frame mass). The length is taken
// from the integer difference.
float AddMassRod(MassModel* model, const FixedVec& a, const FixedVec& b, float linearDensity);

// Adds one triangle of the body shell with the surface density (kg/m^2):
// pass 1 its mass at the centroid (also to the body mass), pass 2 its point
// term and its own spread as the physics hulls take it.
void AddShellTriangle(MassModel* model, FloatVec p0, FloatVec p1, FloatVec p2, float density);

// A seat of the width (m) at (x, y, z): back 5e kg and cushion 10e kg, with
// e = width / 0.2; pass 1 adds 15e to the seat mass.
void AddSeat(MassModel* model, float x, float y, float z, float width);

// A person seated at (x, y, z): two 35 kg boxes; pass 1 adds 70 kg to the
// occupant mass.
void AddOccupant(MassModel* model, float x, float y, float z);

// --- The car's mass model ---------------------------------------------------

// Parts of a car's mesh that carry wings.
constexpr int MESH_PART_REAR_WING = 6;
constexpr int MESH_PART_FRONT_WING = 7;
constexpr float WING_MASS = 3.401947f;  // kg per wing part

// Definition flags that the mass model reads.
constexpr uint32_t CAR_FLAG_SPARE_WHEEL = 0x4;
constexpr uint32_t CAR_FLAG_TRANSVERSE_ENGINE = 0x40;

// Nodes -1 to -6 stand for the wheels and other anchors, not frame nodes.
constexpr int32_t FRAME_LAST_ANCHOR = -6;

// A member of the chassis frame between two nodes.
struct MassFrameMember {
  int32_t a;             // node index, or an anchor -1..-6 (no rod)
  int32_t b;
  float linearDensity;   // kg/m
  float mass;            // kg, written by pass 1
};

// A wing part of the car's mesh.
struct MassWingPart {
  int32_t kind;   // MESH_PART_REAR_WING or MESH_PART_FRONT_WING
  float halfSpan; // m: the rod runs from -halfSpan to +halfSpan in x
  float y;        // m
  float z;        // m
};

// Everything the car's mass model reads.
struct CarMassInputs {
  // Frame.
  const FixedVec* frameNodes = nullptr;  // 16.16 m
  int32_t frameNodeCount = 0;
  MassFrameMember* frameMembers = nullptr;  // masses written by pass 1
  int32_t frameMemberCount = 0;
  // Wings: only when the class has an aero scale.
  float aeroScale = 0.0f;
  const MassWingPart* wingParts = nullptr;
  int32_t wingPartCount = 0;
  int32_t rearWing = 0;   // setup's rear wing; 0 removes the rear wings
  int32_t frontWing = 0;  // setup's front wing
  // Drivetrain.
  const Engine* engine = nullptr;
  uint32_t definitionFlags = 0;  // CAR_FLAG_*
  FloatVec enginePosition{};
  FloatVec gearboxPosition{};
  // Seats and occupants.
  FloatVec driverPosition{};     // as defined; x negated with the side swap
  int32_t sideSwap = 0;
  int32_t frontSeat = 0;         // the car has a front passenger seat
  int32_t rearSeats = 0;         // the car has a rear bench
  float rearY = 0.0f;            // m
  float rearZ = 0.0f;            // m
  int32_t driverFigure = 0;      // the car carries a driver figure (occupants are counted)
  uint8_t passengers = 0;        // 2 bits per seat: front, rear left, middle, right
  // Block and spare wheel.
  float blockMass = 0.0f;        // kg
  FloatVec blockPosition{};      // x negated with the side swap
  FloatVec spareWheelPosition{};
  // Wheels and hubs.
  const Wheel* wheels = nullptr;
  int32_t wheelCount = 0;
  const Axle* axles = nullptr;   // two: rear, front (by the wheel's axle index)
  float hubMassFactor = 0.0f;    // hub mass / engine mass
  // Body shell: the triangles of the body object's level 0, whatever level
  // is being drawn.
  const FloatVec* shellVertices = nullptr;  // m
  const int32_t* shellTriangles = nullptr;  // 3 vertex indices per triangle
  int32_t shellTriangleCount = 0;
  float bodyDensity = 0.0f;      // kg/m^2
};

struct CarMassResult {
  float mass = 0.0f;             // kg, with occupants and wheels: the body's mass
  FloatVec centre{};             // centre of mass, hull frame, m
  FloatMatrix inertia{};         // about the centre, kg m^2
  FloatMatrix inverseInertia{};
  int32_t invertible = 0;        // 1 when the inverse is valid
  float engineMass = 0.0f;
  float gearboxMass = 0.0f;
  float bodyMass = 0.0f;
  float frameMass = 0.0f;
  float wheelMass = 0.0f;        // total of the wheels
  float occupantMass = 0.0f;
  float seatMass = 0.0f;
  float hubMass = 0.0f;          // total of the hubs
  float carMass = 0.0f;          // without occupants, with wheels
  FloatVec sprungOffset{};       // sprung-mass centre - centre of mass, m
  FloatVec passengerPoses[4]{};  // seat positions of the four passengers, for drawing
};

// One pass of the mass model over the car's parts, in order: frame, wings,
// engine, gearbox, seats, block, spare wheel, hubs, shell, (car mass),
// occupants, (sprung centre), wheels. Pass 2 needs the model of pass 1.
void ComputeCarMassModel(const CarMassInputs& in, int pass, MassModel* model, CarMassResult* out);

// Both passes: fills the result.
void ComputeCarMass(const CarMassInputs& in, CarMassResult* out);
