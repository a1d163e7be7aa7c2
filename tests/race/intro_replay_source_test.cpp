// The writer of the intro's built-in replay (screens/intro_replay_data.cpp):
// a drive of the local car and one computer driver round the sample track,
// recorded as any race is and written out as a byte table. It runs only
// when asked for, after a change to the physics or the replay format:
//   INTRO_REPLAY_SOURCE=../screens/intro_replay_data.cpp (from the build folder)
//   ./test_race --gtest_also_run_disabled_tests --gtest_filter='IntroReplaySource.*'
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/crc32.h"
#include "race/replay_control.h"
#include "race/replay_recording.h"
#include "race/spr_replay.h"
#include "race_view_fixture.h"
#include "support/session_rig.h"

namespace {

constexpr int kFrames = 2000;  // 40 s at 20 ms: the intro plays at most 37 s of it

// The target, made absolute before the fixture changes into its folder.
const std::string path_ =
    std::getenv("INTRO_REPLAY_SOURCE") ? std::filesystem::absolute(std::getenv("INTRO_REPLAY_SOURCE")).string() : "";

// The race is run with the graphics device open and the track rebuilt as
// the intro loads it, so that the program plays it back in the same world.
class IntroReplaySource : public race_view::RaceViewFixture {};

TEST_F(IntroReplaySource, DISABLED_WriteTheBuiltInReplay) {
  const char* target = std::getenv("INTRO_REPLAY_SOURCE");
  ASSERT_NE(target, nullptr) << "INTRO_REPLAY_SOURCE names the source file to write";
  BuildCrcTable();  // the check values as the program computes them
  SessionRig& rig = *rig_;
  rig.MakeRace(3);
  rig.AddAiPlayer();
  ASSERT_TRUE(rig.LoadWorld(1));
  ASSERT_NE(rig.Start(), nullptr);
  ASSERT_EQ(SprRecording, 1);
  rig.DriveAlongPath();
  for (int i = 0; i < kFrames; ++i) rig.Frame();
  StopSprRecording();
  const std::string bytes = rig.folder.ReadFile("data/spr/temp_spr.spr");
  ASSERT_GT(bytes.size(), 1000u);
  FILE* out = std::fopen(path_.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fprintf(out,
               "// The intro's built-in replay, written by IntroReplaySource in\n"
               "// tests/race/intro_replay_source_test.cpp: do not edit; run the writer again.\n"
               "#include \"screens/intro_replay_data.h\"\n\n"
               "// A drive round the sample track HV1: %zu bytes.\n"
               "const uint8_t IntroReplayData[] = {\n",
               bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i)
    std::fprintf(out, "%s%u,%s", i % 16 ? " " : "    ", static_cast<uint8_t>(bytes[i]),
                 i % 16 == 15 || i + 1 == bytes.size() ? "\n" : "");
  std::fprintf(out, "};\n\nconst size_t IntroReplaySize = sizeof IntroReplayData;\n");
  std::fclose(out);
}

}  // namespace
