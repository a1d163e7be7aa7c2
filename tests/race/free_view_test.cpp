// The free view over a session on the sample track: opened with Shift U and
// closed by Esc, X or an idle game; its two modes each keep their height
// and pitch; the height keys stop at the mode's top and at 0.8 m; the
// camera stays 0.5 m inside the outer limits at its height above the
// ground; a followed car keeps its offset to its predicted place.
#include "race/free_view.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "gfx/camera.h"
#include "gfx/camera_free.h"
#include "gfx/engine/display_setup.h"
#include "gfx/camera_motion.h"
#include "gfx/scene_choices.h"
#include "net/frame_bundle.h"
#include "race/game_packets.h"
#include "race/game_session.h"
#include "race/race.h"
#include "race/viewed_car.h"
#include "race/votes.h"
#include "race/game_state.h"
#include "race/session_keys.h"
#include "support/session_rig.h"
#include "ui/button_list.h"
#include "ui/interface_drawing.h"
#include "ui/key_state.h"
#include "ui/screen.h"
#include "vehicle/car.h"
#include "world/ground_queries.h"
#include "world/world.h"
#include "free_view_helpers.h"

namespace {

// Runs the free view inside a real session on a loaded track and reads back the globals it
// changes. The fixture starts a session under `owner`, and Open sends the key through the
// session's handler, which makes the view the owner's child. From then on rig.Frame() steps the
// session and UpdateChildScreen(&owner) runs the view, so a closing or a camera request is checked
// only after that update. Nearly all the state is global (options, camera, height, keys, clock),
// so what a test changes is put back by it or by TearDown. M is the number of fixed-point units in
// a metre.
constexpr double M = 65536.0;

// Holds a started session and the screen it runs under. The view stays closed until a test calls
// Open, so the tests of the plain arithmetic can do without it.
class FreeView : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    InitScreen(&owner, nullptr, nullptr, nullptr);
    rig.MakeRace(0);
    ASSERT_TRUE(rig.LoadWorld());
    session = rig.Start(&owner);
    ASSERT_NE(session, nullptr);
    for (int i = 0; i < 5; ++i) rig.Frame();
    // Saved only now, after the start and five frames, so TearDown brings back the options as the
    // running session had them. Following is then switched off, which leaves the camera where a
    // test puts it.
    savedOptions = CfgScreenOptions;
    CfgScreenOptions &= ~SO_FOLLOW_CAR;
    FreeViewHeight = 2.6f;
    savedFov = CfgEditorFOV, savedSoft = CfgEditorSoft;
    CfgEditorFOV = 60.0f;  // the settings' defaults
    CfgEditorSoft = 0.3f;
  }
  void TearDown() override {
    // The owner is a member of this fixture, so an open view has to be detached from it before the
    // fixture is destroyed. The exit is followed by the owner's update, as in the tests that close
    // the view themselves.
    if (FreeViewScreenPtr) {
      ExitFreeView();
      UpdateChildScreen(&owner);
    }
    // The key states are globals: a key left down by a failed test would go on acting in the next
    // one.
    std::memset(KeyState, 0, sizeof KeyState);
    CtrlHeld = ShiftHeld = 0;
    CfgScreenOptions = savedOptions;
    CfgEditorFOV = savedFov, CfgEditorSoft = savedSoft;
  }
  void Open() {
    // Shift is held just for this one call, so the keys a test presses afterwards reach the view
    // unshifted.
    ShiftHeld = 1;
    int32_t key = 'U';
    HandleSessionKey(session, INPUT_KEY, &key);
    ShiftHeld = 0;
    ASSERT_NE(FreeViewScreenPtr, nullptr);
  }
  // Hands the key straight to the view, past the session's key handling. The view must be open, as
  // its screen is reached through FreeViewScreenPtr.
  void Press(int32_t key) { FreeViewInput(&FreeViewScreenPtr->screen, INPUT_KEY, &key); }
  // One frame of the session, then the owner runs its child.
  void Frame() {
    rig.Frame();
    UpdateChildScreen(&owner);
  }

  Screen owner{};
  SessionRig rig;
  GameSession* session = nullptr;
  int32_t savedOptions = 0;
  float savedFov = 0.0f, savedSoft = 0.0f;
};

// The race commands in the outgoing bundle, in order.
std::vector<int> QueuedCommands() {
  std::vector<int> out;
  // The first element of the bundle is the offset where its content ends. Each packet is a length,
  // then that many bytes beginning with the type, so a packet of length 3 is passed by a step of
  // 4. The command of a player action is the byte after its type.
  for (int at = OUT_BUNDLE_EMPTY; at < OutBundle[0]; at += 1 + OutBundle[at])
    if (OutBundle[at + 1] == PKT_PLAYER_ACTION) out.push_back(OutBundle[at + 2]);
  return out;
}

}  // namespace

TEST_F(FreeView, ShiftUOpensItOverTheSessionAndEscXOrAnIdleGameCloseIt) {
  // 27 is Esc, and 0 stands for no key: that round sets the game state to idle instead. Each round
  // opens the view anew, so it also shows that a closed view can be opened again.
  for (int how : {27, int{'X'}, 0}) {
    Open();
    FreeViewScreen* v = FreeViewScreenPtr;
    EXPECT_EQ(owner.child, &v->screen);
    EXPECT_EQ(ActiveScreen, &v->screen);
    EXPECT_EQ(FreeViewMode, 0);
    EXPECT_EQ(session->freeView, 1);
    EXPECT_EQ(v->markerWidth, 12.0f);
    EXPECT_EQ(v->selectedType, -1);
    EXPECT_EQ(v->selectedObject, -1);
    Frame();
    ASSERT_EQ(FreeViewScreenPtr, v) << "it stays open by itself";
    const int32_t state = GameState;
    if (how) Press(how);
    else GameState = GAME_IDLE;
    // The idle state lasts for this single update and is put back before the checks, so the
    // session's next frame and the next round run in the real state.
    UpdateChildScreen(&owner);
    GameState = state;
    EXPECT_EQ(FreeViewScreenPtr, nullptr) << how;
    EXPECT_EQ(owner.child, nullptr);
    // Closed is a mode of its own, 2, beside the modes 0 and 1 of an open view.
    EXPECT_EQ(FreeViewMode, 2);
    EXPECT_EQ(ViewVisibilityPlane, nullptr);
    // The session's own flag is checked only after another frame of the session, while the view's
    // globals are already reset by the update above.
    rig.Frame();
    EXPECT_EQ(session->freeView, 0);
  }
}

TEST_F(FreeView, EachModeKeepsItsHeightAndPitch) {
  Open();
  EXPECT_EQ(CurrentView->pitch, 2185);
  EXPECT_FLOAT_EQ(FreeViewHeight, 2.6f);
  // Tab and V both switch between the modes. The first switch to mode 1 brings that mode's
  // starting height and pitch.
  Press('\t');
  EXPECT_EQ(FreeViewMode, 1);
  EXPECT_FLOAT_EQ(FreeViewHeight, 30.0f);
  EXPECT_EQ(CurrentView->pitch, 15474);
  // Changed as if the player had moved the camera in mode 1. Leaving the mode must store both
  // values, or the last switch would bring back 30 m and 15474 instead of 20 m and 9000.
  FreeViewHeight = 20.0f;
  CurrentView->pitch = 9000;
  Press('V');
  EXPECT_EQ(FreeViewMode, 0);
  EXPECT_FLOAT_EQ(FreeViewHeight, 2.6f);
  EXPECT_EQ(CurrentView->pitch, 2185);
  Press('V');
  EXPECT_FLOAT_EQ(FreeViewHeight, 20.0f);
  EXPECT_EQ(CurrentView->pitch, 9000);
}

TEST_F(FreeView, TheHeightKeysStopAtTheModesTopAndAtTheBottom) {
  Open();
  struct Case {
    int mode;
    float from;
    int key;
    float to;
  };
  // The same key from the same height ends at 2.6 m in mode 0 and at 40 m in mode 1, while the
  // bottom of 0.8 m is common to both.
  const Case cases[] = {{0, 2.0f, KEY_UP, 2.6f}, {1, 2.0f, KEY_UP, 40.0f}, {0, 2.0f, KEY_DOWN, 0.8f},
                        {1, 30.0f, KEY_DOWN, 0.8f}};
  for (const Case& c : cases) {
    // Set directly and not by a key, since a switch would also replace the height and the pitch.
    FreeViewMode = c.mode;
    FreeViewHeight = c.from;
    KeyState[c.key] = 1;
    const Fixed z = CurrentView->position.z;
    // Both start outside the allowed range, so the first step replaces them. They catch a step
    // that overshoots the stop even if a later one corrects it.
    float highest = 0.0f, lowest = 100.0f;
    // The longest case climbs 38 m, from 2 to 40, so the key is held for 2000 short steps. The
    // steps left after the arrival press against the stop.
    for (int k = 0; k < 2000; ++k) {
      FreeViewHeightKeys(0.01f);
      highest = std::fmax(highest, FreeViewHeight);
      lowest = std::fmin(lowest, FreeViewHeight);
    }
    // Released before the next case, or the up and down keys would be held together.
    KeyState[c.key] = 0;
    EXPECT_FLOAT_EQ(FreeViewHeight, c.to) << c.mode << " " << c.key;
    EXPECT_LE(highest, c.mode == 0 ? 2.6f : 40.0f);
    EXPECT_GE(lowest, 0.8f);
    EXPECT_NEAR((CurrentView->position.z - z) / M, c.to - c.from, 0.01) << "the camera moves with its height";
  }
  // Back to the mode the view was opened in, before TearDown closes it.
  FreeViewMode = 0;
}

TEST_F(FreeView, ThePlaneFollowsTheHeightAndTheLaneTheOffset) {
  struct PlaneCase {
    float h;
    int plane;
  };
  // The pairs lie on both sides of each border: plane 0 below 1.2 m, plane 1 from there up to and
  // including 2.6 m, and -1, no plane, above.
  for (const PlaneCase& c : {PlaneCase{0.8f, 0}, PlaneCase{1.19f, 0}, PlaneCase{1.2f, 1}, PlaneCase{2.6f, 1},
                             PlaneCase{2.61f, -1}, PlaneCase{30.0f, -1}})
    EXPECT_EQ(FreeViewPlaneForHeight(c.h), c.plane) << c.h;
  struct LaneCase {
    float lateral, low, high;
    int lane;
  };
  // Lanes run from 0 at the low limit to 7 at the high one, with the middle of -5 to 5 in lane 4.
  // An offset outside the limits is held to the end lane, and limits without any width give lane 0
  // rather than a division by zero.
  for (const LaneCase& c : {LaneCase{-5, -5, 5, 0}, LaneCase{0, -5, 5, 4}, LaneCase{5, -5, 5, 7},
                            LaneCase{-9, -5, 5, 0}, LaneCase{3, 3, 3, 0}, LaneCase{1, 3, 3, 0}})
    EXPECT_EQ(FreeViewLane(c.lateral, c.low, c.high), c.lane) << c.lateral << " " << c.low << " " << c.high;
  // The margin is 0.5 m on each side, so limits of -6 and 6 leave -5.5 to 5.5, even for an offset
  // of 20.
  for (float lateral : {-20.0f, -6.0f, 0.0f, 6.0f, 20.0f}) {
    const float inside = FreeViewInsideLimits(lateral, -6.0f, 6.0f);
    EXPECT_GE(inside, -5.5f);
    EXPECT_LE(inside, 5.5f);
  }
}

TEST_F(FreeView, TheCameraStaysInsideTheOuterLimitsAtItsHeightAboveTheGround) {
  Open();
  FreeViewScreen* v = FreeViewScreenPtr;
  const PathNode& node = CurrentWorld->currentPath->nodes[10];
  // On the road at node 10, then far beyond its right outer limit.
  CurrentView->position = node.centre;
  FreeViewConfine(v);
  const Fixed side = static_cast<Fixed>(100 * M);
  // The right of a direction (x, y) is (y, -x), which gives the signs here: the camera goes 100 m
  // to the right of the node.
  CurrentView->position.x = node.centre.x + static_cast<Fixed>(node.direction[1] * side);
  CurrentView->position.y = node.centre.y - static_cast<Fixed>(node.direction[0] * side);
  FreeViewConfine(v);
  const double dx = (CurrentView->position.x - node.centre.x) / M, dy = (CurrentView->position.y - node.centre.y) / M;
  // The same right-hand vector turns the offset back into a distance across the road. Without the
  // confinement it would still be about 100 m.
  const double lateral = dx * node.direction[1] - dy * node.direction[0];
  EXPECT_NEAR(lateral, node.outerHigh - 0.5, 0.3);
  const Fixed ground = GetGroundHeight(CurrentView->position.x, CurrentView->position.y, node.centre.z, 1);
  ASSERT_NE(ground, 0);
  EXPECT_NEAR((CurrentView->position.z - ground) / M, 2.6, 0.01);
  EXPECT_NE(ViewVisibilityPlane, nullptr) << "plane 1 at 2.6 m";
  FreeViewHeight = 3.0f;
  FreeViewConfine(v);
  EXPECT_EQ(ViewVisibilityPlane, nullptr) << "no plane from 2.61 m";
  // A plane the path keeps no lists for is not used: the world is drawn whole.
  FreeViewHeight = 2.6f;
  // Plane 1 is the one chosen at 2.6 m. Its count is emptied for a single call and put back before
  // the check, because the path belongs to the loaded world that the session goes on using.
  ObjectIdList& lists = CurrentWorld->currentPath->visibilityBase[1];
  const int32_t count = lists.count;
  lists.count = 0;
  FreeViewConfine(v);
  lists.count = count;
  EXPECT_EQ(ViewVisibilityPlane, nullptr);
}

TEST_F(FreeView, AFollowedCarKeepsItsOffsetToItsPredictedPlace) {
  const float soft = CfgEditorSoft;
  CfgEditorSoft = 1.0f;
  rig.script = [this] { rig.DriveAlongPath(); };
  // Compares the squared speed, which saves a root: 3 and 4 give exactly 25 and still wait, so the
  // car must go faster than 5.
  ASSERT_TRUE(rig.RunUntil([this] { return rig.LocalCar() && rig.LocalCar()->velocity.x * rig.LocalCar()->velocity.x +
                                                                    rig.LocalCar()->velocity.y * rig.LocalCar()->velocity.y > 25.0f; },
                           2000));
  // Set before the view opens, so that it starts out following; the check after Open makes sure
  // the opening has kept the flag.
  CfgScreenOptions |= SO_FOLLOW_CAR;
  const int viewMode = ViewMode;
  ViewMode = 0;  // the chase view: the free view opens at the car
  Open();
  ViewMode = viewMode;
  ASSERT_TRUE(CfgScreenOptions & SO_FOLLOW_CAR);
  Car* car = rig.LocalCar();
  FixedVec target, dir;
  // The reference offset is taken only after 100 frames of following, so the way the view opened
  // does not enter into it.
  for (int k = 0; k < 100; ++k) Frame();
  GetCameraTarget(&target, &dir);
  const FixedVec p = FreeViewPredictedPlace(car);
  const double ox = (target.x - p.x) / M, oy = (target.y - p.y) / M;
  for (int k = 0; k < 100; ++k) Frame();
  GetCameraTarget(&target, &dir);
  const FixedVec q = FreeViewPredictedPlace(car);
  EXPECT_NEAR((target.x - q.x) / M, ox, 0.01);
  EXPECT_NEAR((target.y - q.y) / M, oy, 0.01);
  // A car standing still would keep its offset without any following, so the test also demands
  // that the predicted place has moved more than 5 m.
  EXPECT_GT(std::hypot((q.x - p.x) / M, (q.y - p.y) / M), 5.0) << "the car moved on";
  CfgEditorSoft = soft;
}

TEST_F(FreeView, ThePanelShowsTheSettingsTheKeysAndTheMeasure) {
  Open();
  FreeViewScreen* v = FreeViewScreenPtr;
  auto panel = [this] { FreeViewPanelFrame(rig, &owner); };
  panel();
  // The settings from the top down at the right.
  const char* const settings[] = {TXT_3a_fvspdlow, TXT_3a_fvfollow, TXT_3a_fvheight, TXT_3a_fvsmooth,
                                  TXT_3a_fvinvert, TXT_3a_fvfieldv, TXT_3a_fvhidkey};
  // Lies above the top edge of the screen at -1, so the first button passes. Each later one must
  // then be lower than the one before, as y grows downwards.
  float above = -2.0f;
  for (const char* text : settings) {
    const Button* b = ButtonShowing(text);
    ASSERT_NE(b, nullptr) << text;
    EXPECT_GE(b->x0, 0.75f) << text;
    EXPECT_GT(b->y0, above) << text;
    above = b->y0;
  }
  char follow[64];
  std::snprintf(follow, sizeof follow, "%s (%s)", TXT_3a_off_butt, CurrentRace->slots[0].info.name);
  EXPECT_STREQ(v->followText, follow) << "not following: the nearest car's player";
  // Its button follows the nearest car.
  const Button* followButton = ButtonShowing(v->followText);
  ASSERT_NE(followButton, nullptr);
  // Calls the button as a click would, with the owner and the values stored in it.
  followButton->callback(followButton->owner, followButton->a.Int(), followButton->value.raw);
  EXPECT_TRUE(CfgScreenOptions & SO_FOLLOW_CAR);
  EXPECT_EQ(v->followedCar, CurrentRace->slots[0].car);
  EXPECT_EQ(GetViewedCar(), CurrentRace->slots[0].car);
  panel();
  std::snprintf(follow, sizeof follow, "%s (%s)", TXT_3a_on_buttn, CurrentRace->slots[0].info.name);
  EXPECT_STREQ(v->followText, follow);
  CfgScreenOptions &= ~SO_FOLLOW_CAR;
  panel();
  // The keys from the bottom up at the left, their heading on top.
  const char* const keys[] = {TXT_3a_kfvview_, TXT_3a_kfvrotat, TXT_3a_kfvmove_, TXT_3a_kfvheigh,
                              TXT_3a_kfvarrow, TXT_3a_kfvhide_, TXT_3a_kfvexit_, TXT_3a_kfvtitle};
  // Lies below the bottom edge, as the keys are walked upwards and each must be higher than the
  // last.
  float below = 2.0f;
  for (const char* text : keys) {
    const Button* b = ButtonShowing(text);
    ASSERT_NE(b, nullptr) << text;
    EXPECT_EQ(b->x0, -1.0f) << text;
    EXPECT_LT(b->y0, below) << text;
    below = b->y0;
  }
  // The high mode's speed; the keys hidden by their flag.
  Press('V');
  CfgScreenOptions |= SO_HIDE_KEYS;
  panel();
  EXPECT_NE(ButtonShowing(TXT_3a_fvspdhig), nullptr);
  EXPECT_EQ(ButtonShowing(TXT_3a_fvspdlow), nullptr);
  EXPECT_EQ(ButtonShowing(TXT_3a_kfvtitle), nullptr);
  Press('V');

  // D sets the first point under the mouse; the overlay takes the second
  // wherever the mouse is and the panel shows the distance; D removes it.
  const int width = ScreenWidth, height = ScreenHeight;
  // A fixed window makes the mouse's way known: it starts at 320, 240 and later moves 640 / 8 = 80
  // pixels to the right.
  ScreenWidth = 640, ScreenHeight = 480;
  LookDownOverNode(v, 10);
  Press('D');
  ASSERT_EQ(v->measureState, 1);
  const FixedVec first = v->measureFirst;
  CameraMouse.x += ScreenWidth / 8;
  // Marks the overlay as due and calls the frame hook by hand, since the second point is taken
  // there and not by a key. The measure goes from state 0 to 1 with D, to 2 here, and back to 0
  // with the next D.
  v->overlayDue = 1;
  FrameHook(FrameHookArgument);
  ASSERT_EQ(v->measureState, 2);
  const double d = std::hypot((v->measureSecond.x - first.x) / M, (v->measureSecond.y - first.y) / M);
  EXPECT_GT(d, 0.1);
  panel();
  char measure[32];
  // The language text is itself the format, so it needs exactly one conversion for a double. The
  // distance is measured on the ground plan, without the heights.
  std::snprintf(measure, sizeof measure, TXT_3a_fvmeasur, d);
  const Button* shown = ButtonShowing(v->measureText);
  ASSERT_NE(shown, nullptr);
  EXPECT_STREQ(v->measureText, measure);
  Press('D');
  EXPECT_EQ(v->measureState, 0);
  ScreenWidth = width, ScreenHeight = height;
}

TEST_F(FreeView, AHostCancelsAWaitingEndOfRaceOncePerSecond) {
  Open();
  FreeViewScreen* v = FreeViewScreenPtr;
  const int32_t multiplayer = InMultiplayer, server = ServerSide, outcome = VoteOutcome;
  // The first case meets all three conditions: multiplayer, the server side and a waiting end of
  // race. The others each break one of them and must send nothing.
  struct Case {
    int32_t inMultiplayer, serverSide, outcome;
    int sent;  // over 2.9 s of game clock in steps of 100 ms
  } cases[] = {{1, 1, VOTE_END_RACE, 3}, {1, 0, VOTE_END_RACE, 0}, {0, 1, VOTE_END_RACE, 0}, {1, 1, VOTE_RESTART, 0},
               {1, 1, 0, 0}};
  for (const Case& c : cases) {
    InMultiplayer = c.inMultiplayer, ServerSide = c.serverSide, VoteOutcome = c.outcome;
    OutBundle[0] = OUT_BUNDLE_EMPTY;
    // One second back, so the first call sends at once. The 30 calls run from 0 to 2900 ms and
    // send at 0, 1000 and 2000; the next would be due at 3000. The unsigned difference also holds
    // for a clock still below 1000.
    v->lastVoteCancel = static_cast<uint32_t>(GameClockMs) - 1000u;
    for (int k = 0; k < 30; ++k) {
      FreeViewCancelEndVote(v);
      GameClockMs += 100;
    }
    int sent = 0;
    for (int command : QueuedCommands()) sent += command == RACE_COMMAND_CANCEL_VOTE;
    EXPECT_EQ(sent, c.sent) << c.inMultiplayer << c.serverSide << c.outcome;
  }
  InMultiplayer = multiplayer, ServerSide = server, VoteOutcome = outcome;
  OutBundle[0] = OUT_BUNDLE_EMPTY;
}

TEST_F(FreeView, AControllersRequestPlacesTheCameraAndChoosesTheMode) {
  Open();
  FreeViewScreen* v = FreeViewScreenPtr;
  const FixedVec node = CurrentWorld->currentPath->nodes[10].centre;
  const Fixed ground = GetGroundHeight(node.x, node.y, node.z, 1);
  ASSERT_NE(ground, 0);
  // The field of view asked for is held to 20 to 120 degrees: 200 becomes 120, 5 becomes 20, and
  // 75 passes unchanged.
  struct Case {
    float fov;
    uint16_t flags;
    float heldFov;
    int mode;
  } cases[] = {{200.0f, FREE_VIEW_REQUEST_HIGH, 120.0f, 1}, {5.0f, 0, 20.0f, 0}, {75.0f, FREE_VIEW_REQUEST_HIGH, 75.0f, 1}};
  for (const Case& c : cases) {
    const FreeViewCameraRequest r = {{node.x, node.y, ground + 5 * 65536}, 1000, 3000, c.fov, 0, c.flags};
    RequestFreeViewCamera(r);
    EXPECT_FLOAT_EQ(CfgEditorFOV, 60.0f) << "a request waits for the update";
    Frame();
    EXPECT_FLOAT_EQ(CfgEditorFOV, c.heldFov) << c.fov;
    EXPECT_EQ(FreeViewMode, c.mode) << c.flags;
    EXPECT_EQ(CurrentView->heading, 1000);
    EXPECT_EQ(CurrentView->pitch, 3000);
    EXPECT_NEAR(FreeViewHeight, 5.0f, 0.05f) << "the height above the ground below";
    EXPECT_NEAR((CurrentView->position.x - node.x) / M, 0.0, 0.5);
    // Back to 60, so that the next case can again see that its request has changed nothing before
    // the update.
    CfgEditorFOV = 60.0f;
  }
  Frame();  // the view at 60 degrees again

  // A timed move glides the field of view there over its time.
  const FreeViewCameraRequest glide = {{node.x, node.y, ground + 5 * 65536}, 0, 3000, 100.0f, 1000, 0};
  ApplyFreeViewCameraRequest(v, glide);
  EXPECT_FLOAT_EQ(FreeViewFieldOfView(v), 60.0f) << "the move starts where the view was";
  // The move lasts 1000 ms, so 25 frames must end inside it and 75 beyond it. This holds for
  // frames from 14 to 39 ms; another frame length in the rig needs other counts here.
  for (int k = 0; k < 25; ++k) Frame();
  const float halfway = FreeViewFieldOfView(v);
  EXPECT_GT(halfway, 60.0f);
  EXPECT_LT(halfway, 100.0f);
  for (int k = 0; k < 50; ++k) Frame();
  EXPECT_FLOAT_EQ(FreeViewFieldOfView(v), 100.0f);

  // Follow set against the state: switched on at once, whatever the time;
  // the camera is placed from the viewed car and reports relative to it.
  Car* car = GetViewedCar();
  ASSERT_NE(car, nullptr);
  // With the follow flag the position is an offset from the car, here 3, -4 and 2 m, and not a
  // place in the world. The 2000 ms are there to show that they are not waited for.
  const FreeViewCameraRequest follow = {{3 * 65536, -4 * 65536, 2 * 65536}, 0, 3000, 60.0f, 2000, FREE_VIEW_REQUEST_FOLLOW};
  const int32_t clock = GameClockMs;
  ApplyFreeViewCameraRequest(v, follow);
  EXPECT_TRUE(CfgScreenOptions & SO_FOLLOW_CAR);
  EXPECT_EQ(v->followedCar, car);
  EXPECT_GE(clock - v->insimMotionEnd, 0) << "no move to wait for";
  EXPECT_FLOAT_EQ(FreeViewFieldOfView(v), 60.0f);
  FreeViewCameraState state;
  ASSERT_EQ(GetFreeViewCamera(&state), 1);
  EXPECT_EQ(state.following, 1);
  EXPECT_NEAR(state.position.x / M, 3.0, 0.6);
  EXPECT_NEAR(state.position.y / M, -4.0, 0.6);
  ApplyFreeViewCameraRequest(v, glide);
  EXPECT_FALSE(CfgScreenOptions & SO_FOLLOW_CAR) << "and off again";
  ExitFreeView();
  UpdateChildScreen(&owner);
  EXPECT_EQ(GetFreeViewCamera(&state), 0) << "nothing while closed";
  RequestFreeViewCamera(follow);  // ignored
}

TEST_F(FreeView, ThePickedPointIsWhereTheViewShowsTheMouse) {
  const int width = ScreenWidth, height = ScreenHeight;
  ScreenWidth = 640, ScreenHeight = 480;
  const float driverFov = FovScale;
  // Set apart from the free view's own angle on purpose: a pick that used the driver's scale would
  // miss the mouse by far more than the two pixels allowed.
  FovScale = 2.0f;  // the driver's 90 degrees, wider than the free view's 60
  Open();
  LookDownOverNode(FreeViewScreenPtr, 10, 12000);
  Frame();
  SetFullViewport();  // as the race view sets the free view's projection
  UpdateCameraMatrix();
  // The points lie at or below the middle of the window, where the view looking down meets the
  // ground. Each is picked and then projected back.
  for (const std::array<int, 2>& mouse : {std::array<int, 2>{480, 400}, {100, 300}, {320, 240}}) {
    CameraMouse.x = mouse[0];
    CameraMouse.y = mouse[1];
    FixedVec p;
    ASSERT_EQ(FreeViewPickPoint(&p), 1);
    float sx, sy;
    ASSERT_TRUE(ProjectToScreen(p, &sx, &sy));
    // Screen coordinates run from -1 to 1, so 0.5 across gives 1.5 * 320 = pixel 480.
    EXPECT_NEAR((sx + 1.0f) * 320.0f, mouse[0], 2.0f);
    EXPECT_NEAR((sy + 1.0f) * 240.0f, mouse[1], 2.0f);
  }
  ExitFreeView();
  UpdateChildScreen(&owner);
  EXPECT_EQ(CurrentView->fieldOfView, 0.0f) << "the normal projection again";
  FovScale = driverFov;
  ScreenWidth = width, ScreenHeight = height;
}
