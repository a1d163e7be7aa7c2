// PKT_LAP_TIME: its 8 bytes, the round trip, and the refusal of packets
// that are not lap times.
#include <gtest/gtest.h>

#include <cstring>

#include "net/frame_bundle.h"
#include "net/lap_time_packet.h"

// Packets are written with WriteLapTimePacket, read back with ReadLapTimePacket, and compared by
// bytes, fields and return value. The first two tests use a local buffer. The last takes the
// sending path through the global OutBundle, which it sets to empty before and after so that no
// packet leaks between tests.
TEST(LapTimePacket, EightBytesLittleEndianAndBack) {
  uint8_t bytes[LAP_TIME_PACKET_SIZE];
  WriteLapTimePacket(LapTimePacket{LAP_TIME_LAP, 9, 0x01020304}, bytes);
  // The time takes the last four bytes, low byte first, so 0x01020304 starts with 0x04.
  const uint8_t expected[LAP_TIME_PACKET_SIZE] = {40, 1, 9, 0, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
  for (int32_t time : {0, 9123, -5, 0x7FFFFFFF}) {
    for (uint8_t kind : {LAP_TIME_SPLIT, LAP_TIME_LAP, LAP_TIME_FINISH}) {
      WriteLapTimePacket(LapTimePacket{kind, 255, time}, bytes);
      LapTimePacket back{};
      ASSERT_EQ(ReadLapTimePacket(bytes, LAP_TIME_PACKET_SIZE, &back), 1);
      EXPECT_EQ(back.kind, kind);
      EXPECT_EQ(back.playerId, 255);
      EXPECT_EQ(back.time, time);
    }
  }
}

TEST(LapTimePacket, OtherPacketsAreRefusedAndLeaveTheRecord) {
  uint8_t bytes[LAP_TIME_PACKET_SIZE];
  WriteLapTimePacket(LapTimePacket{LAP_TIME_SPLIT, 3, 100}, bytes);
  // These values differ from the packet's player 3 and time 100, so a refused read that still
  // wrote them would fail the checks at the end.
  LapTimePacket out{2, 8, 77};
  EXPECT_EQ(ReadLapTimePacket(bytes, 7, &out), 0);   // short
  EXPECT_EQ(ReadLapTimePacket(bytes, 9, &out), 0);   // long
  EXPECT_EQ(ReadLapTimePacket(nullptr, 8, &out), 0);
  bytes[1] = 3;                                      // no such kind
  EXPECT_EQ(ReadLapTimePacket(bytes, 8, &out), 0);
  // A valid kind is put back, leaving the type byte as the only reason for the next refusal.
  bytes[1] = 0;
  bytes[0] = 51;                                     // another type
  EXPECT_EQ(ReadLapTimePacket(bytes, 8, &out), 0);
  EXPECT_EQ(out.kind, 2);
  EXPECT_EQ(out.playerId, 8);
  EXPECT_EQ(out.time, 77);
}

TEST(LapTimePacket, SentInTheFrameBundle) {
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  SendLapTime(LAP_TIME_FINISH, 4, 18000);
  // The entry is a length byte followed by the packet, so the fill count grows by 1 + 8 = 9.
  ASSERT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 1 + LAP_TIME_PACKET_SIZE);
  EXPECT_EQ(OutBundle[OUT_BUNDLE_EMPTY], LAP_TIME_PACKET_SIZE);
  LapTimePacket p{};
  ASSERT_EQ(ReadLapTimePacket(OutBundle + OUT_BUNDLE_EMPTY + 1, OutBundle[OUT_BUNDLE_EMPTY], &p), 1);
  EXPECT_EQ(p.kind, LAP_TIME_FINISH);
  EXPECT_EQ(p.playerId, 4);
  EXPECT_EQ(p.time, 18000);
  OutBundle[0] = OUT_BUNDLE_EMPTY;
}
