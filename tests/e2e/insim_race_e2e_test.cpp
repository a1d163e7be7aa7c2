// An outside controller follows a headless race through InSim: the race
// runs from the session functions with a fixed frame time and nothing
// drawn, InSim is polled before each frame as the main menu polls it, and
// the controller on another loopback port asks, listens and acknowledges.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "net/host_settings.h"
#include "net/insim.h"
#include "net/insim_packets.h"
#include "net/net_test_support.h"
#include "net/outsim.h"
#include "net/support/insim_client.h"
#include "race/game_session.h"
#include "race/race.h"
#include "support/session_rig.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {

using insim_client::Client;
using insim_client::Datagram;
using insim_client::Request;
using insim_client::WithTag;

class E2eInSimRace : public ::testing::Test {
 protected:
  void SetUp() override {
    port = net_test::FreePort();
    std::snprintf(InSimPort, sizeof InSimPort, "%u", port);
    CfgGameAdmin[0] = 0;
    ASSERT_EQ(InSim::Initialise(), 1);
    ASSERT_TRUE(client.ok());
    client.Acknowledge(true, port);
  }
  void TearDown() override {
    InSimShutdown();
    OutSimClose();
    TimeStopped = 0;
    CfgOutSimMode = 0;
  }

  // One frame as the program runs it: InSim polled first, then the race's
  // frame (no game time passes while InSim holds the clock), then what
  // came back is collected.
  void Frame() {
    InSimPoll();
    rig.frameMs = TimeStopped ? 0 : 10;
    rig.Frame();
    Collect();
  }
  void Collect() { client.Receive(); }
  // Sends and runs frames until a datagram with the tag has come back.
  std::vector<Datagram> Ask(const std::vector<uint8_t>& packet, const std::string& tag) {
    const size_t before = WithTag(client.received, tag).size();
    client.Send(packet, port);
    net_test::WaitUntil([&] {
      Frame();
      return WithTag(client.received, tag).size() > before;
    }, 2000);
    auto all = WithTag(client.received, tag);
    return std::vector<Datagram>(all.begin() + static_cast<long>(before), all.end());
  }
  void SendAndRead(const std::vector<uint8_t>& packet) {
    client.Send(packet, port);
    net_test::WaitUntil([&] {
      NetEvents e;
      return NetEnumEvents(InSimState.socket, &e) && (e.events & NET_FD_READ);
    }, 500);
  }

  SessionRig rig;
  uint16_t port = 0;
  Client client;
};

TEST_F(E2eInSimRace, TheControllerFollowsARaceFromTheGridToTheResults) {
  // The controller: race tracking, reliable packets and keep-alive, a node
  // report every second.
  SendAndRead(insim_client::Introduction(0, ISIF_RACE_TRACKING | ISIF_RELIABLE | ISIF_KEEP_ALIVE, 1, ""));
  InSimPoll();
  ASSERT_EQ(InSimOpen, INSIM_CONNECTED);
  auto version = Ask(Request("VER"), "VER");
  ASSERT_EQ(version.size(), 1u);
  EXPECT_EQ(version[0].Text(4, 8), "0.3H");

  Race* race = rig.MakeRace(1);
  ASSERT_TRUE(rig.LoadWorld());
  RacePhase = RP_RACE;  // GO in the race setup screen
  ASSERT_NE(rig.Start(), nullptr);
  Frame();
  net_test::WaitUntil([&] {
    Collect();
    return !WithTag(client.received, "RST").empty() && !WithTag(client.received, "STA").empty();
  }, 500);
  auto npl = WithTag(client.received, "NPL");
  ASSERT_EQ(npl.size(), 1u);
  EXPECT_EQ(npl[0].Text(28, 24), race->slots[0].info.name);
  auto rst = WithTag(client.received, "RST");
  ASSERT_EQ(rst.size(), 1u);
  EXPECT_EQ(rst[0].bytes[4], 1) << "one lap";
  EXPECT_EQ(rst[0].bytes[6], 1) << "one player";
  auto sta = WithTag(client.received, "STA");
  ASSERT_FALSE(sta.empty());
  EXPECT_EQ(sta.back().U16(8) & ISS_GAME, ISS_GAME) << "the state changed as the race started";

  // OutSim on: one motion packet per 10 ms frame, each 10 ms later.
  Ask(Request("SSP", 1), "MSO");
  ASSERT_EQ(OutSimConnected, 1);
  const size_t motionBefore = insim_client::MotionPackets(client.received).size();
  for (int i = 0; i < 20; ++i) {
    Frame();
    net_test::WaitUntil([&] {
      Collect();
      return insim_client::MotionPackets(client.received).size() >= motionBefore + static_cast<size_t>(i) + 1;
    }, 200);
  }
  auto motion = insim_client::MotionPackets(client.received);
  ASSERT_EQ(motion.size(), motionBefore + 20);
  for (size_t i = motionBefore + 1; i < motion.size(); ++i) EXPECT_EQ(motion[i].U32(0), motion[i - 1].U32(0) + 10u);
  Ask(Request("SSP", 0), "MSO");

  // The clock held and stepped: ten steps are exactly ten hundredths.
  SendAndRead(Request("TMS", 1));
  Frame();
  ASSERT_EQ(TimeStopped, 1);
  const auto before = Ask(Request("GTH"), "RTP");
  ASSERT_EQ(before.size(), 1u);
  SendAndRead(Request("STP", 10));
  Frame();
  Frame();
  const auto after = Ask(Request("GTH"), "RTP");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].U32(4), before[0].U32(4) + 10u);
  SendAndRead(Request("TMS", 0));
  Frame();
  ASSERT_EQ(TimeStopped, 0);

  // Round the track to the flag: the splits, the lap, the node reports and
  // the result, each reliable one acknowledged.
  rig.DriveAlongPath();
  ASSERT_TRUE(rig.RunUntil([&] {
    InSimPoll();
    Collect();
    return race->resultCount > 0 && !WithTag(client.received, "RES").empty();
  }, 20000));
  net_test::WaitUntil([&] {
    InSimPoll();
    Collect();
    return InSimState.queued == 0;
  }, 1000);
  EXPECT_FALSE(WithTag(client.received, "SP1").empty());
  auto lap = WithTag(client.received, "LAP");
  ASSERT_EQ(lap.size(), 1u);
  EXPECT_EQ(lap[0].Hundredths(84), rig.LocalCar()->lastTime);
  auto res = WithTag(client.received, "RES");
  ASSERT_EQ(res.size(), 1u);
  EXPECT_EQ(res[0].Text(28, 24), race->slots[0].info.name);
  EXPECT_GT(WithTag(client.received, "NLP").size(), 10u);
  EXPECT_EQ(WithTag(client.received, "NLP")[0].bytes.size(), 124u);
  EXPECT_EQ(InSimState.queued, 0) << "every reliable packet was acknowledged";
}

}  // namespace
