/*
 * Checks how many credits a finish earns, how the running total is capped, and how that total
 * survives in a small file. The file tests set the global counter, save it, change it or the file,
 * load again and compare. Because the counter is shared by the whole process, the tests that
 * change it put the earlier value back.
 */
#include "race/credits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/temp_folder.h"

namespace {

TEST(FinishCredits, PlacesPlayersSkillAndLaps) {
  struct Case {
    const char* what;
    int place, counted, players, skill, laps, fourthHigh;
    int32_t expected;
  };
  // The main cases follow players beaten, doubled once per skill step: the winner of four beats 3,
  // so skill 1 gives 3 * 2 = 6, and second place 2 * 2 = 4. One lap costs two doublings, so skill
  // 3 gives 3 * 2 = 6, while skill 1 has none left to lose and stays at 3. With fourthHigh set, a
  // win against others earns a flat 1.
  const Case cases[] = {
      {"4 players 3 laps skill 1, winner", 0, 4, 4, 1, 3, 0, 6},
      {"... second", 1, 4, 4, 1, 3, 0, 4},
      {"... third", 2, 4, 4, 1, 3, 0, 2},
      {"... fourth", 3, 4, 4, 1, 3, 0, 0},
      {"2 players 5 laps skill 0, winner", 0, 2, 2, 0, 5, 0, 1},
      {"... second", 1, 2, 2, 0, 5, 0, 0},
      {"single player", 0, 1, 1, 5, 3, 0, 0},
      {"1 lap: skill - 2 doublings", 0, 4, 4, 3, 1, 0, 6},
      {"2 laps: skill - 1 doublings", 0, 4, 4, 3, 2, 0, 12},
      {"1 lap low skill", 0, 4, 4, 1, 1, 0, 3},
      {"fourth track win", 0, 1, 3, 5, 3, 1, 1},
      {"fourth track second", 1, 3, 3, 5, 3, 1, 0},
      {"fourth track alone", 0, 1, 1, 5, 3, 1, 0},
      {"unclassified place", 20, 16, 16, 5, 3, 0, 0},
      {"huge skill stays capped", 0, 4, 4, 200, 3, 0, MAX_CREDITS},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FinishCredits(c.place, c.counted, c.players, c.skill, c.laps, c.fourthHigh), c.expected) << c.what;
}

TEST(FinishCredits, CounterNeverPassesTheCap) {
  int32_t saved = Credits;
  // Adding 6 from three below the cap must stop at the cap, not three above it. The return value
  // is the new total.
  Credits = MAX_CREDITS - 3;
  EXPECT_EQ(AddCredits(6), MAX_CREDITS);
  EXPECT_EQ(AddCredits(1), MAX_CREDITS);
  Credits = 10;
  EXPECT_EQ(AddCredits(0), 10);
  EXPECT_EQ(AddCredits(5), 15);
  Credits = saved;
}

// The counter file in a folder of its own, the counter kept around each
// test.
class CreditsFile : public ::testing::Test {
 protected:
  // The fixture's members are built before SetUp runs, so the temporary folder exists before the
  // relative path is created.
  void SetUp() override {
    saved_ = Credits;
    std::filesystem::create_directories("data/misc");
  }
  void TearDown() override { Credits = saved_; }
  static std::vector<uint8_t> Bytes() {
    std::ifstream in("data/misc/cfg.sta", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Truncation matters for the short case: 7 bytes written over an 8-byte file would otherwise
  // keep its last byte.
  static void Write(const std::vector<uint8_t>& bytes) {
    std::ofstream out("data/misc/cfg.sta", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  TempFolder folder_;
  int32_t saved_ = 0;
};

TEST_F(CreditsFile, TheCounterComesBackAfterARestart) {
  for (int32_t value : {0, 1, 77, MAX_CREDITS}) {
    SCOPED_TRACE(value);
    Credits = value;
    SaveCredits();
    EXPECT_EQ(Bytes().size(), 8u);
    EXPECT_FALSE(std::filesystem::exists("data/misc/cfg.sta.tmp"));
    // 5 is not among the saved values, so a load that did nothing would be noticed.
    Credits = 5;
    LoadCredits();
    EXPECT_EQ(Credits, value);
  }
  // The file does not hold the value in the clear.
  Credits = 1234;
  SaveCredits();
  const std::vector<uint8_t> b = Bytes();
  // 1234 is 0x04D2, which stored plainly with the low byte first would read D2 04 00 00.
  EXPECT_FALSE(b[0] == 0xD2 && b[1] == 0x04 && b[2] == 0 && b[3] == 0);
}

TEST_F(CreditsFile, AnyFileButAnUnalteredOneKeepsTheCounter) {
  Credits = 300;
  SaveCredits();
  const std::vector<uint8_t> good = Bytes();
  // The bad files are altered copies of a good one, cut ones, and the
  // files of a counter forced out of range before it was saved.
  std::vector<uint8_t> flipped = good;
  flipped[5] ^= 0x10;
  std::vector<uint8_t> swapped(good.begin() + 4, good.end());
  swapped.insert(swapped.end(), good.begin(), good.begin() + 4);
  // SaveCredits writes these two files itself, so they are well formed and can be refused only for
  // the value they carry.
  Credits = -5;
  SaveCredits();
  const std::vector<uint8_t> negative = Bytes();
  Credits = MAX_CREDITS + 1;
  SaveCredits();
  const std::vector<uint8_t> tooLarge = Bytes();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t expected;
  } cases[] = {
      {"unaltered", good, 300},
      {"one bit changed", flipped, 0},
      {"halves swapped", swapped, 0},
      {"short", std::vector<uint8_t>(good.begin(), good.begin() + 7), 0},
      {"empty", {}, 0},
      {"a negative value", negative, 0},
      {"above the cap", tooLarge, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.bytes);
    // Starting from 0, the good file has to bring in 300, while a refused one leaves 0.
    Credits = 0;
    LoadCredits();
    EXPECT_EQ(Credits, c.expected);
  }
  // No file: the counter stays.
  std::filesystem::remove("data/misc/cfg.sta");
  Credits = 42;
  LoadCredits();
  EXPECT_EQ(Credits, 42);
}

TEST_F(CreditsFile, ACounterThatCannotBeWrittenLeavesTheOldFile) {
  Credits = 9;
  SaveCredits();
  const std::vector<uint8_t> before = Bytes();
  std::filesystem::create_directory("data/misc/cfg.sta.tmp");  // the temporary file cannot be made
  Credits = 10;
  SaveCredits();
  // The failed save of 10 must leave the bytes written for 9.
  EXPECT_EQ(Bytes(), before);
  std::filesystem::remove("data/misc/cfg.sta.tmp");
}

}  // namespace
