// The lap data output of a car: arming it by name, the file written through
// a lap, its header and frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/language_texts.h"
#include "race/game_session.h"
#include "race/lap_data_file.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "race/replay_control.h"
#include "support/session_rig.h"
#include "ui/message_list.h"
#include "ui/modal_dialogs.h"
#include "ui/screen.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {

// Follows the lap data output from the naming of a file to its closing, then reads the bytes back
// from data/raf and checks them at fixed offsets. Naming arms the viewed car, the start of a lap
// turns the armed state into writing, and the end of the lap or a restart switches it off and
// closes the file. A file is a 1024-byte header followed by 192-byte frames, one for each 10 ms
// step. Some tests skip the driving and call the start or fill functions directly, setting the
// car's state by hand.
std::vector<uint8_t> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian integer; at + 3 must lie inside b. The top byte is made unsigned before
// the shift, since a value of 128 or more moved up 24 bits does not fit an int.
int32_t IntAt(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// Copies the bytes instead of casting the pointer, as a float in the file buffer need not be
// aligned. The host must store floats in the file's byte order.
float FloatAt(const uint8_t* b) {
  float f;
  std::memcpy(&f, b, 4);
  return f;
}

bool AllZero(const uint8_t* b, int n) {
  for (int i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

// Stops at the first zero or at size, so a field filled to its last byte without a terminator, as
// the six letters of ZOVRAF are, is read without running on.
std::string FieldAt(const uint8_t* b, int size) {
  return std::string(reinterpret_cast<const char*>(b), strnlen(reinterpret_cast<const char*>(b), size));
}

// Gives each test a started race with a local car. The raw pointers come from the rig and must not
// be used after TearDown resets it.
class LapDataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<SessionRig>();
    race_ = rig_->MakeRace(0);
    ASSERT_TRUE(rig_->LoadWorld());
    session_ = rig_->Start();
    ASSERT_NE(session_, nullptr);
    car_ = rig_->LocalCar();
    ASSERT_NE(car_, nullptr);
    // Drops whatever the start has shown, so that MessageShown finds only messages of the test
    // itself.
    ClearMessages();
  }
  void TearDown() override {
    ClearMessages();
    rig_.reset();
  }

  std::unique_ptr<SessionRig> rig_;
  Race* race_ = nullptr;
  GameSession* session_ = nullptr;
  Car* car_ = nullptr;
};

TEST_F(LapDataFile, NamingArmsTheViewedCarOrSaysWhyNot) {
  ASSERT_EQ(session_->viewedCar, car_);
  struct Case {
    const char* what;
    const char* name;
    int32_t stateBefore;
    const char* kept;       // the car's name afterwards
    int32_t stateAfter;
    const char* message;
  } cases[] = {
      {"a name", "hot_one", LAP_DATA_OFF, "hot_one", LAP_DATA_ARMED, "Next lap data output to file hot_one.raf"},
      {"an empty name", "", LAP_DATA_ARMED, "", LAP_DATA_OFF, "No data will be output to file"},
      {"while writing", "other", LAP_DATA_WRITING, "before", LAP_DATA_WRITING, "Already outputting lap data"},
      {"a path in the name", "..\\..\\cfg/x:y", LAP_DATA_OFF, "....cfgxy", LAP_DATA_ARMED,
       "Next lap data output to file ....cfgxy.raf"},
      {"a long name, cut to leave room for .raf", "abcdefghijklmnopqrstuvwxyz0123456789", LAP_DATA_OFF,
       "abcdefghijklmnopqrstuvwxyz0", LAP_DATA_ARMED, "output to file abcdefghijklmnopqrstuvwxyz0.raf"},
  };
  // Separators and the colon are removed from a name but dots stay. The long name keeps 27
  // characters, which with .raf and the terminator make 32.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearMessages();
    // The same old name is set before each case, so a refused request shows as a name left
    // unchanged.
    std::strcpy(car_->lapDataName, "before");
    car_->lapDataState = c.stateBefore;
    SetLapDataFileName(session_, c.name);
    EXPECT_STREQ(car_->lapDataName, c.kept);
    EXPECT_EQ(car_->lapDataState, c.stateAfter);
    EXPECT_TRUE(MessageShown(c.message));
  }
  car_->lapDataState = LAP_DATA_OFF;
  ClearMessages();
  session_->viewedCar = nullptr;
  SetLapDataFileName(session_, "x");
  EXPECT_TRUE(MessageShown("no cars in race"));
  // Without a session there is nothing to compare; the check is that the call returns.
  SetLapDataFileName(nullptr, "x");
  session_->viewedCar = car_;
}

TEST_F(LapDataFile, TheInRaceMenuRowAsksForTheNameOnTheNextFrame) {
  Screen owner{};
  session_->owner = &owner;
  RequestLapDataName();
  EXPECT_EQ(session_->askLapDataName, 1);
  // The request only sets a flag. The frame takes it up, clears it and opens the text entry as a
  // child of the session's owner, which is why an owner was set.
  rig_->Frame();
  EXPECT_EQ(session_->askLapDataName, 0);
  EXPECT_NE(owner.child, nullptr);
  const TextEntryRequest& asked = LastTextEntry;
  EXPECT_STREQ(asked.title, "Name of next lap data file");
  EXPECT_EQ(asked.maxLength, 32);
  // Calls the callback by hand with the text a player would have entered.
  asked.callback(&owner, "menu_lap", 0);
  EXPECT_EQ(car_->lapDataState, LAP_DATA_ARMED);
  EXPECT_STREQ(car_->lapDataName, "menu_lap");
  CloseScreen(owner.child);
  UpdateChildScreen(&owner);
  // The owner is a local of this test and the session outlives it, so the pointer must be cleared
  // before returning.
  session_->owner = nullptr;
}

TEST_F(LapDataFile, OneLapIsWrittenFromLineToLine) {
  SetLapDataFileName(session_, "lap");
  rig_->DriveAlongPath();
  ASSERT_TRUE(rig_->RunUntil([this] { return car_->lapDataState == LAP_DATA_WRITING; }, 20000));
  EXPECT_TRUE(MessageShown("Output : Started lap"));
  ASSERT_TRUE(rig_->RunUntil([this] { return car_->lapDataState == LAP_DATA_OFF; }, 30000));
  EXPECT_TRUE(MessageShown("Output : Finished"));
  const std::vector<uint8_t> b = ReadAll("data/raf/lap.raf");
  ASSERT_GT(b.size(), 1024u);
  EXPECT_EQ(FieldAt(b.data(), 6), "ZOVRAF");
  EXPECT_EQ(b[6], 0);
  EXPECT_EQ(b[7], 246);
  EXPECT_EQ(b[8], 2);
  // The four sizes fit together: 64 bytes for the car and four wheels of 32 bytes make the
  // 192-byte frame.
  EXPECT_EQ(b[12] | b[13] << 8, 1024);
  EXPECT_EQ(b[14] | b[15] << 8, 192);
  EXPECT_EQ(b[16] | b[17] << 8, 32);
  EXPECT_EQ(b[18] | b[19] << 8, 64);
  EXPECT_EQ((b.size() - 1024) % 192, 0u);
  const int32_t frames = IntAt(b, 20);
  EXPECT_EQ(frames, static_cast<int32_t>((b.size() - 1024) / 192));
  // One frame per step: two 10 ms steps in each 20 ms frame of the lap.
  EXPECT_EQ(frames, car_->lastTime);
  // The car counts time in 10 ms steps and the file holds milliseconds, hence the factor of ten.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(IntAt(b, 172 + 4 * i), car_->splits[i] * 10) << i;
  // The lap time is the last of the times the lap has (its splits first).
  int32_t longest = 0;
  for (int i = 0; i < 4; ++i) longest = std::max(longest, IntAt(b, 172 + 4 * i));
  EXPECT_EQ(longest, car_->lastTime * 10);
  EXPECT_EQ(b[170], car_->lapHotLapState);
  EXPECT_EQ(FieldAt(&b[64], 32), std::string(car_->carCode));
  EXPECT_EQ(FieldAt(&b[96], 32), "HV1");
  EXPECT_EQ(FieldAt(&b[160], 8), "0.3H");
  EXPECT_EQ(b[169], car_->wheelCount);
  EXPECT_EQ(b[171], CurrentWorld->GetCheckpointCount());
  EXPECT_GT(FloatAt(&b[28]), 100.0f) << "the lap length";
  // The last frame: the distance driven in the lap and its place on the
  // lap, near the lap's length at the line.
  const uint8_t* last = &b[1024 + 192 * (frames - 1)];
  EXPECT_NEAR(FloatAt(last + 28), car_->lastLapDistance, 5.0f);
  EXPECT_GT(FloatAt(last + 48), 0.9f * FloatAt(&b[28]));
  // A frame in the middle of the lap: moving, in gear, on its wheels.
  const uint8_t* mid = &b[1024 + 192 * (frames / 2)];
  EXPECT_GT(FloatAt(mid + 24), 5.0f) << "speed";
  EXPECT_GE(mid[20], 2) << "a forward gear";
  EXPECT_GT(FloatAt(mid + 44), 50.0f) << "engine speed";
  float load = 0.0f;
  // A wheel's load is at byte 20 of its 32-byte block. Half the weight is enough to pass, which
  // leaves room for the load to vary while driving.
  for (int w = 0; w < 4; ++w) load += FloatAt(mid + 64 + 32 * w + 20);
  EXPECT_GT(load, 0.5f * car_->mass * 9.81f) << "the wheels carry the car";
  // The wheel forces in the car's axes: upward (z) on each loaded wheel.
  for (int w = 0; w < 4; ++w) EXPECT_GT(FloatAt(mid + 64 + 32 * w + 16), 0.0f) << w;
}

TEST_F(LapDataFile, ATwoWheelCarLeavesTheOtherTwoWheelsZero) {
  const int32_t wheels = car_->wheelCount;
  ASSERT_EQ(wheels, 4);
  car_->wheelCount = 2;
  uint8_t header[LAP_DATA_HEADER_SIZE];
  uint8_t frame[LAP_DATA_FRAME_SIZE];
  FillLapDataHeader(*car_, CurrentWorld, "^1Red^7Driver", 0x1234, header);
  FillLapDataFrame(*car_, frame);
  // The header and frame are already filled, so the real count goes back before the checks and the
  // rig never runs a two-wheeled car.
  car_->wheelCount = wheels;
  EXPECT_EQ(header[169], 2);
  // Only the low byte of 0x1234 is kept.
  EXPECT_EQ(header[168], 0x34);
  EXPECT_EQ(FieldAt(&header[32], 32), "RedDriver");
  for (int w = 0; w < 4; ++w) {
    SCOPED_TRACE(w);
    // The wheel blocks end exactly with their buffers: 512 + 4 * 128 is 1024 and 64 + 4 * 32 is
    // 192.
    EXPECT_EQ(AllZero(&header[512 + 128 * w], 128), w >= 2);
    EXPECT_EQ(AllZero(&frame[64 + 32 * w], 32), w >= 2);
  }
  EXPECT_GT(FloatAt(&header[512]), 0.0f) << "the first wheel's mass";
  EXPECT_LT(FloatAt(&header[192]), FloatAt(&header[188])) << "mass without the wheels";
}

TEST_F(LapDataFile, AReversedTrackCutsALongConfigurationName) {
  World* world = CurrentWorld;
  ASSERT_GE(world->config, 1);
  // The configuration number counts from one, so zero would index before the array. The name is
  // edited inside the loaded world and has to be restored at the end.
  char* name = world->configs[world->config - 1].name;
  char saved[16];
  std::memcpy(saved, name, sizeof saved);
  const int32_t reversed = world->reversed;
  struct Case {
    const char* name;
    int reversed;
    const char* field;
  } cases[] = {
      {"ABCDEFGHIJKLMN", 1, "ABCDEFGHIJK_REV"},
      {"ABCDEFGHIJKLMN", 0, "ABCDEFGHIJKLMN"},
      {"GP", 1, "GP_REV"},
  };
  uint8_t header[LAP_DATA_HEADER_SIZE];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::snprintf(name, 16, "%s", c.name);
    world->reversed = c.reversed;
    FillLapDataHeader(*car_, world, "", 0, header);
    // The field has 16 bytes: _REV and the terminator take five, leaving eleven letters of a
    // reversed track's name. Forwards, all fourteen letters fit.
    EXPECT_EQ(FieldAt(&header[128], 16), c.field);
  }
  std::memcpy(name, saved, sizeof saved);
  world->reversed = reversed;
}

TEST_F(LapDataFile, ALapCutShortByARestartIsStillClosedWithItsCount) {
  std::strcpy(car_->lapDataName, "cut");
  car_->lapDataState = LAP_DATA_ARMED;
  ASSERT_EQ(StartLapDataFile(car_), 1);
  // Set by hand, so the test need not drive to the line before frames are recorded.
  car_->lapDataState = LAP_DATA_WRITING;
  rig_->HoldStill();
  for (int i = 0; i < 10; ++i) rig_->Frame();
  const int32_t frames = car_->lapDataFrames;
  // Ten rig frames of 20 ms hold two steps each, which gives 20 records.
  EXPECT_EQ(frames, 20);
  // Placing the car at the start ends the unfinished lap; the count in the header must then match
  // the 20 frames in the file.
  PlaceCarAtStart(session_, 0, 0);
  EXPECT_EQ(car_->lapDataState, LAP_DATA_OFF);
  EXPECT_EQ(car_->lapDataFile.file, nullptr);
  const std::vector<uint8_t> b = ReadAll("data/raf/cut.raf");
  ASSERT_EQ(b.size(), 1024u + 192u * frames);
  EXPECT_EQ(IntAt(b, 20), frames);
}

TEST_F(LapDataFile, FailuresToStartSwitchTheOutputOff) {
  // A car that no race slot holds: the header is written, the file closed.
  Car stray;
  std::strcpy(stray.lapDataName, "stray");
  EXPECT_EQ(StartLapDataFile(&stray), 0);
  EXPECT_TRUE(MessageShown("Output : Could not find car's player"));
  EXPECT_EQ(stray.lapDataFile.file, nullptr);
  // The header is written before the car's player is looked up, so the failed start leaves a file
  // of exactly 1024 bytes.
  EXPECT_EQ(ReadAll("data/raf/stray.raf").size(), 1024u);
  // A file that cannot be created.
  ASSERT_EQ(std::rename("data/raf", "data/raf_gone"), 0);
  // With its folder renamed away the file cannot be opened; the folder is put back afterwards.
  std::strcpy(car_->lapDataName, "nowhere");
  EXPECT_EQ(StartLapDataFile(car_), 0);
  EXPECT_TRUE(MessageShown("Output : Could not open file"));
  std::rename("data/raf_gone", "data/raf");
}

}  // namespace
