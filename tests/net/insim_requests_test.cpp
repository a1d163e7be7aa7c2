// The controller's requests that act on a running race and on the program:
// the viewed car and view mode, the camera, keys, the display mode,
// messages to connections and the vote cancel. The datagrams are handed to
// InSimReceive as the poll hands them over.
#include <gtest/gtest.h>

#include "base/sim_math.h"
#include "gfx/camera_motion.h"
#include "race/in_car_view_angles.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/config.h"
#include "base/fixed_math.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/program_mode.h"
#include "gfx/camera.h"
#include "gfx/scene_choices.h"
#include "net/frame_bundle.h"
#include "net/individual_packets.h"
#include "net/insim.h"
#include "net/insim_packets.h"
#include "net/support/insim_client.h"
#include "race/free_view.h"
#include "race/game_packets.h"
#include "race/game_session.h"
#include "race/race.h"
#include "race/session_keys.h"
#include "race/votes.h"
#include "support/session_rig.h"
#include "ui/message_list.h"
#include "ui/screen.h"
#include "vehicle/car.h"
#include "world/ground_queries.h"
#include "world/layout_objects.h"
#include "world/world.h"

namespace {

NetAddress Controller() {
  NetAddress a{};
  NetAddressFromText("127.0.0.1", 40000, &a);
  return a;
}

void Hand(const std::vector<uint8_t>& packet) {
  InSimReceive(packet.data(), static_cast<int>(packet.size()), Controller());
}

// Without an admin password only a program on this machine may take
// control; with one, any address that gives it.
TEST(InSimIntroduction, AnotherMachineNeedsTheAdminPassword) {
  NetAddress remote{};
  NetAddressFromText("10.1.2.3", 40000, &remote);
  const auto isi = insim_client::Introduction(0, 0, 0, "Key");
  CfgGameAdmin[0] = 0;
  InSimReceive(isi.data(), static_cast<int>(isi.size()), remote);
  EXPECT_NE(InSimOpen, INSIM_CONNECTED);
  std::snprintf(CfgGameAdmin, sizeof CfgGameAdmin, "%s", "key");
  InSimReceive(isi.data(), static_cast<int>(isi.size()), remote);
  EXPECT_EQ(InSimOpen, INSIM_CONNECTED);
  EXPECT_EQ(InSimState.controller.address, remote.address);
  InSimResetConnection();
  InSimOpen = INSIM_CLOSED;
  CfgGameAdmin[0] = 0;
}

class InSimRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    CfgGameAdmin[0] = 0;
    Hand(insim_client::Introduction(0, 0, 0, ""));
    ASSERT_EQ(InSimOpen, INSIM_CONNECTED);
    InSimSent = InSimSendLog{};
  }
  void TearDown() override {
    InSimResetConnection();
    InSimOpen = INSIM_CLOSED;
    ProgramMode = MODE_NORMAL;
  }
};

TEST_F(InSimRequests, TheViewedCarAndViewModeChangeAndAnUnknownPlayerIdViewsNobodyNew) {
  SessionRig rig;
  rig.MakeRace(0);
  const int robot = rig.AddAiPlayer();
  ASSERT_TRUE(rig.LoadWorld());
  GameSession* session = rig.Start();
  ASSERT_NE(session, nullptr);
  Car* own = CurrentRace->slots[0].car;
  ASSERT_EQ(session->viewedCar, own);

  Hand(insim_client::ViewChange(255, 2, 99));  // no slot has player id 99
  EXPECT_EQ(session->viewedCar, own);
  EXPECT_EQ(ViewMode, 2) << "the view mode still changes";

  Hand(insim_client::ViewChange(255, 255, CurrentRace->slots[robot].info.id));
  EXPECT_EQ(session->viewedCar, CurrentRace->slots[robot].car);
  Hand(insim_client::ViewChange(0, 255, 0));
  EXPECT_EQ(session->viewedCar, own);

  // The camera request sets the same, and the answer names them.
  Hand(insim_client::Camera(static_cast<uint8_t>(robot), 1, 0));
  EXPECT_EQ(session->viewedCar, CurrentRace->slots[robot].car);
  EXPECT_EQ(ViewMode, 1);
  Hand(insim_client::Request("SCP"));
  ASSERT_EQ(InSimSent.lastLength, INSIM_CAMERA_SIZE);
  EXPECT_EQ(std::memcmp(InSimSent.lastPacket, "CPP", 4), 0);
  EXPECT_EQ(InSimSent.lastPacket[22], robot);
  EXPECT_EQ(InSimSent.lastPacket[23], 1);
  const int32_t x = static_cast<int32_t>(InSimSent.lastPacket[4] | (InSimSent.lastPacket[5] << 8) |
                                         (InSimSent.lastPacket[6] << 16) | (InSimSent.lastPacket[7] << 24));
  EXPECT_EQ(x, DefaultCamera.position.x);
  EXPECT_EQ(InSimSent.lastPacket[16] | (InSimSent.lastPacket[17] << 8), DefaultCamera.heading);

  // A dedicated program has no camera: zeros after the tag, and a camera
  // request is ignored.
  ProgramMode = MODE_INVISIBLE;
  Hand(insim_client::Request("SCP"));
  for (int i = 4; i < INSIM_CAMERA_SIZE; ++i) EXPECT_EQ(InSimSent.lastPacket[i], 0) << i;
  Hand(insim_client::Camera(0, 3, 0));
  EXPECT_EQ(ViewMode, 1);
  ProgramMode = MODE_NORMAL;
}

// A camera request with the free camera's part: position, angles, field
// of view and the time of the move.
std::vector<uint8_t> FreeCamera(const FixedVec& at, uint16_t heading, int16_t pitch, float fov, uint16_t time,
                                uint16_t flags) {
  std::vector<uint8_t> p = insim_client::Camera(255, 255, flags);
  const auto put = [&p](int offset, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[static_cast<size_t>(offset + i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(4, static_cast<uint32_t>(at.x), 4);
  put(8, static_cast<uint32_t>(at.y), 4);
  put(12, static_cast<uint32_t>(at.z), 4);
  put(16, heading, 2);
  put(18, static_cast<uint16_t>(pitch), 2);
  uint32_t bits;
  std::memcpy(&bits, &fov, 4);
  put(24, bits, 4);
  put(28, time, 2);
  return p;
}

// The free view opens at once where a request asks, takes a later request
// at its next update, is read back by the answer, and closes when a
// request leaves it out.
TEST_F(InSimRequests, TheCameraRequestDrivesTheFreeViewAndTheAnswerReadsIt) {
  BuildTrigTables();
  Screen owner{};
  InitScreen(&owner, nullptr, nullptr, nullptr);
  SessionRig rig;
  rig.MakeRace(0);
  ASSERT_TRUE(rig.LoadWorld());
  ASSERT_NE(rig.Start(&owner), nullptr);
  for (int i = 0; i < 5; ++i) rig.Frame();
  const int32_t savedOptions = CfgScreenOptions;
  const float savedFov = CfgEditorFOV;
  const int32_t savedLayoutState = Layout.loadedState;
  Layout.loadedState = 0;  // no layout changes that would ask before the free view closes
  CfgScreenOptions &= ~SO_FOLLOW_CAR;
  CfgEditorFOV = 60.0f;
  const FixedVec node = CurrentWorld->currentPath->nodes[10].centre;
  const FixedVec at = {node.x, node.y, GetGroundHeight(node.x, node.y, node.z, 1) + 5 * 65536};
  const auto frame = [&] {
    rig.Frame();
    UpdateChildScreen(&owner);
  };

  // Closed: it opens and the camera is there at once, whatever the time.
  Hand(FreeCamera(at, 1000, 3000, 75.0f, 2000, ISS_FREE_VIEW));
  FreeViewScreen* v = FreeViewScreenPtr;
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(CurrentView->heading, 1000);
  EXPECT_EQ(CurrentView->pitch, 3000);
  EXPECT_FLOAT_EQ(CfgEditorFOV, 75.0f);
  EXPECT_NEAR((CurrentView->position.x - at.x) / 65536.0, 0.0, 0.5);
  EXPECT_GE(GameClockMs - v->insimMotionEnd, 0) << "no move to wait for";

  // Open: the request waits for the free view's update.
  Hand(FreeCamera(at, 2000, 3000, 90.0f, 0, ISS_FREE_VIEW | FREE_VIEW_REQUEST_HIGH));
  EXPECT_EQ(CurrentView->heading, 1000);
  frame();
  EXPECT_EQ(CurrentView->heading, 2000);
  EXPECT_EQ(FreeViewMode, 1);

  Hand(insim_client::Request("SCP"));
  insim_client::Datagram answer;
  answer.bytes.assign(InSimSent.lastPacket, InSimSent.lastPacket + InSimSent.lastLength);
  ASSERT_EQ(answer.Tag(), "CPP");
  EXPECT_EQ(answer.S32(4), CurrentView->position.x);
  EXPECT_EQ(answer.S32(12), CurrentView->position.z);
  EXPECT_EQ(answer.U16(16), 2000);
  EXPECT_FLOAT_EQ(answer.F32(24), 90.0f) << "the free view's field of view";
  EXPECT_TRUE(answer.U16(30) & ISS_FREE_VIEW);

  // A request without the free-view flag closes it.
  Hand(insim_client::Camera(255, 255, 0));
  UpdateChildScreen(&owner);
  EXPECT_EQ(FreeViewScreenPtr, nullptr);
  Hand(insim_client::Request("SCP"));
  answer.bytes.assign(InSimSent.lastPacket, InSimSent.lastPacket + InSimSent.lastLength);
  EXPECT_FLOAT_EQ(answer.F32(24), CfgDriverFOV);
  EXPECT_FALSE(answer.U16(30) & ISS_FREE_VIEW);
  CfgScreenOptions = savedOptions;
  CfgEditorFOV = savedFov;
  Layout.loadedState = savedLayoutState;
}

// In the driver's view the request's override flag hands the view angles
// to the controller: they move to the packet's angles over its time, the
// answer reads them, and a request without the flag gives them back.
TEST_F(InSimRequests, TheOverrideFlagHoldsAndMovesTheInCarViewAngles) {
  SessionRig rig;
  rig.MakeRace(0);
  ASSERT_TRUE(rig.LoadWorld());
  GameSession* session = rig.Start();
  ASSERT_NE(session, nullptr);
  Hand(insim_client::ViewChange(255, 3, 0));
  ASSERT_EQ(ViewMode, 3);

  // At once: heading pi / 2, pitch -pi / 8.
  Hand(FreeCamera({}, 16384, -4096, 90.0f, 0, ISS_VIEW_OVERRIDE));
  EXPECT_EQ(session->viewAnglesHeld, 1);
  float angles[3];
  GetInCarViewAngles(session, angles);
  EXPECT_NEAR(angles[0], kPi / 2, 1e-4);
  EXPECT_NEAR(angles[1], -kPi / 8, 1e-4);
  EXPECT_NEAR(angles[2], 0.0f, 1e-6);
  Hand(insim_client::Request("SCP"));
  insim_client::Datagram answer;
  answer.bytes.assign(InSimSent.lastPacket, InSimSent.lastPacket + InSimSent.lastLength);
  EXPECT_EQ(answer.U16(16), 16384);
  EXPECT_EQ(static_cast<int16_t>(answer.U16(18)), -4096);
  EXPECT_TRUE(answer.U16(30) & ISS_VIEW_OVERRIDE);

  // Over 1000 ms: the moves start from where the view looks and head for
  // the packet's angles (the cockpit camera steps them as it draws).
  Hand(FreeCamera({}, 32767, 0, 90.0f, 1000, ISS_VIEW_OVERRIDE));
  EXPECT_NEAR(session->angleMoves[0].value, kPi / 2, 1e-4) << "still where it was";
  EXPECT_NEAR(session->angleMoves[0].target, 32767 * kPi / 32768, 1e-4);
  EXPECT_FLOAT_EQ(session->angleMoves[0].duration, 1.0f);
  EXPECT_NEAR(session->angleMoves[1].target, 0.0f, 1e-6);
  for (int f = 0; f < 100; ++f) StepSmoothValue(&session->angleMoves[0], 0.011f);
  GetInCarViewAngles(session, angles);
  EXPECT_NEAR(angles[0], 32767 * kPi / 32768, 1e-3) << "on the target once the time has passed";

  Hand(insim_client::Camera(255, 255, 0));
  EXPECT_EQ(session->viewAnglesHeld, 0);
  GetInCarViewAngles(session, angles);
  EXPECT_EQ(angles[0], session->lookHeading);
}

TEST_F(InSimRequests, ResultsPlayersAndConnectionsAreAnsweredByIndexWhenTheyExist) {
  Race race;
  Race* saved = CurrentRace;
  CurrentRace = &race;
  PlayerSlot& slot = race.slots[race.playerCount++];
  std::strcpy(slot.info.name, "Ann");
  race.SubmitResult(0, 5000, 0);
  const int32_t count = ConnectionCount;
  ConnectionCount = 1;
  struct Case {
    const char* tag;
    int32_t index;
    int size;  // 0: no answer
  } cases[] = {
      {"RES", 0, 108}, {"RES", 1, 0}, {"RES", -1, 0}, {"NPL", 0, INSIM_NEW_PLAYER_SIZE}, {"NPL", 1, 0},
      {"NCN", 0, INSIM_NEW_CONNECTION_SIZE},        {"NCN", 1, 0},
  };
  for (const Case& c : cases) {
    InSimSent = InSimSendLog{};
    Hand(insim_client::Request(c.tag, c.index));
    EXPECT_EQ(InSimSent.count, c.size ? 1 : 0) << c.tag << " " << c.index;
    if (c.size) {
      EXPECT_EQ(InSimSent.lastLength, c.size) << c.tag;
      EXPECT_EQ(std::memcmp(InSimSent.lastPacket, c.tag, 4), 0);
    }
  }
  ConnectionCount = count;
  CurrentRace = saved;
}

int32_t LastKey = 0;

void TakeKey(Screen*, int32_t type, void* data) {
  if (type != INPUT_KEY) return;
  LastKey = *static_cast<int32_t*>(data);
}

TEST_F(InSimRequests, AKeyGoesToTheActiveScreen) {
  Screen screen;
  InitScreen(&screen, nullptr, nullptr, TakeKey);
  Screen* saved = ActiveScreen;
  SetActiveScreen(&screen);
  Hand(insim_client::Key('P', 0));
  EXPECT_EQ(LastKey, 'P');
  ActiveScreen = saved;
}

TEST_F(InSimRequests, ADisplayModeNotInTheTableIsRefusedAndZeroSizeMeansAWindow) {
  std::memset(&Messages, 0, sizeof Messages);
  Hand(insim_client::DisplayMode(32, 60, 1234, 567));
  EXPECT_TRUE(MessageShown(TXT_3i_nomodefd));
  const int32_t windowed = CfgStartWindowed;
  CfgStartWindowed = 0;
  Hand(insim_client::DisplayMode(0, 0, 0, 0));
  EXPECT_EQ(CfgStartWindowed, 1);
  CfgStartWindowed = windowed;
}

TEST_F(InSimRequests, AMessageGoesToItsConnectionAndConnectionZeroIsThisProgram) {
  const int32_t count = ConnectionCount;
  ConnectionCount = 3;
  IndividualPackets = IndividualPacketLog{};
  Hand(insim_client::MessageTo(2, 0, "to the guest"));
  ASSERT_EQ(IndividualPackets.count, 1);
  EXPECT_EQ(IndividualPackets.lastConnection, 2);
  EXPECT_EQ(IndividualPackets.lastLength, 68);
  EXPECT_EQ(IndividualPackets.lastPacket[0], 44);
  EXPECT_STREQ(reinterpret_cast<const char*>(IndividualPackets.lastPacket + 4), "to the guest");
  Hand(insim_client::MessageTo(7, 0, "nobody"));
  EXPECT_EQ(IndividualPackets.count, 1) << "no such connection";
  std::memset(&Messages, 0, sizeof Messages);
  Hand(insim_client::MessageTo(0, 0, "for this program"));
  EXPECT_TRUE(MessageShown("for this program"));
  EXPECT_EQ(IndividualPackets.count, 1);
  ConnectionCount = count;
}

TEST_F(InSimRequests, AVoteCancelGoesIntoTheBundleOnlyOnAHostWithAnOutcomeWaiting) {
  const int32_t multi = InMultiplayer, server = ServerSide, outcome = VoteOutcome;
  ResetFrameBundles();
  InMultiplayer = 1;
  ServerSide = 1;
  VoteOutcome = 0;
  Hand(insim_client::Request("VTC"));
  EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY);
  VoteOutcome = 2;
  Hand(insim_client::Request("VTC"));
  ASSERT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 5);
  EXPECT_EQ(OutBundle[OUT_BUNDLE_EMPTY + 1], PKT_PLAYER_ACTION);
  EXPECT_EQ(OutBundle[OUT_BUNDLE_EMPTY + 2], 8);
  ResetFrameBundles();
  InMultiplayer = multi;
  ServerSide = server;
  VoteOutcome = outcome;
}

}  // namespace
