/*
 * Checks that a car packet scrambled with a sender's details is restored byte for byte by the same
 * details, and is not when one part of the key differs. Two helpers supply a fixed sender and a
 * patterned packet for the scramble tests. The later tests go through the slot's packing and
 * unpacking and through the car choice record's own write and read.
 */
#include "race/car_packet.h"

#include <gtest/gtest.h>

#include <cstring>

#include "race/player_info.h"

namespace {

// Zeroing the whole record first gives the name bytes after the terminator a fixed value. They
// matter, because altering name byte 15, far past "Driver One", must change the key.
PlayerInfo Sender() {
  PlayerInfo p;
  std::memset(&p, 0, sizeof p);
  std::strcpy(p.name, "Driver One");
  p.flags = 0x021E;
  p.id = 42;
  p.model = 3;
  return p;
}

// The type and the check word go in after the pattern, since they overwrite parts of it. The word
// is stored low byte first in bytes 4 to 7.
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
    // The change comes after scrambling, so only the unscrambling sees it. The check word case
    // alters the packet itself, because that key part travels there and not in PlayerInfo.
    c.change(other, packet);
    UnscrambleCarPacket(packet, other);
    // Compares the scrambled part alone: in the check word case the head differs anyway and would
    // hide a failure.
    EXPECT_NE(0, std::memcmp(packet + CAR_PACKET_SCRAMBLED, plain + CAR_PACKET_SCRAMBLED, 152)) << c.what;
  }
}

}  // namespace

#include "race/race.h"

namespace {

TEST(CarPacketScramble, PackedCarChoiceUnpacksIntoTheReceivingSlot) {
  PlayerSlot sender;
  std::memset(static_cast<void*>(&sender), 0, sizeof sender);
  sender.info = Sender();
  std::strcpy(sender.carChoice.carCode, "XRT");
  std::strcpy(sender.carChoice.colours.name, "red");
  sender.carChoice.colours.second[3] = {9, 8, 7, 1};
  sender.carChoice.setup.brakeTorque = 1200.0f;
  sender.carChoice.setup.gears[5] = 12345;
  uint8_t packet[CAR_PACKET_SIZE];
  sender.PackCar(packet, 0x11223344);
  EXPECT_EQ(packet[0], CAR_PACKET_TYPE);
  EXPECT_EQ(packet[1], 42);
  EXPECT_EQ(packet[4], 0x44);
  EXPECT_STREQ(reinterpret_cast<const char*>(packet + 8), "XRT");
  PlayerSlot receiver;
  std::memset(static_cast<void*>(&receiver), 0, sizeof receiver);
  // UnpackCar is handed nothing but the packet, so the slot must already hold the sender's info.
  receiver.info = Sender();
  receiver.UnpackCar(packet);
  EXPECT_STREQ(receiver.carChoice.carCode, "XRT");
  EXPECT_EQ(0, receiver.carChoice.colours.Differs(sender.carChoice.colours));
  EXPECT_EQ(0, CarSetup::Differs(&receiver.carChoice.setup, &sender.carChoice.setup));
}

TEST(CarChoiceRecord, ForeignSetupIsSanitisedOnReading) {
  CarChoice c;
  std::memset(static_cast<void*>(&c), 0, sizeof c);
  c.setup.brakeTorque = -5.0f;
  uint8_t bytes[CAR_CHOICE_SIZE];
  c.Write(bytes);
  CarChoice back;
  back.Read(bytes);
  EXPECT_EQ(back.setup.brakeTorque, 0.0f);
}

}  // namespace
