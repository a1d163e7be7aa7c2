// A packet for the host: a guest sends it on connection 0, the host reads
// its own at once without touching the network.
#include <gtest/gtest.h>

#include "net/individual_packets.h"
#include "net/packet_to_master.h"
#include "race/frame_stream.h"

namespace {

// SendToMaster is run once as host and once as guest, and the two packet logs, emptied before each
// test, show which way the packet went. ServerSide is saved and restored around each test.
class SendToHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IndividualPackets = IndividualPacketLog{};
    ReceivedPackets = ReceivedPacketLog{};
    savedServerSide = ServerSide;
  }
  void TearDown() override { ServerSide = savedServerSide; }
  int32_t savedServerSide = 1;
};

TEST_F(SendToHostTest, TheHostReadsItsOwnPacketAtOnce) {
  ServerSide = 1;
  SendToMaster(3000);
  EXPECT_EQ(IndividualPackets.count, 0);
  ASSERT_EQ(ReceivedPackets.individualCount, 1);
  EXPECT_EQ(ReceivedPackets.lastClient, 0);
  EXPECT_EQ(ReceivedPackets.lastLength, 4);
  EXPECT_EQ(ReceivedPackets.lastPacket[0], PKT_TO_MASTER);
  // The value is stored low byte first: 3000 is 0x0BB8, so byte 2 is 184 and byte 3 is 11, and 184
  // + 11 * 256 = 3000.
  EXPECT_EQ(ReceivedPackets.lastPacket[2] | ReceivedPackets.lastPacket[3] << 8, 3000);
}

TEST_F(SendToHostTest, AGuestSendsItToConnectionZero) {
  ServerSide = 0;
  SendToMaster(3000);
  EXPECT_EQ(ReceivedPackets.individualCount, 0);
  ASSERT_EQ(IndividualPackets.count, 1);
  EXPECT_EQ(IndividualPackets.lastConnection, 0);
  EXPECT_EQ(IndividualPackets.lastLength, 4);
  EXPECT_EQ(IndividualPackets.lastPacket[0], PKT_TO_MASTER);
}

}  // namespace
