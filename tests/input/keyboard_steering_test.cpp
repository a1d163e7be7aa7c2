/*
 * Drives SaveKbs and LoadKbs against a temporary folder and checks the eight keyboard steering
 * settings they move between global variables and a profile file. The tests set the globals
 * through SETTINGS, call one of the two functions, then compare the globals or the file's bytes
 * with an image built separately by KbsFile. Every test starts from MIDDLE, so a value that
 * changed, or failed to change, shows up.
 */
#include "input/keyboard_steering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "base/config.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/command_line.h"
#include "base/config.h"
#include "base/crc32.h"
#include "gfx/device_caps.h"
#include "base/fixed_math.h"
#include "input/game_controllers.h"
#include "input/head_tracking.h"
#include "base/language.h"
#include "sound/sound_output.h"
#include "sound/sound_samples.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "app/window_messages.h"
#include "support/temp_folder.h"

namespace {

// The order here is the order of the floats in the file, and the arrays in the tests are matched
// to it by index.
float* const SETTINGS[8] = {&CfgThrBrkRate,  &CfgKBSteerRate, &CfgKBReturnRate,          &CfgKBFastMul,
                            &CfgKBSlowMul,   &CfgKBLimitMul,  &CfgSpeedSteerReductionKB, &CfgHalfReduceSpeedKB};

void SetAll(const float (&v)[8]) {
  for (int i = 0; i < 8; ++i) *SETTINGS[i] = v[i];
}

// A profile file: header, then the floats.
std::string KbsFile(const float (&v)[8], int version = 0, const char* magic = "ZOVKBS") {
  std::string s(magic, 6);
  // Six magic letters, this zero and the version byte make an 8-byte header; with eight floats the
  // file is 40 bytes.
  s += '\0';
  s += static_cast<char>(version);
  for (float f : v) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    // Lowest byte first: 3.0f has the bits 0x40400000 and is written 00 00 40 40.
    for (int i = 0; i < 4; ++i) s += static_cast<char>((bits >> (8 * i)) & 0xFF);
  }
  return s;
}

// Every value lies strictly inside its range, so clamping to either end is visible.
const float MIDDLE[8] = {3.0f, 0.5f, 0.5f, 2.0f, 0.5f, 0.8f, 0.5f, 100.0f};

class KeyboardSteering : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteFile("data/misc/.keep", "");
    SetAll(MIDDLE);
  }
  TempFolder dir_;
};

TEST_F(KeyboardSteering, SavedProfilesAreReadBack) {
  const float mine[8] = {5.5f, 0.7f, 0.45f, 2.5f, 0.6f, 1.0f, 0.6f, 80.0f};
  SetAll(mine);
  ASSERT_EQ(SaveKbs("mine"), 1);
  EXPECT_EQ(dir_.ReadFile("data/misc/mine.kbs"), KbsFile(mine));
  EXPECT_EQ(dir_.ReadFile("data/misc/mine.kbs.tmp"), "");
  SetAll(MIDDLE);
  ASSERT_EQ(LoadKbs("mine"), 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(*SETTINGS[i], mine[i]) << i;
}

TEST_F(KeyboardSteering, ValuesAreClampedIntoTheirRanges) {
  const float high[8] = {10.0f, 2.0f, 1.5f, 4.0f, 9.0f, 2.0f, 3.0f, 500.0f};
  const float highClamped[8] = {6.0f, 1.0f, 1.0f, 3.0f, 1.0f, 1.2f, 1.0f, 200.0f};
  const float low[8] = {0.0f, -1.0f, -0.5f, 0.0f, -2.0f, 0.1f, -1.0f, 0.0f};
  const float lowClamped[8] = {2.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.4f, 0.0f, 10.0f};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN compares false with everything, so a clamp must handle it deliberately; the expected
  // result is the lower bound.
  const float notNumbers[8] = {nan, nan, nan, nan, nan, nan, nan, nan};
  struct Case {
    const float (*file)[8];
    const float (*expected)[8];
  } cases[] = {{&high, &highClamped}, {&low, &lowClamped}, {&notNumbers, &lowClamped}};
  for (const Case& c : cases) {
    // Without this reset the NaN case could pass on the values left by the low case before it.
    SetAll(MIDDLE);
    dir_.WriteFile("data/misc/odd.kbs", KbsFile(*c.file));
    ASSERT_EQ(LoadKbs("odd"), 1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(*SETTINGS[i], (*c.expected)[i]) << i;
  }
}

TEST_F(KeyboardSteering, ABadFileIsRefusedAndChangesNothing) {
  // In range and different from MIDDLE at every index, so even a partly applied file would be
  // noticed.
  const float other[8] = {6.0f, 1.0f, 1.0f, 3.0f, 1.0f, 1.2f, 1.0f, 200.0f};
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"later version", KbsFile(other, 1)},
      {"wrong magic", KbsFile(other, 0, "ZOVKBX")},
      {"too short", KbsFile(other).substr(0, 36)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    dir_.WriteFile("data/misc/bad.kbs", c.bytes);
    EXPECT_EQ(LoadKbs("bad"), 0) << c.what;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(*SETTINGS[i], MIDDLE[i]) << c.what << " " << i;
  }
  EXPECT_EQ(LoadKbs("missing"), 0);
}

TEST_F(KeyboardSteering, OnlyPlainNamesInsideTheMiscFolder) {
  // A valid profile, so a refusal of "../outside" must come from the name and not from the
  // contents.
  dir_.WriteFile("data/outside.kbs", KbsFile(MIDDLE));
  for (const char* name : {"", "..\\outside", "../outside", "sub/name", "c:name", ".."}) {
    EXPECT_EQ(SaveKbs(name), 0) << name;
    EXPECT_EQ(LoadKbs(name), 0) << name;
  }
  EXPECT_EQ(SaveKbs(nullptr), 0);
  EXPECT_EQ(dir_.ReadFile("data/outside.kbs"), KbsFile(MIDDLE));
}

TEST_F(KeyboardSteering, SavingWithoutTheFolderFails) {
  TempFolder empty;
  EXPECT_EQ(SaveKbs("default"), 0);
}

TEST_F(KeyboardSteering, TheGeneratorsProfilesLoad) {
  std::string command = std::string(DROVENTA_MKDATA) + " " + dir_.path() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(LoadKbs("default"), 1);
  const float defaults[8] = {4.0f, 0.4f, 0.2f, 2.0f, 0.5f, 0.8f, 1.0f, 50.0f};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(*SETTINGS[i], defaults[i]) << i;
  // One value that differs from the default profile is enough to show that another file was read.
  EXPECT_EQ(LoadKbs("gentle"), 1);
  EXPECT_EQ(CfgThrBrkRate, 2.5f);
  EXPECT_EQ(LoadKbs("quick"), 1);
  EXPECT_EQ(CfgKBSteerRate, 0.7f);
}

}  // namespace
