// The car's checksum, the distance report to the master server and the time
// penalty.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/crc32.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "race/game_state.h"
#include "race/race.h"
#include "tests/race/race_lent_cars.h"
#include "support/driving_harness.h"
#include "vehicle/grip_table.h"

namespace {

// A race with the harness's car in slot 0 of the given player kind, in a
// multiplayer game or not, on a guest (whose reports go out to the host);
// the packet log emptied.
class DistanceReport : public ::testing::Test {
 protected:
  void SetUp() override {
    car = rig.AddCar(0);
    ASSERT_NE(car, nullptr);
    savedRace = CurrentRace;
    savedMultiplayer = InMultiplayer;
    savedReplay = MprPlayback;
    savedServerSide = ServerSide;
    ServerSide = 0;
    race.playerCount = 1;
    race.slots[0].car = car;
    CurrentRace = &race;
    InMultiplayer = 1;
    MprPlayback = 0;
    IndividualPackets = IndividualPacketLog{};
    car->odometer = 0;
  }
  void TearDown() override {
    CurrentRace = savedRace;
    InMultiplayer = savedMultiplayer;
    MprPlayback = savedReplay;
    ServerSide = savedServerSide;
  }
  // Drives metres in steps of 10 m, keeping each packet's value.
  std::vector<int> Drive(int metres) {
    std::vector<int> sent;
    for (int m = 0; m < metres; m += 10) {
      car->displacement = FloatVec{10.0f, 0.0f, 0.0f};
      const int before = IndividualPackets.count;
      car->ApplyDisplacement();
      if (IndividualPackets.count != before) sent.push_back(LastValue());
    }
    return sent;
  }
  static int LastValue() {
    EXPECT_EQ(IndividualPackets.lastLength, 4);
    EXPECT_EQ(IndividualPackets.lastConnection, 0);
    EXPECT_EQ(IndividualPackets.lastPacket[0], 49);
    EXPECT_EQ(IndividualPackets.lastPacket[1], 0);
    return IndividualPackets.lastPacket[2] | (IndividualPackets.lastPacket[3] << 8);
  }
  DrivingHarness rig;
  Car* car = nullptr;
  Race race;
  RaceLentCars lent{race};
  Race* savedRace = nullptr;
  int32_t savedMultiplayer = 0, savedReplay = 0, savedServerSide = 1;
};

}  // namespace

TEST_F(DistanceReport, FiveThousandMetresThenSpectatingSends2048And2048And904) {
  std::vector<int> sent = Drive(5000);
  car->ReportDistance(&race.slots[0]);
  ASSERT_EQ(IndividualPackets.count, 3);
  sent.push_back(LastValue());
  EXPECT_EQ(sent, (std::vector<int>{2048, 2048, 904}));
  EXPECT_EQ(car->odometer, 0);
}

TEST_F(DistanceReport, OnlyALocalHumanInANetworkGameReports) {
  struct Case {
    uint8_t kind;
    int32_t multiplayer;
    int32_t replay;
    int packets;
  };
  const Case cases[] = {{PK_LOCAL, 1, 0, 1},  {PK_LOCAL, 0, 0, 0},     {PK_LOCAL, 1, 1, 0},
                        {PK_REMOTE, 1, 0, 0}, {PK_AI_LOCAL, 1, 0, 0}, {PK_AI_REMOTE, 1, 0, 0}};
  for (const Case& c : cases) {
    IndividualPackets = IndividualPacketLog{};
    race.slots[0].info.kind = c.kind;
    InMultiplayer = c.multiplayer;
    MprPlayback = c.replay;
    car->odometer = 100 << 16;
    car->ReportDistance(&race.slots[0]);
    EXPECT_EQ(IndividualPackets.count, c.packets) << int(c.kind) << " " << c.multiplayer << c.replay;
    EXPECT_EQ(car->odometer, c.packets ? 0 : 100 << 16);  // kept when not reported
  }
}

TEST_F(DistanceReport, AShortRestIsDroppedAndAStepOverTheStretchIsFlagged) {
  car->odometer = (3 << 16) + 0xE666;  // 3.9 m
  car->ReportDistance(&race.slots[0]);
  EXPECT_EQ(IndividualPackets.count, 0);
  EXPECT_EQ(car->odometer, 0);
  // One step of 5000 m leaves more than a stretch unreported.
  car->displacement = FloatVec{5000.0f, 0.0f, 0.0f};
  car->ApplyDisplacement();
  ASSERT_EQ(IndividualPackets.count, 1);
  EXPECT_EQ(LastValue(), 0xFFFF);
  EXPECT_EQ(car->odometer, 0);
}

TEST(TimePenalty, TwoSecondsMoveTheStartStepsBackByTwoHundred) {
  DrivingHarness rig;
  Car* car = rig.AddCar(0);
  ASSERT_NE(car, nullptr);
  car->raceStartStep = 600;
  car->lapStartStep = 4600;  // a lap begun 40 s into the race
  car->AddTimePenalty(2);
  EXPECT_EQ(car->timePenalty, 200);
  EXPECT_EQ(car->raceStartStep, 400);
  EXPECT_EQ(car->lapStartStep, 4400);
}

TEST(CarChecksum, EqualCarsAgreeAndTyresAndTurboChangeIt) {
  DrivingHarness rig;
  Car* a = rig.AddCar(0);
  Car* b = rig.AddCar(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  InitGripTable();
  BuildCrcTable();
  EXPECT_EQ(a->ComputeChecksum(0), b->ComputeChecksum(0));
  EXPECT_NE(a->ComputeChecksum(0), a->ComputeChecksum(1));
  b->axles[1].tyreType = (a->axles[1].tyreType + 1) % 8;
  EXPECT_NE(a->ComputeChecksum(0), b->ComputeChecksum(0));
  b->axles[1].tyreType = a->axles[1].tyreType;
  // A turbocharged engine feeds its boost as one more value: the boost
  // changes the checksum only with the flag.
  b->engine.flags &= ~1;
  a->engine.flags &= ~1;
  b->engine.maximumBoost = a->engine.maximumBoost + 1.0f;
  EXPECT_EQ(a->ComputeChecksum(0), b->ComputeChecksum(0));
  b->engine.flags |= 1;
  EXPECT_NE(a->ComputeChecksum(0), b->ComputeChecksum(0));
}
