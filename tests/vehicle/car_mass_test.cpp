// The car's mass model: element rules, totals and the inertia tensor.
#include "vehicle/car_mass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "vehicle/axle.h"
#include "vehicle/engine.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/wheel.h"

namespace {

FixedVec ToFixed(float x, float y, float z) {
  return FixedVec{static_cast<int32_t>(std::lround(x * 65536.0)), static_cast<int32_t>(std::lround(y * 65536.0)),
                  static_cast<int32_t>(std::lround(z * 65536.0))};
}

// Eigenvalues of a symmetric 3 x 3 matrix (cyclic Jacobi, in double).
std::vector<double> Eigenvalues(const FloatMatrix& m) {
  double a[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = m.m[i * 3 + j];
  for (int sweep = 0; sweep < 50; ++sweep) {
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        if (std::fabs(a[p][q]) < 1e-15) continue;
        double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        double c = 1.0 / std::sqrt(t * t + 1.0);
        double s = t * c;
        for (int k = 0; k < 3; ++k) {  // columns
          double kp = a[k][p], kq = a[k][q];
          a[k][p] = c * kp - s * kq;
          a[k][q] = s * kp + c * kq;
        }
        for (int k = 0; k < 3; ++k) {  // rows
          double pk = a[p][k], qk = a[q][k];
          a[p][k] = c * pk - s * qk;
          a[q][k] = s * pk + c * qk;
        }
      }
    }
  }
  std::vector<double> e = {a[0][0], a[1][1], a[2][2]};
  std::sort(e.begin(), e.end());
  return e;
}

// The 12 triangles of a closed box of the half sizes about the centre.
void BoxShell(FloatVec centre, FloatVec h, std::vector<FloatVec>* vertices, std::vector<int32_t>* triangles) {
  const int base = static_cast<int>(vertices->size());
  for (int i = 0; i < 8; ++i)
    vertices->push_back(FloatVec{centre.x + ((i & 1) ? h.x : -h.x), centre.y + ((i & 2) ? h.y : -h.y),
                                 centre.z + ((i & 4) ? h.z : -h.z)});
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& f : faces) {
    for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) triangles->push_back(base + k);
  }
}

// A car of the built-in model's shape: a frame of rods, two wings, a
// front engine and gearbox, two front seats and a rear bench, a ballast
// block, a spare wheel, four wheels with hubs and a box-shaped shell.
struct CarFixture {
  Engine engine;
  Axle axles[2];
  Wheel wheels[4];
  std::vector<FixedVec> nodes;
  std::vector<MassFrameMember> members;
  std::vector<MassWingPart> wings;
  std::vector<FloatVec> shellVertices;
  std::vector<int32_t> shellTriangles;
  CarMassInputs in;

  CarFixture() {
    engine.displacement = 2000.0f;
    axles[0].tyreRadius = 0.31f;
    axles[0].tyreWidth = 0.225f;
    axles[1].tyreRadius = 0.3f;
    axles[1].tyreWidth = 0.205f;
    const float wx[4] = {-0.75f, 0.75f, -0.75f, 0.75f};
    const float wy[4] = {-1.3f, -1.3f, 1.3f, 1.3f};
    for (int i = 0; i < 4; ++i) {
      Wheel& w = wheels[i];
      w.position = FloatVec{wx[i], wy[i], 0.3f};
      w.axleIndex = wy[i] > 0.0f ? WHEEL_FRONT_AXLE : WHEEL_REAR_AXLE;
      w.rideHeight = 0.3f;
      w.mass = 18.0f;
      w.suspensionStiffness = 60000.0f;
      const float width = axles[w.axleIndex].tyreWidth;
      w.innerEdge = wx[i] < 0.0f ? wx[i] + width * 0.5f : wx[i] - width * 0.5f;
      w.outerEdge = wx[i] < 0.0f ? wx[i] - width * 0.5f : wx[i] + width * 0.5f;
    }
    nodes = {ToFixed(0.5f, 1.5f, 0.2f), ToFixed(0.5f, -1.5f, 0.2f), ToFixed(0.6f, 0.0f, 0.8f), ToFixed(0.4f, 0.5f, 0.2f)};
    members = {{0, 1, 4.0f, 0.0f}, {1, 2, 3.0f, 0.0f}, {2, 2, 2.0f, 0.0f}, {0, -1, 5.0f, 0.0f}, {-6, 3, 5.0f, 0.0f}};
    wings = {{MESH_PART_REAR_WING, 0.7f, -2.0f, 1.0f}, {MESH_PART_FRONT_WING, 0.8f, 2.1f, 0.1f}};
    BoxShell(FloatVec{0.0f, 0.0f, 0.6f}, FloatVec{0.9f, 2.1f, 0.5f}, &shellVertices, &shellTriangles);

    in.frameNodes = nodes.data();
    in.frameNodeCount = static_cast<int32_t>(nodes.size());
    in.frameMembers = members.data();
    in.frameMemberCount = static_cast<int32_t>(members.size());
    in.aeroScale = 1.0f;
    in.wingParts = wings.data();
    in.wingPartCount = static_cast<int32_t>(wings.size());
    in.rearWing = 3;
    in.frontWing = 2;
    in.engine = &engine;
    in.definitionFlags = CAR_FLAG_SPARE_WHEEL;
    in.enginePosition = FloatVec{0.0f, 1.3f, 0.45f};
    in.gearboxPosition = FloatVec{0.0f, 0.7f, 0.35f};
    in.driverPosition = FloatVec{-0.35f, -0.2f, 0.2f};
    in.frontSeat = 1;
    in.rearSeats = 1;
    in.rearY = -1.0f;
    in.rearZ = 0.25f;
    in.driverFigure = 1;
    in.passengers = 0;
    in.blockMass = 40.0f;
    in.blockPosition = FloatVec{0.2f, -0.5f, 0.2f};
    in.spareWheelPosition = FloatVec{0.0f, -1.8f, 0.4f};
    in.wheels = wheels;
    in.wheelCount = 4;
    in.axles = axles;
    in.hubMassFactor = 0.035f;
    in.shellVertices = shellVertices.data();
    in.shellTriangles = shellTriangles.data();
    in.shellTriangleCount = static_cast<int32_t>(shellTriangles.size() / 3);
    in.bodyDensity = 3.0f;
  }

  CarMassResult Compute() {
    CarMassResult r;
    ComputeCarMass(in, &r);
    return r;
  }
};

void ExpectSymmetricPositiveDefinite(const CarMassResult& r) {
  const float* I = r.inertia.m;
  EXPECT_FLOAT_EQ(I[1], I[3]);
  EXPECT_FLOAT_EQ(I[2], I[6]);
  EXPECT_FLOAT_EQ(I[5], I[7]);
  std::vector<double> e = Eigenvalues(r.inertia);
  EXPECT_GT(e[0], 0.0);
  // Principal moments of a real body: each at most the sum of the others.
  EXPECT_LE(e[2], (e[0] + e[1]) * (1.0 + 1e-6));
  ASSERT_EQ(r.invertible, 1);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float p = 0.0f;
      for (int k = 0; k < 3; ++k) p += r.inertia.m[i * 3 + k] * r.inverseInertia.m[k * 3 + j];
      EXPECT_NEAR(p, i == j ? 1.0f : 0.0f, 1e-4f);
    }
  }
}

}  // namespace

TEST(CarMass, BoxAndRodRulesMatchTheirTextbookMoments) {
  // A solid box of 12 kg, 2 x 4 x 6 m, at the origin.
  MassModel model;
  MassElement box;
  box.Set(12.0f, FloatVec{0, 0, 0}, FloatVec{1.0f, 2.0f, 3.0f});
  AddMassBox(&model, box);
  model.pass = 2;
  AddMassBox(&model, box);
  EXPECT_FLOAT_EQ(model.mass, 12.0f);
  EXPECT_FLOAT_EQ(model.inertia.m[0], 12.0f / 12.0f * (16.0f + 36.0f));
  EXPECT_FLOAT_EQ(model.inertia.m[4], 12.0f / 12.0f * (4.0f + 36.0f));
  EXPECT_FLOAT_EQ(model.inertia.m[8], 12.0f / 12.0f * (4.0f + 16.0f));

  // A 3 kg rod 2 m long along (1, 1, 0) / sqrt 2: about its centre, zero
  // about its own axis and m L^2 / 12 across it.
  MassModel rod;
  const float h = std::sqrt(0.5f);
  const float density = 1.5f;
  EXPECT_NEAR(AddMassRod(&rod, ToFixed(-h, -h, 0), ToFixed(h, h, 0), density), 3.0f, 1e-4f);
  EXPECT_NEAR(rod.frameMass, 3.0f, 1e-4f);
  rod.pass = 2;
  AddMassRod(&rod, ToFixed(-h, -h, 0), ToFixed(h, h, 0), density);
  std::vector<double> e = Eigenvalues(rod.inertia);
  EXPECT_NEAR(e[0], 0.0, 1e-4);
  EXPECT_NEAR(e[1], 3.0 * 4.0 / 12.0, 1e-4);
  EXPECT_NEAR(e[2], 3.0 * 4.0 / 12.0, 1e-4);
}

TEST(CarMass, ClosedShellMatchesTheHollowCube) {
  // A hollow cube of side 1 m: I = 5/18 M a^2 about each axis.
  std::vector<FloatVec> v;
  std::vector<int32_t> t;
  BoxShell(FloatVec{0.3f, -0.2f, 1.0f}, FloatVec{0.5f, 0.5f, 0.5f}, &v, &t);
  MassModel model;
  for (int pass : {1, 2}) {
    model.pass = pass;
    if (pass == 2) model.centre = model.centreSum * (1.0f / model.mass);
    for (int i = 0; i < 12; ++i) AddShellTriangle(&model, v[t[3 * i]], v[t[3 * i + 1]], v[t[3 * i + 2]], 2.0f);
  }
  EXPECT_NEAR(model.mass, 12.0f, 1e-4f);
  EXPECT_NEAR(model.bodyMass, 12.0f, 1e-4f);
  EXPECT_NEAR(model.centre.x, 0.3f, 1e-5f);
  EXPECT_NEAR(model.centre.z, 1.0f, 1e-5f);
  for (int d : {0, 4, 8}) EXPECT_NEAR(model.inertia.m[d], 5.0f / 18.0f * 12.0f, 1e-4f);
  for (int o : {1, 2, 3, 5, 6, 7}) EXPECT_NEAR(model.inertia.m[o], 0.0f, 1e-5f);
}

TEST(CarMass, SmallCarAgainstAHandComputation) {
  // The driver's seat (always there, here at the origin), a 40 kg block at
  // x = +1 and one 20 kg wheel at x = -1; no engine, no occupants.
  Axle axles[2];
  axles[0].tyreRadius = 0.3f;
  Wheel wheel;
  wheel.position = FloatVec{-1.0f, 0.0f, 0.0f};
  wheel.innerEdge = -0.9f;
  wheel.outerEdge = -1.1f;
  wheel.mass = 20.0f;
  CarMassInputs in;
  in.blockMass = 40.0f;
  in.blockPosition = FloatVec{1.0f, 0.0f, 0.0f};
  in.wheels = &wheel;
  in.wheelCount = 1;
  in.axles = axles;
  CarMassResult r;
  ComputeCarMass(in, &r);

  // By hand: solid boxes (m/3 of the squared half sizes) moved to the
  // common centre by the parallel-axis theorem, I += m (|d|^2 E - d d^T).
  struct Box {
    double m, p[3], h[3];
  };
  const double s = 0.5 * std::cbrt(0.016);  // 40 kg at 2500 kg/m^3
  const Box boxes[] = {
      {5, {0, 0.05, 0.5}, {0.2, 0.05, 0.3}},   // seat back
      {10, {0, 0.3, 0.1}, {0.2, 0.3, 0.1}},    // seat cushion
      {40, {1, 0, 0}, {s, s, s}},              // block
      {20, {-1, 0, 0}, {0.1, 0.3, 0.3}},       // wheel
  };
  double mass = 0, c[3] = {0, 0, 0};
  for (const Box& b : boxes) {
    mass += b.m;
    for (int k = 0; k < 3; ++k) c[k] += b.m * b.p[k];
  }
  for (double& v : c) v /= mass;
  double I[3][3] = {};
  for (const Box& b : boxes) {
    double d[3] = {b.p[0] - c[0], b.p[1] - c[1], b.p[2] - c[2]};
    double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    double hh = b.h[0] * b.h[0] + b.h[1] * b.h[1] + b.h[2] * b.h[2];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        double own = i == j ? b.m / 3.0 * (hh - b.h[i] * b.h[i]) : 0.0;
        I[i][j] += own + b.m * ((i == j ? dd : 0.0) - d[i] * d[j]);
      }
    }
  }
  EXPECT_FLOAT_EQ(r.mass, 75.0f);
  EXPECT_FLOAT_EQ(r.carMass, 75.0f);
  EXPECT_FLOAT_EQ(r.seatMass, 15.0f);
  EXPECT_FLOAT_EQ(r.wheelMass, 20.0f);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR((&r.centre.x)[k], c[k], 1e-6) << k;
  // The sprung mass is everything but the wheel.
  EXPECT_NEAR(r.sprungOffset.x, 40.0 / 55.0 - c[0], 1e-6);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.inertia.m[i * 3 + j], I[i][j], 2e-5) << i << j;
  ExpectSymmetricPositiveDefinite(r);
}

TEST(CarMass, OccupantsByThePassengerByte) {
  struct Case {
    uint8_t passengers;
    int frontSeat;
    int rearSeats;
    int driverFigure;
    float occupants;
  };
  const Case cases[] = {
      {0x41, 1, 1, 1, 210.0f},  // driver, front passenger, rear right
      {0x41, 0, 1, 1, 140.0f},  // no front seat: the rear right only
      {0x41, 1, 0, 1, 140.0f},
      {0x00, 1, 1, 1, 70.0f},   // the driver alone
      {0x02, 1, 1, 1, 140.0f},  // any non-zero pair occupies the seat
      {0x14, 1, 1, 1, 210.0f},  // rear left and middle
      {0xFF, 1, 1, 1, 350.0f},
      {0xFF, 1, 1, 0, 0.0f},    // no driver figure: nobody is counted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passengers * 1000 + c.frontSeat * 100 + c.rearSeats * 10 + c.driverFigure);
    CarFixture f;
    f.in.passengers = c.passengers;
    f.in.frontSeat = c.frontSeat;
    f.in.rearSeats = c.rearSeats;
    f.in.driverFigure = c.driverFigure;
    CarMassResult r = f.Compute();
    EXPECT_FLOAT_EQ(r.occupantMass, c.occupants);
    // The car's mass leaves the occupants out.
    EXPECT_NEAR(r.mass, r.carMass + c.occupants, 1e-3f);
    ExpectSymmetricPositiveDefinite(r);
  }
}

TEST(CarMass, PassengerPosesAreStoredWhetherOccupiedOrNot) {
  CarFixture f;
  f.in.sideSwap = 1;  // the driver sits at +0.35
  CarMassResult r = f.Compute();
  EXPECT_FLOAT_EQ(r.passengerPoses[0].x, -0.35f);
  EXPECT_FLOAT_EQ(r.passengerPoses[1].x, -0.35f);
  EXPECT_FLOAT_EQ(r.passengerPoses[2].x, 0.0f);
  EXPECT_FLOAT_EQ(r.passengerPoses[3].x, 0.35f);
  EXPECT_FLOAT_EQ(r.passengerPoses[3].y, -1.0f);
  EXPECT_FLOAT_EQ(r.passengerPoses[0].y, -0.2f);
  // Mirrored car, mirrored driver and block: the centre moves across.
  CarFixture plain;
  CarMassResult p = plain.Compute();
  EXPECT_GT(r.centre.x, p.centre.x);
}

TEST(CarMass, WingsWeighTheirMassOnlyWithAero) {
  struct Case {
    float aero;
    int rear;
    int front;
    float lighter;  // than both wings on
  };
  for (Case c : {Case{1.0f, 0, 2, WING_MASS}, Case{1.0f, 3, 0, WING_MASS}, Case{1.0f, 0, 0, 2.0f * WING_MASS},
                 Case{0.0f, 3, 2, 2.0f * WING_MASS}}) {
    SCOPED_TRACE(c.rear * 10 + c.front);
    CarFixture all;
    CarMassResult full = all.Compute();
    CarFixture f;
    f.in.aeroScale = c.aero;
    f.in.rearWing = c.rear;
    f.in.frontWing = c.front;
    CarMassResult r = f.Compute();
    EXPECT_NEAR(full.mass - r.mass, c.lighter, 1e-3f);
    EXPECT_NEAR(full.carMass - r.carMass, c.lighter, 1e-3f);
    EXPECT_EQ(full.frameMass, r.frameMass);  // wings are not frame
  }
}

TEST(CarMass, FrameRodsAcrossAndMirrored) {
  CarFixture f;
  CarMassResult r = f.Compute();
  auto length = [&](int a, int b, bool across) {
    const FixedVec& p = f.nodes[a];
    const FixedVec& q = f.nodes[b];
    if (across) return 2.0 * p.x / 65536.0;
    double dx = (q.x - p.x) / 65536.0, dy = (q.y - p.y) / 65536.0, dz = (q.z - p.z) / 65536.0;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  const double m0 = length(0, 1, false) * 4.0;
  const double m1 = length(1, 2, false) * 3.0;
  const double m2 = length(2, 2, true) * 2.0;  // a node to itself: one rod across
  EXPECT_NEAR(f.members[0].mass, m0, 1e-4);
  EXPECT_NEAR(f.members[1].mass, m1, 1e-4);
  EXPECT_NEAR(f.members[2].mass, m2, 1e-4);
  EXPECT_EQ(f.members[3].mass, 0.0f);  // ends at anchors: no rod
  EXPECT_EQ(f.members[4].mass, 0.0f);
  // Members between two nodes count twice (left and right).
  EXPECT_NEAR(r.frameMass, 2.0 * m0 + 2.0 * m1 + m2, 1e-4);
}

TEST(CarMass, PartTotals) {
  CarFixture f;
  CarMassResult r = f.Compute();
  EXPECT_FLOAT_EQ(r.engineMass, 100.0f);  // 0.05 kg per cc
  EXPECT_FLOAT_EQ(r.gearboxMass, 30.0f);
  EXPECT_FLOAT_EQ(r.hubMass, 4.0f * 0.035f * 100.0f);
  EXPECT_FLOAT_EQ(r.wheelMass, 72.0f);
  // Driver and front passenger seats 15 kg each, the bench 15 x 0.55 / 0.2.
  EXPECT_NEAR(r.seatMass, 30.0f + 15.0f * 0.55f / 0.2f, 1e-4f);
  // The shell: every triangle, 2 (1.8 x 4.2 + 1.8 x 1.0 + 4.2 x 1.0) m^2.
  EXPECT_NEAR(r.bodyMass, 3.0f * 2.0f * (1.8f * 4.2f + 1.8f + 4.2f), 1e-3f);
  const float spare = 18.0f;
  const float expected = r.frameMass + 2.0f * WING_MASS + 100.0f + 30.0f + r.seatMass + 40.0f + spare +
                         r.hubMass + r.bodyMass + r.wheelMass;
  EXPECT_NEAR(r.carMass, expected, 1e-3f);
  EXPECT_NEAR(r.mass, r.carMass + 70.0f, 1e-3f);
  ExpectSymmetricPositiveDefinite(r);

  // Without the spare wheel flag it is 18 kg lighter.
  CarFixture g;
  g.in.definitionFlags = 0;
  EXPECT_NEAR(r.carMass - g.Compute().carMass, spare, 1e-3f);
}

TEST(CarMass, TransverseEngineTurnsTheBlock) {
  CarFixture along;
  CarFixture across;
  across.in.definitionFlags |= CAR_FLAG_TRANSVERSE_ENGINE;
  CarMassResult a = along.Compute();
  CarMassResult b = across.Compute();
  EXPECT_FLOAT_EQ(a.mass, b.mass);
  // The block's long side turns from y to x: a long x extent adds to Iyy,
  // a long y extent to Ixx.
  EXPECT_GT(b.inertia.m[4] - a.inertia.m[4], 0.0f);
  EXPECT_LT(b.inertia.m[0] - a.inertia.m[0], 0.0f);
}

TEST(CarMass, SecondPassKeepsThePassOneResults) {
  CarFixture f;
  CarMassResult once;
  MassModel model;
  ComputeCarMassModel(f.in, 1, &model, &once);
  const float mass = once.mass;
  const FloatVec centre = once.centre;
  ComputeCarMassModel(f.in, 2, &model, &once);
  EXPECT_EQ(once.mass, mass);
  EXPECT_EQ(once.centre.y, centre.y);
  // Running the passes again gives the same tensor.
  CarMassResult again = f.Compute();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(again.inertia.m[i], once.inertia.m[i]);
}
