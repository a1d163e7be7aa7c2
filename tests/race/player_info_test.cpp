/*
 * Checks the 60-byte player record, the flag word built from the driving options and the plate
 * made from a name. One test pins each field to its offset and another sends arbitrary bytes
 * through Read and Write, so together they fix both the layout and its completeness. The flag and
 * plate tests call free functions and need no fixture or shared state.
 */
#include "race/player_info.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

PlayerInfo SampleInfo() {
  PlayerInfo p;
  std::memset(&p, 0, sizeof p);
  std::memcpy(p.name, "Abcdefghijklmnopqrstuvwx", 24);  // fills the name field
  std::memcpy(p.name + 24, "PLATE123", 8);
  p.connection = 7;
  p.kind = PK_AI_REMOTE;
  // The two bytes differ, so a wrong byte order shows: 0x34 must be at offset 34 and 0x12 at
  // offset 35.
  p.flags = 0x1234;
  p.model = 9;
  p.id = 200;
  p.startIndex = 15;
  p.spare = 0;
  p.helmetColour = {180, 170, 160, 3};
  std::strcpy(p.helmetSkin, "lid_blue");
  return p;
}

TEST(PlayerInfoRecord, WritesEachFieldAtItsOffsetLittleEndian) {
  uint8_t bytes[PLAYER_INFO_SIZE];
  SampleInfo().Write(bytes);
  EXPECT_EQ(0, std::memcmp(bytes, "Abcdefghijklmnopqrstuvwx" "PLATE123", 32));  // name runs into plate
  EXPECT_EQ(bytes[32], 7);
  EXPECT_EQ(bytes[33], PK_AI_REMOTE);
  EXPECT_EQ(bytes[34], 0x34);
  EXPECT_EQ(bytes[35], 0x12);
  EXPECT_EQ(bytes[36], 9);
  EXPECT_EQ(bytes[37], 200);
  EXPECT_EQ(bytes[38], 15);
  EXPECT_EQ(bytes[39], 0);
  EXPECT_EQ(bytes[40], 180);
  EXPECT_EQ(bytes[41], 170);
  EXPECT_EQ(bytes[42], 160);
  EXPECT_EQ(bytes[43], 3);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 44), "lid_blue");
}

TEST(PlayerInfoRecord, RoundTripKeepsEveryByte) {
  uint8_t bytes[PLAYER_INFO_SIZE];
  // Gives 11, 48, 85 and so on modulo 256. No value repeats within the record, so a swapped or
  // dropped field changes the comparison.
  for (int i = 0; i < PLAYER_INFO_SIZE; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  PlayerInfo p;
  p.Read(bytes);
  uint8_t again[PLAYER_INFO_SIZE];
  p.Write(again);
  EXPECT_EQ(0, std::memcmp(bytes, again, PLAYER_INFO_SIZE));
}

TEST(PlayerFlags, LocalFlagsFollowTheControlType) {
  struct Case {
    const char* what;
    DrivingOptions options;
    uint16_t expected;
  };
  // The empty braces zero all options, so a case turns on only what it names.
  DrivingOptions mouseKb2{};
  mouseKb2.controlType = 0;
  mouseKb2.steerKeyboard = 2;
  mouseKb2.helpMouseBrake = 1;
  mouseKb2.helpWheelTraction = 1;  // not used with control type 0
  mouseKb2.mouseAutoShift = 1;
  DrivingOptions wheel{};
  wheel.controlType = 1;
  wheel.steerKeyboard = 2;       // no keyboard steer bit with a wheel
  wheel.shiftMode = 0;           // automatic
  wheel.mouseAutoShift = 0;
  wheel.helpWheelBrake = 1;
  wheel.helpMouseTraction = 1;   // not used with a wheel
  // Differs from the wheel case in shiftMode alone, which ties the automatic shift bit to that
  // option when a wheel is used.
  DrivingOptions wheelManual = wheel;
  wheelManual.shiftMode = 1;
  // shiftMode stays 0 here as well, yet no automatic shift bit is expected, because control type 0
  // goes by mouseAutoShift.
  DrivingOptions all{};
  all.controlType = 0;
  all.swapSide = all.gearCut = all.gearBlip = all.flexibleSteer = all.autoClutch = 1;
  all.steerKeyboard = 0;
  DrivingOptions kb1{};
  kb1.steerKeyboard = 1;
  const Case cases[] = {
      {"mouse, keyboard steer 2", mouseKb2, PIF_KB_STEER2 | PIF_BRAKE_HELP | PIF_AUTO_SHIFT},
      {"wheel, automatic", wheel, PIF_AUTO_SHIFT | PIF_BRAKE_HELP},
      {"wheel, manual", wheelManual, PIF_BRAKE_HELP},
      {"switches", all, PIF_SWAP_SIDE | PIF_GEAR_CUT | PIF_GEAR_BLIP | PIF_FLEX_STEER | PIF_AUTO_CLUTCH | PIF_KB_STEER0},
      {"keyboard steer 1", kb1, PIF_KB_STEER1},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeLocalPlayerFlags(c.options), c.expected) << c.what;
  EXPECT_EQ(MakeLocalPlayerFlags(mouseKb2) & (PIF_KB_STEER0 | PIF_KB_STEER1), 0);
}

TEST(PlayerFlags, ComputerDriverFlags) {
  // The argument changes only the lowest bit: 0x021E with bit 0 set is 0x021F.
  EXPECT_EQ(MakeAiPlayerFlags(1), 0x021F);
  EXPECT_EQ(MakeAiPlayerFlags(0), 0x021E);
}

TEST(PlateFromName, UpperCasesLettersAndCopiesTheFirstEightBytesAsTheyAre) {
  char record[PLAYER_NAME_SIZE] = {};
  std::strcpy(record, "ab cd");
  record[6] = 'x';  // after the terminator, still copied
  MakePlateFromName(record);
  // The zero at index 5 does not stop the conversion, so the x at index 6 becomes X.
  const char expected[8] = {'A', 'B', ' ', 'C', 'D', 0, 'X', 0};
  EXPECT_EQ(0, std::memcmp(record + 24, expected, 8));
  EXPECT_STREQ(record, "ab cd");  // the name stays
}

}  // namespace
