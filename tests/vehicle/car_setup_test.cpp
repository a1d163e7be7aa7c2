/*
 * Checks the setup record from file to use: saving and loading, converting older versions,
 * cleaning bad values, falling back when a chosen file is gone, and the ranges a car allows. File
 * tests work in a temporary folder, either through Save and Load or with older files assembled
 * value by value by OldFile. The selection tests share the global PlayerChoice and Messages, so
 * their fixture saves and restores the choice. The range tests fill in a bare Car by hand and ask
 * it for its limits.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "app/startup.h"
#include "car_test_support.h"
#include "gfx/colour_config.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

// A setup with a distinct value in every field.
CarSetup SampleSetup() {
  // The values must also be ones that reading leaves alone, finite, in range and not negative
  // where that is barred, or the round trip below would show a difference.
  CarSetup s{};
  s.brakeTorque = 1100.0f;
  s.handbrakeTorque = 700.0f;
  s.brakeBalance = 40000;
  s.undertray = 1;
  s.rearWing = 2;
  s.frontWing = 3;
  s.maxLock = 0.5f;
  s.caster = 0.1f;
  s.scrubRadius = -0.01f;
  s.inclination = 0.2f;
  s.parallelSteer = 0.4f;
  s.centreDiffSlipLimit = 2.0f;
  s.frontTorqueSplit = 30000;
  s.finalDrive = 34000;
  for (int i = 0; i < SETUP_GEAR_COUNT; ++i) s.gears[i] = static_cast<uint16_t>(26000 - 4000 * i);
  s.passengers = 0x91;
  s.spare[0] = 7;
  s.spare[1] = 8;
  s.spare[2] = 9;
  s.rear = SetupAxle{0.3f, 26000.0f, 2600.0f, 3600.0f, 9000.0f, 1.46f, 0.002f, -0.01f, 1.0f, 5, 200000.0f};
  s.front = SetupAxle{0.31f, 32000.0f, 3000.0f, 4200.0f, 14000.0f, 1.48f, -0.001f, -0.02f, 1.5f, 4, 210000.0f};
  return s;
}

// Little-endian bytes of an older setup file.
struct OldFile {
  std::string bytes;
  // The header is eight bytes: six letters, a zero and the version as one byte. The zero is
  // appended as a char because a string literal would stop at it.
  explicit OldFile(int version) { bytes = std::string("KVSETT") + '\0' + static_cast<char>(version); }
  void F(float v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
  void I(int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
  // An axle is eleven 4-byte values, 44 bytes, with the tyre type tenth, after the ride height and
  // eight floats. The rear axle is written before the front one.
  void Axle(float ride, int type) {
    F(ride);
    for (int i = 0; i < 8; ++i) F(1.0f);
    I(type);
    F(180000.0f);
  }
};

TEST(CarSetupFile, SavingAndLoadingGivesTheSameBytes) {
  TempFolder folder;
  CreateFolder("data");
  CreateFolder("data\\settings");
  const CarSetup s = SampleSetup();
  char path[96];
  SetupFilePath(path, sizeof path, "AR", "race");
  EXPECT_STREQ(path, "data\\settings\\AR_race.set");
  ASSERT_EQ(CarSetup::Save(&s, path), 1);
  // 156 is the 8-byte header plus the 148 bytes of the setup.
  EXPECT_EQ(folder.ReadFile("data/settings/AR_race.set").size(), 156u);
  EXPECT_TRUE(folder.ReadFile("data/settings/AR_race.set.tmp").empty());
  CarSetup back{};
  ASSERT_EQ(CarSetup::Load(&back, path), 1);
  EXPECT_EQ(CarSetup::Differs(&s, &back), 0);
  // The last spare byte is changed because it is easily missed: it has no meaning to the tests,
  // yet Differs must still count it.
  back.spare[2] = 10;
  EXPECT_EQ(CarSetup::Differs(&s, &back), 1);
}

TEST(CarSetupFile, AMissingOrForeignOrLaterFileIsRefusedAndLeavesTheSetup) {
  TempFolder folder;
  // Each file has one reason to be refused: this one has the right letters but version 248, one
  // past the current 247, and the next has the right version but other letters. Both have the full
  // 148 bytes after the header, so length is not the cause.
  std::string later = std::string("KVSETT") + '\0' + static_cast<char>(248) + std::string(148, '\0');
  folder.WriteFile("later.set", later);
  folder.WriteFile("other.set", std::string("KVOTHR") + '\0' + static_cast<char>(247) + std::string(148, '\0'));
  for (const char* name : {"none.set", "later.set", "other.set"}) {
    CarSetup s = SampleSetup();
    const CarSetup before = s;
    EXPECT_EQ(CarSetup::Load(&s, name), 0) << name;
    EXPECT_EQ(CarSetup::Differs(&s, &before), 0) << name;
  }
}

TEST(CarSetupFile, Version246IsConvertedToUnits) {
  TempFolder folder;
  OldFile f(246);
  f.F(1000.0f);                    // brake torque
  f.F(0.5f);                       // balance
  f.F(600.0f);                     // handbrake
  f.F(0.25f), f.F(1.0f), f.F(0.0f);  // undertray, rear wing, front wing
  // In order: maximum lock, caster, scrub radius, inclination, parallel steer and centre
  // differential slip limit.
  for (float v : {0.5f, 0.1f, 0.02f, 0.2f, 0.3f, 1.0f}) f.F(v);
  f.F(0.5f);                       // torque split
  f.F(4.0f);                       // final drive
  // Stored low byte first, this is 02 01 00 00, so passengers is 2 and the first spare byte is 1.
  f.I(0x00000102);                 // passengers and three bytes
  f.Axle(0.3f, 2);
  f.Axle(0.32f, 3);
  folder.WriteFile("old.set", f.bytes);
  CarSetup s{};
  ASSERT_EQ(CarSetup::Load(&s, "old.set"), 1);
  EXPECT_EQ(s.brakeBalance, 32767);
  EXPECT_EQ(s.handbrakeTorque, 600.0f);
  EXPECT_EQ(s.undertray, 16384);  // 0.25 x 65534 = 16383.5, rounded to even
  EXPECT_EQ(s.rearWing, 65534);
  EXPECT_EQ(s.frontTorqueSplit, 32767);
  // A final drive of 4.0 lies halfway between 0.5 and 7.5: (4 - 0.5) / 7 x 65534 = 32767.
  EXPECT_EQ(s.finalDrive, 32767);
  // This version holds no gears, so they are left marked as unset, to be filled from the car's
  // ratios when the setup is applied.
  for (uint16_t g : s.gears) EXPECT_EQ(g, SETUP_GEARS_UNSET);
  EXPECT_EQ(s.passengers, 2);
  EXPECT_EQ(s.spare[0], 1);
  EXPECT_EQ(s.parallelSteer, 0.3f);
  EXPECT_EQ(s.front.rideHeight, 0.32f);
  EXPECT_EQ(s.front.tyreType, 3);
}

TEST(CarSetupFile, Version233HasNoParallelSteerNorHandbrakeNorPassengers) {
  TempFolder folder;
  OldFile f(233);
  f.F(900.0f);
  f.F(0.6f);
  f.F(0.0f), f.F(0.0f), f.F(0.0f);
  for (float v : {0.5f, 0.1f, 0.02f, 0.2f, 1.0f}) f.F(v);  // no parallel steer
  f.F(0.0f);
  f.F(12.0f);                      // a final drive beyond 7.5 is clamped
  f.Axle(0.3f, 9);                 // tyre type 9
  f.Axle(NAN, -3);                 // not a number, type below 0
  folder.WriteFile("old.set", f.bytes);
  // Starting from a filled setup shows that fields absent from the file are replaced, not left
  // over: the parallel steer of 0.4 and the passengers must become 0, and the handbrake's 700 must
  // become the file's brake torque, 900.
  CarSetup s = SampleSetup();
  ASSERT_EQ(CarSetup::Load(&s, "old.set"), 1);
  EXPECT_EQ(s.handbrakeTorque, 900.0f);
  EXPECT_EQ(s.parallelSteer, 0.0f);
  EXPECT_EQ(s.centreDiffSlipLimit, 1.0f);
  EXPECT_EQ(s.finalDrive, 65534);
  EXPECT_EQ(s.passengers, 0);
  EXPECT_EQ(s.spare[2], 0);
  EXPECT_EQ(s.rear.tyreType, 7);
  EXPECT_EQ(s.front.rideHeight, 0.0f);
  EXPECT_EQ(s.front.tyreType, 0);
}

TEST(CarSetupSanitise, NonFiniteValuesAndNegativesWhereTheyMustNotBeBecomeZero) {
  CarSetup s = SampleSetup();
  s.brakeTorque = NAN;
  s.handbrakeTorque = -1.0f;
  // An infinite value becomes 0 like a NaN; it is not held at some upper limit. The tyre type
  // differs, being clamped into 0 to 7.
  s.maxLock = INFINITY;
  s.caster = -0.1f;
  s.scrubRadius = -0.02f;   // may be negative
  s.inclination = -INFINITY;
  s.parallelSteer = -0.5f;
  s.centreDiffSlipLimit = NAN;
  s.rear.rideHeight = -0.1f;  // may be negative
  s.rear.toeIn = NAN;
  s.rear.camber = -0.02f;     // may be negative
  s.rear.springStiffness = -5.0f;
  s.rear.track = NAN;
  s.rear.diffSlipLimit = -1.0f;
  s.rear.tyrePressure = INFINITY;
  s.front.tyreType = 12;
  s.Sanitise();
  EXPECT_EQ(s.brakeTorque, 0.0f);
  EXPECT_EQ(s.handbrakeTorque, 0.0f);
  EXPECT_EQ(s.maxLock, 0.0f);
  EXPECT_EQ(s.caster, 0.0f);
  EXPECT_EQ(s.scrubRadius, -0.02f);
  EXPECT_EQ(s.inclination, 0.0f);
  EXPECT_EQ(s.parallelSteer, 0.0f);
  EXPECT_EQ(s.centreDiffSlipLimit, 0.0f);
  EXPECT_EQ(s.rear.rideHeight, -0.1f);
  EXPECT_EQ(s.rear.toeIn, 0.0f);
  EXPECT_EQ(s.rear.camber, -0.02f);
  EXPECT_EQ(s.rear.springStiffness, 0.0f);
  EXPECT_EQ(s.rear.track, 0.0f);
  EXPECT_EQ(s.rear.diffSlipLimit, 0.0f);
  EXPECT_EQ(s.rear.tyrePressure, 0.0f);
  EXPECT_EQ(s.front.tyreType, 7);
  EXPECT_EQ(s.front.compressionDamping, 3000.0f);
}

TEST(CarSetupSanitise, ASetupFromMemoryIsSanitisedWhenRead) {
  // The car choice of a packet or replay carries the 148 bytes.
  uint8_t bytes[148] = {};
  const float nan = NAN;
  // The offsets follow the packed layout: two floats and four 16-bit values come before the
  // maximum lock, and the rear axle starts at 60, with its tyre type nine floats further on, at
  // 96.
  std::memcpy(bytes + 16, &nan, 4);   // maximum lock
  std::memcpy(bytes + 60, &nan, 4);   // rear ride height
  const int32_t type = 100;
  std::memcpy(bytes + 96, &type, 4);  // rear tyre type
  BinaryFile f;
  f.mode = BF_MEMORY;
  f.cursor = bytes;
  f.end = bytes + sizeof bytes;
  CarSetup s;
  s.Read(&f, 247);
  EXPECT_EQ(s.maxLock, 0.0f);
  EXPECT_EQ(s.rear.rideHeight, 0.0f);
  EXPECT_EQ(s.rear.tyreType, 7);
  // The cursor must stop exactly after the setup, or whatever follows it in a packet or replay
  // would be read from the wrong place.
  EXPECT_EQ(f.cursor, bytes + 148);
}

class SelectedSetup : public CarTest {
 protected:
  void SetUp() override {
    CarTest::SetUp();
    // PlayerChoice is global, so it is copied before the names are overwritten and put back in
    // TearDown; otherwise later tests would inherit this choice.
    saved_ = PlayerChoice;
    std::strcpy(PlayerChoice.selectedCar, "AR");
    std::strcpy(PlayerChoice.setupName, "race");
    std::strcpy(PlayerChoice.coloursName, "mine");
  }
  void TearDown() override {
    PlayerChoice = saved_;
    CarTest::TearDown();
  }
  PlayerChoiceRecord saved_;
};

TEST_F(SelectedSetup, AFileChoiceLoadsTheFileOrFallsBackToBuiltInZero) {
  TempFolder folder;
  CreateFolder("data");
  CreateFolder("data\\settings");
  const CarSetup s = SampleSetup();
  ASSERT_EQ(CarSetup::Save(&s, "data\\settings\\AR_race.set"), 1);
  PlayerChoice.setupIndex = -1;
  CarSetup out{};
  // The index is passed by address because a failed load changes it: -1 asks for the named file,
  // and a missing file turns it into 0 and empties the name.
  LoadSelectedSetup(&out, PlayerChoice.selectedCar, PlayerChoice.setupName, &PlayerChoice.setupIndex);
  EXPECT_EQ(CarSetup::Differs(&s, &out), 0);
  EXPECT_EQ(PlayerChoice.setupIndex, -1);
  EXPECT_EQ(Messages.count, 0);

  std::strcpy(PlayerChoice.setupName, "gone");
  LoadSelectedSetup(&out, PlayerChoice.selectedCar, PlayerChoice.setupName, &PlayerChoice.setupIndex);
  EXPECT_EQ(PlayerChoice.setupIndex, 0);
  EXPECT_STREQ(PlayerChoice.setupName, "");
  const CarSetup zero{};
  EXPECT_EQ(CarSetup::Differs(&zero, &out), 0);
  ASSERT_EQ(Messages.count, 1);
  EXPECT_STREQ(Messages.visible[0].text, "Could not load settings - using default");
}

TEST_F(SelectedSetup, AMissingColourFileFallsBackWithAMessage) {
  TempFolder folder;
  PlayerChoice.coloursIndex = -1;
  ColourConfig out;
  // The record is filled with a non-zero pattern so that the all-zero result below must have been
  // written by the call.
  std::memset(&out, 0x55, sizeof out);
  LoadSelectedColours(&out, PlayerChoice.selectedCar, PlayerChoice.coloursName, &PlayerChoice.coloursIndex);
  EXPECT_EQ(PlayerChoice.coloursIndex, 0);
  const ColourConfig zero{};
  EXPECT_EQ(out.Differs(zero), 0);
  ASSERT_EQ(Messages.count, 1);
  EXPECT_STREQ(Messages.visible[0].text, "Could not load colours - using default");
}

using CarRanges = CarTest;

TEST_F(CarRanges, RangesComeFromTheBuiltInSetups) {
  Car car;
  car.setupCount = 2;
  car.setups = new NamedSetup[2]{};
  car.setups[0].setup.front.rideHeight = 0.3f;
  car.setups[1].setup.front.rideHeight = 0.5f;
  car.setups[0].setup.front.track = 1.5f;
  car.setups[1].setup.front.track = 1.6f;
  car.setups[0].setup.front.tyrePressure = 100000.0f;
  car.setups[1].setup.front.tyrePressure = 300000.0f;
  float low, high;
  // The range fits the middle of the built-in heights, 0.4, with 0.1 either way, which is also why
  // rear heights of 0 give a low end of -0.1.
  car.GetRideHeightRange(1, &low, &high);
  EXPECT_FLOAT_EQ(low, 0.3f);
  EXPECT_FLOAT_EQ(high, 0.5f);
  car.GetTrackWidthRange(1, &low, &high);
  EXPECT_FLOAT_EQ(low, 1.51f);
  EXPECT_FLOAT_EQ(high, 1.59f);
  car.GetTyrePressureRange(1, &low, &high);
  EXPECT_FLOAT_EQ(low, 100000.0f);
  EXPECT_FLOAT_EQ(high, 300000.0f);
  car.GetRideHeightRange(0, &low, &high);  // the rear ride heights are 0
  EXPECT_FLOAT_EQ(low, -0.1f);
}

TEST_F(CarRanges, TyreTypesAndSeatsFollowClassAndDefinition) {
  const struct {
    int carClass, low, high;
  } cases[] = {{0, 0, 7}, {1, 4, 7}, {3, 4, 7}, {4, 0, 3}, {11, 0, 3}};
  for (const auto& c : cases) {
    Car car;
    car.carClass = c.carClass;
    int low, high;
    car.GetTyreTypeRange(&low, &high);
    EXPECT_EQ(low, c.low) << c.carClass;
    EXPECT_EQ(high, c.high) << c.carClass;
  }
  Car car;
  car.definitionFlags = CARDEF_FRONT_PASSENGER | CARDEF_REAR_SEATS;
  int front, rear;
  for (float x : {0.1f, 0.2f, -0.35f}) {
    // The flag alone does not open the front seat: the driver must also sit beyond -0.2, so -0.35
    // leaves room and 0.1 or 0.2 does not. The rear seats do not depend on the driver's place.
    car.driverPosition.x = x;
    car.GetPassengerSeats(&front, &rear);
    EXPECT_EQ(front, x < -0.2f ? 1 : 0) << x;
    EXPECT_EQ(rear, 1);
  }
}

TEST_F(CarRanges, DesignLoadCountsOccupantsAndGravity) {
  Car car;
  car.mass = 1000.0f;
  car.carClass = 1;  // no aero
  // The load includes 140 kg of occupants, which fits two at 70 kg; rear seats add 210 kg, three
  // more, making 1350 kg.
  EXPECT_FLOAT_EQ(car.EstimateLoad(), 9.81f * 1140.0f);
  car.definitionFlags = CARDEF_REAR_SEATS;
  EXPECT_FLOAT_EQ(car.EstimateLoad(), 9.81f * 1350.0f);
  float low, high;
  // The geometry is applied before the torque range is asked for, since the range scales with the
  // tyre radius. Here the radius is 0.293, so the top is 9.81 x 1350 x 0.293 x 0.41, about 1591,
  // and the bottom about 382.
  car.ApplyAxleGeometry(AXLE_SIMPLE);  // the default tyre: 0.205 x 0.5 on a 0.1905 m rim
  EXPECT_FLOAT_EQ(car.axles[1].tyreRadius, 0.205f * 0.5f + 0.1905f);
  car.GetBrakeTorqueRange(&low, &high);
  EXPECT_FLOAT_EQ(high, 9.81f * 1350.0f * car.axles[1].tyreRadius * 0.41f);
  EXPECT_FLOAT_EQ(low, 0.24f * high);
  car.carClass = 4;  // winged: the load grows with the downforce at top speed
  car.engine.ApplyClassLimits(car.carClass);
  EXPECT_GT(car.EstimateLoad(), 9.81f * 1350.0f);
}

}  // namespace
