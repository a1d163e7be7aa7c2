/*
 * Checks the packet that reports a player's race result. One test fills a race by hand and reads
 * the built packet byte by byte; the other submits results and watches the send log, so neither
 * opens a socket.
 */
#include "net/insim_result.h"

#include <gtest/gtest.h>

#include <cstring>

#include "net/insim.h"
#include "race/race.h"

namespace {

TEST(InSimResult, ResultPacketLayout) {
  Race race;
  PlayerSlot& s = race.slots[race.playerCount++];
  std::strcpy(s.info.name, "Bot");
  s.info.kind = PK_AI_LOCAL;
  s.info.id = 33;
  s.info.flags = 0x021E;
  std::strcpy(s.carChoice.carCode, "XRT");
  // The best lap of 6543 hundredths is 65.43 s, so its four bytes are 1, 5, 43, 0.
  race.SubmitResult(0, 6543, 12345);  // 2:03.45 total
  uint8_t p[INSIM_RESULT_SIZE];
  ASSERT_EQ(MakeInSimResult(&race, 0, p), 1);
  EXPECT_EQ(0, std::memcmp(p, "RES", 4));
  EXPECT_STREQ(reinterpret_cast<const char*>(p + 28), "Bot");
  EXPECT_STREQ(reinterpret_cast<const char*>(p + 60), "XRT");
  // The flags 0x021E lie low byte first.
  EXPECT_EQ(p[92], 0x1E);
  EXPECT_EQ(p[93], 0x02);
  EXPECT_EQ(p[94], 2);
  EXPECT_EQ(p[95], 33);
  const uint8_t total[4] = {2, 3, 45, 0}, best[4] = {1, 5, 43, 0};
  EXPECT_EQ(0, std::memcmp(p + 96, total, 4));
  EXPECT_EQ(0, std::memcmp(p + 100, best, 4));
  EXPECT_EQ(p[104], 0);
  EXPECT_EQ(p[105], 1);
  EXPECT_EQ(MakeInSimResult(&race, 1, p), 0);
  EXPECT_EQ(MakeInSimResult(&race, -1, p), 0);
}

TEST(InSimResult, SentOnlyWhileRaceTrackingIsOn) {
  Race race;
  PlayerSlot& s = race.slots[race.playerCount++];
  std::strcpy(s.info.name, "Ann");
  // The send log is shared by the whole program, so the test counts from where it stands.
  int before = InSimSent.count;
  InSimOpen = INSIM_CLOSED;
  race.SubmitResult(0, 7000, 0);
  EXPECT_EQ(InSimSent.count, before);
  InSimOpen = INSIM_CONNECTED;
  InSimState.flags = ISIF_RACE_TRACKING;
  race.SubmitResult(0, 6000, 0);
  InSimOpen = INSIM_CLOSED;
  EXPECT_EQ(InSimSent.count, before + 1);
  EXPECT_EQ(InSimSent.lastLength, INSIM_RESULT_SIZE);
  EXPECT_EQ(0, std::memcmp(InSimSent.lastPacket, "RES", 4));
}

}  // namespace
