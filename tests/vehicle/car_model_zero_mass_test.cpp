// The built-in hatchback (model 0) weighed part by part, against figures
// worked out by hand from its definition: a 1598 cc transverse four, a
// 12-node ladder frame, a 12-point shell of 18 kg/m^2 with its lamp, glow
// and plate quads on the nearest level, three seats, a
// 150 kg block, a spare wheel and four 195/55 tyres on 15-inch rims.
#include <cmath>

#include "car_test_support.h"

namespace {

using CarModelZeroMass = CarTest;

// Tyre radius 0.195 x 0.55 + 0.1905 = 0.29775 m; one wheel
// 12 x 2 pi (R^2 + R W + r_rim W) = 13.8630 kg.
constexpr float kWheel = 13.8630f;

TEST_F(CarModelZeroMass, PartsAndTotalMatchTheHandComputation) {
  Car car;
  ASSERT_EQ(LoadModel(&car, 0), 1);
  const CarMassResult& r = car.massResult;
  const struct {
    const char* part;
    float value;
    float expected;
  } parts[] = {
      {"engine: 0.05 kg per cc", r.engineMass, 79.9f},
      {"gearbox: 0.3 x engine", r.gearboxMass, 23.97f},
      {"seats: 15 + 15 + 15 x (0.38 + 0.2) / 0.2", r.seatMass, 73.5f},
      {"hubs: 4 x 0.15 x engine", r.hubMass, 47.94f},
      {"wheels: 4 x 13.863", r.wheelMass, 4.0f * kWheel},
      // Ten members, each with its mirror image: 2 x (4 rungs of 1.1 m at
      // 8 kg/m + 6 rails of about 1.2 m at 12 kg/m).
      {"frame", r.frameMass, 241.759f},
      // 22.87765 m^2 of shell and 0.32509 m^2 of lamps, glows and plate
      // at 18 kg/m^2.
      {"shell", r.bodyMass, 417.650f},
      {"occupants: no driver figure", r.occupantMass, 0.0f},
      // Everything above plus the 150 kg block and the spare wheel.
      {"car", r.carMass, 1104.035f},
      {"body", car.mass, 1104.035f},
  };
  for (const auto& p : parts) EXPECT_NEAR(p.value, p.expected, 0.005f + 2e-5f * p.expected) << p.part;

  // A hot hatch: the centre of mass 0.53 m up, 59% of the weight on the
  // front wheels (axles at y -1.25 and +1.30 m).
  EXPECT_NEAR(car.centre.x, 0.00543f, 1e-4f);
  EXPECT_NEAR(car.centre.y, 0.24971f, 1e-4f);
  EXPECT_NEAR(car.centre.z, 0.53430f, 1e-4f);
  EXPECT_NEAR((car.centre.y + 1.25f) / 2.55f, 0.588f, 0.001f);

  // Each frame member keeps the mass of one of its two rods: the rung
  // between nodes 0 and 1 is 1.1 m at 8 kg/m; the anchored ones weigh 0.
  float members = 0.0f;
  for (int i = 0; i < car.frameMemberCount; ++i) members += car.frameMembers[i].mass;
  EXPECT_NEAR(2.0f * members, r.frameMass, 0.01f);
  EXPECT_NEAR(car.frameMembers[0].mass, 8.8f, 1e-4f);
  EXPECT_EQ(car.frameMembers[10].mass, 0.0f);
  EXPECT_EQ(car.frameMembers[11].mass, 0.0f);
}

TEST_F(CarModelZeroMass, InertiaMatchesTheHandComputation) {
  Car car;
  ASSERT_EQ(LoadModel(&car, 0), 1);
  // Every part's own box, rod or plate term plus its mass times the
  // squared distance from the centre of mass (kg m^2): pitch, roll and yaw
  // of a car of about 1100 kg.
  const float expected[9] = {
      1785.916f, -6.5935f, 0.5052f,   //
      -6.5935f,  412.682f, 25.9691f,  //
      0.5052f,   25.9691f, 1957.881f,
  };
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(car.inertia.m[i], expected[i], 0.01f + 2e-5f * std::fabs(expected[i])) << i;

  // Symmetric, positive definite, and moments that a real body can have.
  const float* I = car.inertia.m;
  EXPECT_EQ(I[1], I[3]);
  EXPECT_EQ(I[2], I[6]);
  EXPECT_EQ(I[5], I[7]);
  const double m2 = static_cast<double>(I[0]) * I[4] - static_cast<double>(I[1]) * I[3];
  const double m3 = I[0] * (static_cast<double>(I[4]) * I[8] - static_cast<double>(I[5]) * I[7]) -
                    I[1] * (static_cast<double>(I[3]) * I[8] - static_cast<double>(I[5]) * I[6]) +
                    I[2] * (static_cast<double>(I[3]) * I[7] - static_cast<double>(I[4]) * I[6]);
  EXPECT_GT(I[0], 0.0f);
  EXPECT_GT(m2, 0.0);
  EXPECT_GT(m3, 0.0);
  EXPECT_LT(I[8], I[0] + I[4]);
  EXPECT_LT(I[0], I[4] + I[8]);
  EXPECT_LT(I[4], I[0] + I[8]);

  // The inverse the step integrates.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      float sum = 0.0f;
      for (int k = 0; k < 3; ++k) sum += I[row * 3 + k] * car.inverseInertia.m[k * 3 + col];
      EXPECT_NEAR(sum, row == col ? 1.0f : 0.0f, 1e-5f) << row << " " << col;
    }

  // The steering feel follows the mass.
  EXPECT_NEAR(car.steeringStiffness, 20000.0f * std::sqrt(1.104035f), 0.5f);
}

TEST_F(CarModelZeroMass, TheShellIsTheBodysLevelZeroOnly) {
  Car car;
  ASSERT_EQ(LoadModel(&car, 0), 1);
  ASSERT_EQ(car.body->lodCount, 3);
  const float shell = car.massResult.bodyMass;
  // The floor of the nearest level (the first two triangles, 1.64 m x
  // 4.0 m) moved to the next level no longer belongs to the shell.
  car.body->triangles[0].level = 1;
  car.body->triangles[1].level = 1;
  car.ApplySetup();
  EXPECT_NEAR(car.massResult.bodyMass, shell - 18.0f * 1.64f * 4.0f, 0.01f);
}

TEST_F(CarModelZeroMass, ApplyingTheSetupAgainChangesNothing) {
  Car car;
  ASSERT_EQ(LoadModel(&car, 0), 1);
  const float mass = car.mass;
  const FloatVec centre = car.centre;
  const FloatMatrix inertia = car.inertia;
  // The springs the previous application set do not reach the hubs: each
  // application starts the wheels' springs and dampings from 0.
  car.ApplySetup();
  car.ApplySetup();
  EXPECT_EQ(car.mass, mass);
  EXPECT_EQ(car.centre.x, centre.x);
  EXPECT_EQ(car.centre.y, centre.y);
  EXPECT_EQ(car.centre.z, centre.z);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(car.inertia.m[i], inertia.m[i]) << i;
  EXPECT_GT(car.wheels[0].suspensionStiffness, 0.0f);
}

TEST_F(CarModelZeroMass, OccupantsComeWithTheDriverFigureAndThePassengerByte) {
  const struct {
    int figure;          // -1: no driver figure
    uint8_t passengers;  // 2 bits per seat: front, rear left, middle, right
    float added;         // kg over the empty car
  } cases[] = {
      {-1, 0x41, 0.0f},      // nobody is counted without a driver figure
      {0, 0x00, 70.0f},      // the driver
      {0, 0x41, 210.0f},     // driver, front passenger and rear right
      {0, 0xFF, 350.0f},     // every seat of the four-seater
  };
  Car empty;
  ASSERT_EQ(LoadModel(&empty, 0), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.passengers) * 10 + c.figure);
    CarSetup setup = empty.setups[0].setup;
    setup.passengers = c.passengers;
    Car car;
    ASSERT_EQ(car.Load(CarDefinitionNames[0], "AR", 0, c.figure, -1, &setup, 0, nullptr, "DRV 001", 0, 0, ""), 1);
    EXPECT_NEAR(car.massResult.occupantMass, c.added, 1e-3f);
    EXPECT_NEAR(car.mass, empty.mass + c.added, 0.01f);
    EXPECT_NEAR(car.massResult.carMass, empty.massResult.carMass, 0.01f);
  }
}

TEST_F(CarModelZeroMass, EngineIsReadAndTakesTheHotHatchClass) {
  Car car;
  ASSERT_EQ(LoadModel(&car, 0), 1);
  const Engine& e = car.engine;
  EXPECT_EQ(e.displacement, 1598.0f);
  EXPECT_EQ(e.cylinders, 4);
  EXPECT_EQ(e.GetMass(), car.massResult.engineMass);
  const CarClass& c = GetCarClass(car.carClass);
  const float v = 1598.0f / 4.0f;
  EXPECT_FLOAT_EQ(e.peakTorque, c.engine4 * 1.0f * 4.0f * v);
  // About 130 kW and 185 N m: a hot hatch.
  EXPECT_GT(e.maximumPower, 120000.0f);
  EXPECT_LT(e.maximumPower, 140000.0f);
  EXPECT_GT(e.maximumTorque, 175.0f);
  EXPECT_LT(e.maximumTorque, 195.0f);
  EXPECT_FLOAT_EQ(car.topSpeed, std::pow(e.maximumPower * car.drivetrainEfficiency / car.drag, 1.0f / 3.0f));
}

}  // namespace
