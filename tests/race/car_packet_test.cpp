#include "race/car_packet.h"

#include <gtest/gtest.h>

#include <cstring>

#include "race/player_info.h"

namespace {

PlayerInfo Sender() {
  PlayerInfo p;
  std::memset(&p, 0, sizeof p);
  std::strcpy(p.name, "Driver One");
  p.flags = 0x021E;
  p.id = 42;
  p.model = 3;
  return p;
}

void MakePacket(uint8_t packet[CAR_PACKET_SIZE], uint32_t checkWord) {
  for (int i = 0; i < CAR_PACKET_SIZE; ++i) packet[i] = static_cast<uint8_t>(i * 13 + 1);
  packet[0] = CAR_PACKET_TYPE;
  for (int i = 0; i < 4; ++i) packet[4 + i] = static_cast<uint8_t>(checkWord >> (8 * i));
}

TEST(CarPacketScramble, OnlyTheSetupBlockChangesAndItComesBackWithTheSameSender) {
  uint8_t plain[CAR_PACKET_SIZE], packet[CAR_PACKET_SIZE];
  MakePacket(plain, 0xDEADBEEF);
  std::memcpy(packet, plain, sizeof packet);
  ScrambleCarPacket(packet, Sender());
  EXPECT_EQ(0, std::memcmp(packet, plain, CAR_PACKET_SCRAMBLED));
  EXPECT_NE(0, std::memcmp(packet + CAR_PACKET_SCRAMBLED, plain + CAR_PACKET_SCRAMBLED, 8));
  EXPECT_NE(0, std::memcmp(packet + 232, plain + 232, 8));  // the last block too
  UnscrambleCarPacket(packet, Sender());
  EXPECT_EQ(0, std::memcmp(packet, plain, CAR_PACKET_SIZE));
}

TEST(CarPacketScramble, AnyOtherKeyPartGivesOtherBytes) {
  struct Case {
    const char* what;
    void (*change)(PlayerInfo&, uint8_t*);
  };
  const Case cases[] = {
      {"name", [](PlayerInfo& p, uint8_t*) { p.name[0] = 'E'; }},
      {"name byte 15", [](PlayerInfo& p, uint8_t*) { p.name[15] = 'z'; }},
      {"flags", [](PlayerInfo& p, uint8_t*) { p.flags ^= 1; }},
      {"player id", [](PlayerInfo& p, uint8_t*) { p.id = 43; }},
      {"model", [](PlayerInfo& p, uint8_t*) { p.model = 4; }},
      {"check word", [](PlayerInfo&, uint8_t* packet) { packet[4] ^= 1; }},
  };
  for (const Case& c : cases) {
    uint8_t plain[CAR_PACKET_SIZE], packet[CAR_PACKET_SIZE];
    MakePacket(plain, 7);
    std::memcpy(packet, plain, sizeof packet);
    ScrambleCarPacket(packet, Sender());
    PlayerInfo other = Sender();
    c.change(other, packet);
    UnscrambleCarPacket(packet, other);
    EXPECT_NE(0, std::memcmp(packet + CAR_PACKET_SCRAMBLED, plain + CAR_PACKET_SCRAMBLED, 152)) << c.what;
  }
}

}  // namespace
