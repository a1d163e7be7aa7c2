/*
 * Fills the results table of a race by its two routes and checks the order, the capacity and the
 * stored record. InsertFinisher enters cars as they finish and leaves announced places alone,
 * while SubmitResult keeps one entry per name and moves it when a better run comes. Both routes
 * stop at MaxRacePlayers entries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/frame_bundle.h"
#include "race/race.h"
#include "vehicle/car.h"

namespace {

// A race with named players (no cars) and a results capacity.
struct ResultsRace {
  Race race;
  int savedMax = MaxRacePlayers;
  // The names go straight into the slots, without AddPlayer and without cars. The flags value is
  // there so that a test can see it copied into the result.
  explicit ResultsRace(std::vector<const char*> names, int max = 12) {
    MaxRacePlayers = max;
    for (const char* n : names) {
      PlayerSlot& s = race.slots[race.playerCount++];
      std::strcpy(s.info.name, n);
      std::strcpy(s.carChoice.carCode, "XRT");
      s.info.flags = 0x0208;
    }
  }
  // Restoring in the destructor also covers a test that returns early.
  ~ResultsRace() { MaxRacePlayers = savedMax; }
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (int i = 0; i < race.resultCount; ++i) out.emplace_back(race.results[i].playerName);
    return out;
  }
};

using Names = std::vector<std::string>;

// Times order only the entries not yet announced: Bob's 8000 goes ahead of Ann's 9000, but Cy's
// 1000 comes third once both are marked.
TEST(Finishers, SameAnnouncementIsOrderedByTimeAnnouncedEntriesKeepTheirPlaces) {
  ResultsRace r({"Ann", "Bob", "Cy"});
  ProcessedFrame = 77;
  r.race.InsertFinisher(0, 9000);
  r.race.InsertFinisher(1, 8000);  // inverted times in one frame
  EXPECT_EQ(r.Order(), (Names{"Bob", "Ann"}));
  EXPECT_EQ(r.race.newResults, 1);
  r.race.results[0].announced = 1;
  r.race.results[1].announced = 1;
  r.race.InsertFinisher(2, 1000);  // faster, but after the announcement
  EXPECT_EQ(r.Order(), (Names{"Bob", "Ann", "Cy"}));
  const RaceResult& e = r.race.results[2];
  EXPECT_EQ(e.totalTime, 1000);
  // Cy's slot has no car to take a lap from, so the entry gets the marker value instead.
  EXPECT_EQ(e.bestLap, NO_CAR_BEST_LAP);
  EXPECT_EQ(e.frame, 77);
  EXPECT_EQ(e.flags, 0x0208);
  EXPECT_STREQ(e.carName, "XRT");
  EXPECT_EQ(e.announced, 0);
}

// Slot 2 is a valid player, yet the capacity of 2 turns it away even with the fastest time.
TEST(Finishers, FullTableAndBadSlotIndexesAreRefused) {
  ResultsRace r({"Ann", "Bob", "Cy"}, 2);
  r.race.InsertFinisher(0, 5000);
  r.race.InsertFinisher(1, 6000);
  r.race.InsertFinisher(2, 1000);  // table full
  r.race.InsertFinisher(-1, 1000);
  r.race.InsertFinisher(3, 1000);  // past the players
  r.race.InsertFinisher(16, 1000);
  EXPECT_EQ(r.Order(), (Names{"Ann", "Bob"}));
}

// With a total time of 0 the best lap decides. Cy's 7300 leaves the listed 7200 in place, and 6900
// lifts the same entry from third to first, ahead of Ann's 7000.
TEST(Qualifying, SlowerLapChangesNothingFasterLapMovesTheSingleEntry) {
  ResultsRace r({"Ann", "Bob", "Cy"});
  r.race.SubmitResult(0, 7000, 0);
  r.race.SubmitResult(1, 7100, 0);
  r.race.SubmitResult(2, 7200, 0);
  r.race.SubmitResult(2, 7300, 0);  // slower
  EXPECT_EQ(r.Order(), (Names{"Ann", "Bob", "Cy"}));
  EXPECT_EQ(r.race.results[2].bestLap, 7200);
  r.race.SubmitResult(2, 6900, 0);  // faster: moves to the top
  EXPECT_EQ(r.Order(), (Names{"Cy", "Ann", "Bob"}));
  EXPECT_EQ(r.race.results[0].bestLap, 6900);
  EXPECT_EQ(r.race.results[0].totalTime, 0);
}

// The faster entry replaces the one listed under the other spelling and brings its own spelling
// along.
TEST(Qualifying, ListedNameIsMatchedWithoutCase) {
  ResultsRace r({"Ann", "ANN"});
  r.race.SubmitResult(0, 7000, 0);
  r.race.SubmitResult(1, 6000, 0);
  EXPECT_EQ(r.Order(), (Names{"ANN"}));
}

// Bob's old entry must be taken out before the table is judged full. Otherwise his 5000 would be
// refused just as Cy's 6000 was.
TEST(Qualifying, BetterRunOfAListedPlayerFindsRoomInAFullTable) {
  ResultsRace r({"Ann", "Bob", "Cy"}, 2);
  r.race.SubmitResult(0, 7000, 0);
  r.race.SubmitResult(1, 7100, 0);
  r.race.SubmitResult(2, 6000, 0);  // not listed and the table is full
  EXPECT_EQ(r.Order(), (Names{"Ann", "Bob"}));
  r.race.SubmitResult(1, 5000, 0);  // listed: its old entry makes room
  EXPECT_EQ(r.Order(), (Names{"Bob", "Ann"}));
  EXPECT_EQ(r.race.resultCount, 2);
}

// With a total time given, the total alone ranks and the lap is not weighed: 8999 wins despite the
// lap of 9999, and 9500 is ignored despite the lap of 1000.
TEST(Autocross, TiedTotalGoesAfterAndBetterRunUsesTheTotalTime) {
  ResultsRace r({"Ann", "Bob"});
  r.race.SubmitResult(0, 3000, 9000);
  r.race.SubmitResult(1, 2000, 9000);  // tie: after
  EXPECT_EQ(r.Order(), (Names{"Ann", "Bob"}));
  r.race.SubmitResult(1, 9999, 8999);  // better total, worse lap
  EXPECT_EQ(r.Order(), (Names{"Bob", "Ann"}));
  r.race.SubmitResult(0, 1000, 9500);  // better lap, worse total: ignored
  EXPECT_EQ(r.race.results[1].totalTime, 9000);
}

TEST(ResultRecord, WritesTheEightyBytesAndReadsThemBack) {
  RaceResult a;
  std::memset(&a, 0, sizeof a);
  // The 24 letters and the 8 plate characters fill all 32 bytes, so no terminator is copied.
  std::memcpy(a.playerName, "Abcdefghijklmnopqrstuvwx" "PLATE123", 32);
  std::strcpy(a.carName, "FZR");
  a.flags = 0x1208;
  a.announced = 1;
  a.totalTime = 0x01020304;
  a.bestLap = -2;
  a.frame = 123456;
  uint8_t bytes[RACE_RESULT_SIZE];
  a.Write(bytes);
  // Numbers are stored low byte first: 0x1208 becomes 08 12, and -2 becomes FE FF FF FF.
  EXPECT_EQ(bytes[64], 0x08);
  EXPECT_EQ(bytes[65], 0x12);
  EXPECT_EQ(bytes[66], 1);
  EXPECT_EQ(bytes[67], 0);
  const uint8_t total[4] = {4, 3, 2, 1};
  EXPECT_EQ(0, std::memcmp(bytes + 68, total, 4));
  EXPECT_EQ(bytes[72], 0xFE);
  EXPECT_EQ(bytes[75], 0xFF);
  RaceResult b;
  b.Read(bytes);
  // Writing the record read back and comparing all its bytes covers the fields that have no check
  // of their own.
  uint8_t again[RACE_RESULT_SIZE];
  b.Write(again);
  EXPECT_EQ(0, std::memcmp(bytes, again, RACE_RESULT_SIZE));
  EXPECT_EQ(b.frame, 123456);
  EXPECT_EQ(b.bestLap, -2);
}

TEST(Finishers, AFinisherWithACarIsEnteredWithItsBestLap) {
  ResultsRace r({"Ann", "Bob"});
  r.race.slots[1].car = new Car();
  r.race.slots[1].car->bestLap = 6123;
  r.race.InsertFinisher(1, 30000);
  r.race.InsertFinisher(0, 31000);
  EXPECT_EQ(r.race.results[0].bestLap, 6123);
  EXPECT_EQ(r.race.results[1].bestLap, NO_CAR_BEST_LAP);
}

}  // namespace
