/*
 * Checks how a player's record and car choice are filled from the global settings and then put
 * into the outgoing frame bundle. The fixture keeps the choice, settings and connection globals,
 * gives the tests a known starting state and puts the old values back afterwards. Fill tests look
 * at the record directly. Send tests search OutBundle for the packet and decode it again with
 * UnpackCar or Read, so the writing and the reading side are held to the same format.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/config.h"
#include "base/crc32.h"
#include "app/startup.h"
#include "net/frame_bundle.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "race/car_packet.h"
#include "race/race.h"
#include "vehicle/car_models.h"

namespace {

// The packet of the type and length in the outgoing frame bundle (behind
// its length byte), or null.
const uint8_t* FindBundlePacket(uint8_t type, int length) {
  // Tries each offset instead of walking from packet to packet, so a match means only a length
  // byte followed by the type byte. The bound keeps the whole packet inside the buffer.
  const int size = static_cast<int>(sizeof OutBundle);
  for (int i = 0; i + 1 + length <= size; ++i)
    if (OutBundle[i] == length && OutBundle[i + 1] == type) return OutBundle + i + 1;
  return nullptr;
}

struct FillTest : ::testing::Test {
  // Member initialisers run before SetUp, so these hold the values from before the test.
  PlayerChoiceRecord savedChoice = PlayerChoice;
  int32_t savedControl = CfgControlType, savedSteer = CfgSteerKB, savedSwap = CfgSwapSide, savedHuman = CfgHumanIndex;
  int32_t savedOwn = OwnConnection, savedMulti = InMultiplayer, savedServer = ServerSide;
  void SetUp() override {
    BuildCrcTable();
    // Without this a packet sent by an earlier test could still be found by FindBundlePacket.
    std::memset(OutBundle, 0, sizeof OutBundle);
    std::memset(&PlayerChoice, 0, sizeof PlayerChoice);
    // Ten characters and 14 zeros fill the 24-byte name, so the plate starts at offset 24. The
    // terminator of the literal is the 32nd byte.
    std::memcpy(PlayerChoice.playerName, "Ann Driver\0\0\0\0\0\0\0\0\0\0\0\0\0\0ANN 01\0", 32);
    std::strcpy(PlayerChoice.selectedCar, "ARC");
    OwnConnection = 3;
    InMultiplayer = 0;
    ServerSide = 1;
  }
  void TearDown() override {
    PlayerChoice = savedChoice;
    CfgControlType = savedControl, CfgSteerKB = savedSteer, CfgSwapSide = savedSwap, CfgHumanIndex = savedHuman;
    OwnConnection = savedOwn, InMultiplayer = savedMulti, ServerSide = savedServer;
  }
};

TEST_F(FillTest, TheLocalPlayerTakesNameHelmetModelAndFlagsFromTheSettings) {
  CfgControlType = 0;
  CfgSteerKB = 2;
  CfgHumanIndex = 7;
  PlayerInfo p;
  // A non-zero fill shows up any checked field that FillLocal leaves alone, such as id and spare,
  // which must come out 0.
  std::memset(&p, 0xAB, sizeof p);
  p.FillLocal();
  EXPECT_EQ(p.kind, PK_LOCAL);
  EXPECT_EQ(p.connection, 3);
  EXPECT_EQ(p.id, 0);
  EXPECT_EQ(p.spare, 0);
  EXPECT_EQ(p.model, 7);
  EXPECT_EQ(0, std::memcmp(p.name, PlayerChoice.playerName, 32));
  EXPECT_TRUE(p.flags & PIF_KB_STEER2);
  EXPECT_FALSE(p.flags & (PIF_KB_STEER0 | PIF_KB_STEER1));
  EXPECT_EQ(p.helmetColour.r, CfgLidColour.r);
  EXPECT_STREQ(p.helmetSkin, CfgLidTex);
  // The same record is filled again, so the keyboard steer bit set before must be dropped, not
  // merged in.
  CfgControlType = 1;
  p.FillLocal();
  EXPECT_FALSE(p.flags & (PIF_KB_STEER0 | PIF_KB_STEER1 | PIF_KB_STEER2));
}

TEST_F(FillTest, AComputerDriverHasTheAiFlagsAndTheLocalSwapSide) {
  char record[32] = "Bot One";
  std::memcpy(record + 24, "BOT ONE!", 8);
  CfgSwapSide = 1;
  PlayerInfo p;
  p.FillAi(record, 0);
  EXPECT_EQ(p.kind, PK_AI_LOCAL);
  EXPECT_EQ(p.flags, 0x021F);
  EXPECT_EQ(p.connection, 3);
  EXPECT_EQ(0, std::memcmp(p.name, record, 32));
  CfgSwapSide = 0;
  p.FillAi(record, 1);
  EXPECT_EQ(p.flags, PIF_AI_FLAGS);
}

TEST_F(FillTest, SendCarPutsTheScrambledCarIntoTheBundleOnlyForABuiltInCar) {
  Race race;
  PlayerSlot& slot = race.slots[0];
  std::strcpy(slot.info.name, "Ann");
  slot.info.id = 9;
  slot.info.flags = 0x0208;
  // A code that is no built-in car gives -1, and neither carSent nor the bundle changes.
  std::strcpy(PlayerChoice.selectedCar, "NOPE");
  EXPECT_EQ(slot.SendCar(0), -1);
  EXPECT_EQ(slot.carSent, 0);
  EXPECT_EQ(FindBundlePacket(CAR_PACKET_TYPE, CAR_PACKET_SIZE), nullptr);

  std::strcpy(PlayerChoice.selectedCar, "BOLT");
  PlayerChoice.setupIndex = 0;
  PlayerChoice.coloursIndex = 0;
  ASSERT_EQ(slot.SendCar(0), 1);
  EXPECT_EQ(slot.carSent, 1);
  EXPECT_STREQ(slot.carChoice.carCode, "BOLT");
  const uint8_t* sent = FindBundlePacket(CAR_PACKET_TYPE, CAR_PACKET_SIZE);
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent[1], 9);
  EXPECT_EQ(sent[4] | sent[5] | sent[6] | sent[7], 0) << "no check word off a guest";
  uint8_t packet[CAR_PACKET_SIZE];
  // UnpackCar gets its own copy, so the bundle stays untouched.
  std::memcpy(packet, sent, CAR_PACKET_SIZE);
  PlayerSlot receiver = {};
  receiver.info = slot.info;
  receiver.UnpackCar(packet);
  // Comparing the written forms keeps padding bytes of the structs out of the result.
  uint8_t a[CAR_CHOICE_SIZE], b[CAR_CHOICE_SIZE];
  slot.carChoice.Write(a);
  receiver.carChoice.Write(b);
  EXPECT_EQ(0, std::memcmp(a, b, CAR_CHOICE_SIZE));
}

TEST_F(FillTest, AGuestsCheckWordDependsOnTheSeedAndTheCar) {
  PlayerSlot slot = {};
  struct Case {
    const char* car;
    // True where the check word is just the seed. The other cars must give a word that differs
    // from the seed, changes with it and repeats for the same one.
    bool seedItself;
  } cases[] = {{"ARC", false}, {"BOLT", false}, {"CREST", false}, {"DUNE", true}, {"HALO", true}};
  for (const Case& c : cases) {
    std::strcpy(slot.carChoice.carCode, c.car);
    const uint32_t a = slot.CarCheckWord(0x11223344), b = slot.CarCheckWord(0x55667788);
    if (c.seedItself) {
      EXPECT_EQ(a, 0x11223344u) << c.car;
    } else {
      EXPECT_NE(a, 0x11223344u) << c.car;
      EXPECT_NE(a, b) << c.car;
      EXPECT_EQ(a, slot.CarCheckWord(0x11223344)) << c.car;
    }
  }
  std::strcpy(slot.carChoice.carCode, "NOPE");
  EXPECT_EQ(slot.CarCheckWord(5), 0u);
}

TEST_F(FillTest, TheLocalPlayerRecordIsSentWithItsSlotsId) {
  Race race;
  race.playerCount = 2;
  // A computer driver in slot 0 makes sure the local player is found by kind and not by position.
  race.slots[0].info.kind = PK_AI_LOCAL;
  race.slots[1].info.kind = PK_LOCAL;
  race.slots[1].info.id = 42;
  race.SendLocalPlayerInfo();
  // 64 bytes are the type, three zero bytes and the 60-byte player record.
  const uint8_t* sent = FindBundlePacket(4, 64);
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent[1] | sent[2] | sent[3], 0);
  PlayerInfo p;
  p.Read(sent + 4);
  EXPECT_EQ(p.id, 42);
  EXPECT_EQ(p.kind, PK_LOCAL);
  EXPECT_EQ(0, std::memcmp(p.name, PlayerChoice.playerName, 32));
}

}  // namespace
