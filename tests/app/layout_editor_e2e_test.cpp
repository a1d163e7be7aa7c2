// An autocross built and driven in the program itself, with keys and the
// mouse only: in a race on the sample track Shift U opens the free view,
// V lifts the camera, "Place objects" and the cone are clicked, and cones,
// a start position, two checkpoints and a finish line are placed under the
// mouse; the layout is saved under a typed name. A new race loads it with
// the file picker, "Restart" starts the car at the layout's start, and the
// car driven with the keys through the checkpoints to the finish line is
// "FINISHED". Pictures of the editor with its markers go under the build
// folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "base/main_window_handle.h"
#include "gfx/camera.h"
#include "gfx/engine/display_setup.h"
#include "input/control_bindings.h"
#include "platform/window.h"
#include "race/free_view.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "screens/main_menu.h"
#include "screens/race_setup.h"
#include "support/picture_readback.h"
#include "support/session_rig.h"
#include "ui/button_list.h"
#include "ui/interface_drawing.h"
#include "ui/message_list.h"
#include "vehicle/car.h"
#include "world/layout_checkpoints.h"
#include "world/layout_objects.h"
#include "world/world.h"
#include "in_process_program.h"

namespace {

constexpr int kFrameMs = 20;
constexpr float kPi = 3.14159265f;

class E2eAutocross : public InProcessProgram {
 protected:
  void SetUp() override {
    buildFolder = std::filesystem::path(DROVENTA_PROGRAM).parent_path();
    Prepare("Start Windowed 1\nRun Welcome 0\nSteer KB 2\nPly Name Tester\n", kFrameMs);
  }

  static void Key(int vk, bool down) {
    PostWindowMessage(MainWindow, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), down ? 1 : 0xC0000001);
  }
  static void Char(int c) { PostWindowMessage(MainWindow, WM_CHAR, static_cast<WPARAM>(c), 1); }
  void Press(int vk, int c) {
    Key(vk, true);
    if (c) Char(c);
    Key(vk, false);
    Frames(2);
  }
  // A key held over one frame, as the editor reads its keys.
  void Hold(int vk) {
    Key(vk, true);
    Frame();
    Key(vk, false);
    Frames(3);
  }
  static const Button* Find(const char* text) {
    for (int i = Buttons.count - 1; i >= 0; --i) {
      const char* t = Buttons.buttons[i].text.Ptr<const char>();
      if (t && text && std::strcmp(t, text) == 0) return &Buttons.buttons[i];
    }
    return nullptr;
  }
  static LPARAM At(float x, float y) {
    if (IsWideScreen()) x /= 3.0f;
    const int px = static_cast<int>((x + 1.0f) * ScreenWidth * 0.5f), py = static_cast<int>((y + 1.0f) * ScreenHeight * 0.5f);
    return static_cast<LPARAM>((py << 16) | (px & 0xFFFF));
  }
  void Click(const Button* b) {
    const LPARAM at = At((b->x0 + b->x1) * 0.5f, (b->y0 + b->y1) * 0.5f);
    PostWindowMessage(MainWindow, WM_MOUSEMOVE, 0, at);
    PostWindowMessage(MainWindow, WM_LBUTTONDOWN, 1, at);
    PostWindowMessage(MainWindow, WM_LBUTTONUP, 0, at);
    Frames(2);
  }
  bool ClickText(const char* text) {
    const Button* b = Find(text);
    EXPECT_NE(b, nullptr) << text;
    if (!b) return false;
    Click(b);
    return true;
  }
  void Picture(const char* name) {
    static E2eAutocross* self;
    self = this;
    pictureName = name;
    void (*saved)(void*) = FrameHook;
    void* savedArgument = FrameHookArgument;
    static void (*chained)(void*);
    chained = saved;
    FrameHook = [](void* argument) {
      if (chained) chained(argument);
      SavePicturePng(self->buildFolder, self->pictureName, ScreenWidth, ScreenHeight,
                     ReadBackBufferRgb(ScreenWidth, ScreenHeight));
    };
    Frame();
    FrameHook = saved;
    FrameHookArgument = savedArgument;
  }

  void StartRace() {
    ASSERT_NE(CurrentRace, nullptr);
    for (int i = 0; i < 20 && CurrentRace->playerCount < 1; ++i) Frame();
    for (int i = 0; i < 20 && !Find(TXT_3a_capitlgo); ++i) Frame();
    ASSERT_TRUE(ClickText(TXT_3a_capitlgo));
    for (int i = 0; i < 50 && !CurrentSession; ++i) Frame();
    ASSERT_NE(CurrentSession, nullptr);
    ASSERT_EQ(GameState, GAME_RACE);
    Frames(60);  // past the hold at the start
  }
  void OpenFreeView() {
    Key(VK_SHIFT, true);
    Press('U', 'U');
    Key(VK_SHIFT, false);
    Frames(2);
    ASSERT_NE(FreeViewScreenPtr, nullptr);
  }
  // The mouse over a point of the ground, as seen in the last frame.
  bool PointAt(const FixedVec& p) {
    float sx, sy;
    if (!ProjectToScreen(p, &sx, &sy)) return false;
    PostWindowMessage(MainWindow, WM_MOUSEMOVE, 0, At(sx, sy));
    Frames(2);
    return true;
  }
  // The editor's heading turned to the path's direction at the node with
  // the comma and period keys.
  void TurnTo(const PathNode& node) {
    const float target = std::atan2(-node.direction[0], node.direction[1]);
    FreeViewScreen* v = FreeViewScreenPtr;
    for (int i = 0; i < 400; ++i) {
      float d = target - v->heading;
      while (d > kPi) d -= 2 * kPi;
      while (d < -kPi) d += 2 * kPi;
      if (std::fabs(d) < 0.03f) break;
      const int vk = d > 0 ? VK_OEM_COMMA : VK_OEM_PERIOD;
      Key(vk, true);
      Frame();
      Key(vk, false);
    }
    Frame();
  }
  const PathNode& Node(int n) const {
    const TrackPath* p = CurrentWorld->drivingPath;
    return p->nodes[((n % p->nodeCount) + p->nodeCount) % p->nodeCount];
  }
  // A point beside node n, dx metres across the road.
  FixedVec Beside(int n, float dx) const {
    const PathNode& node = Node(n);
    return {node.centre.x + static_cast<Fixed>(dx * node.direction[1] * 65536.0f),
            node.centre.y - static_cast<Fixed>(dx * node.direction[0] * 65536.0f), node.centre.z};
  }

  void DriveFrame() {
    const Car* car = CurrentSession ? CurrentSession->localCar : nullptr;
    const World* w = CurrentWorld;
    bool left = false, right = false, throttle = false, brake = false, shiftUp = false;
    if (car && w && w->drivingPath && w->drivingPath->nodeCount > 0) {
      const double angle = AngleToPathAhead(*car, *w->drivingPath);
      steerDebt += std::fabs(angle) * 3.0;
      const bool tap = steerDebt >= 1.0;
      if (tap) steerDebt -= 1.0;
      if (steerDebt > 1.0) steerDebt = 1.0;
      right = tap && angle > 0.0;
      left = tap && angle < 0.0;
      throttle = car->speed < 10.0f;
      brake = car->speed > 11.5f;
      shiftUp = car->gear == 1 && (frames & 1) == 0;
    }
    auto hold = [](int vk, bool want, bool& held) {
      if (want != held) Key(vk, want);
      held = want;
    };
    hold(VK_LEFT, left, leftHeld);
    hold(VK_RIGHT, right, rightHeld);
    hold('A', throttle, throttleHeld);
    hold('Z', brake, brakeHeld);
    hold('D', shiftUp, shiftHeld);
    ++frames;
    Frame();
  }

  std::filesystem::path buildFolder;
  const char* pictureName = "";
  int frames = 0;
  double steerDebt = 0.0;
  bool leftHeld = false, rightHeld = false, throttleHeld = false, brakeHeld = false, shiftHeld = false;
};

}  // namespace

TEST_F(E2eAutocross, ALayoutBuiltSavedLoadedAndDrivenToTheFinish) {
  ASSERT_TRUE(Start());
  Frames(5);
  Press(VK_ESCAPE, 27);
  for (int i = 0; i < 50 && !CurrentMainMenu; ++i) Frame();
  ASSERT_NE(CurrentMainMenu, nullptr);
  Bindings.key[CONTROL_ACCELERATE] = 'A';
  Bindings.key[CONTROL_BRAKE] = 'Z';
  Frame();
  ASSERT_TRUE(ClickText(TXT_3a_spselect));
  for (int i = 0; i < 2000 && (!RaceSetupScreenPtr || !CurrentWorld || CurrentWorld->phase != 0); ++i) Frame();
  ASSERT_NE(CurrentWorld, nullptr);
  ASSERT_NO_FATAL_FAILURE(StartRace());

  // The free view over the car, the high camera, placing on, the cone.
  ASSERT_NO_FATAL_FAILURE(OpenFreeView());
  Press('V', 'V');
  ASSERT_EQ(FreeViewMode, 1);
  Frames(3);
  const Button* toggle = nullptr;
  for (int i = 0; i < Buttons.count; ++i)
    if (Buttons.buttons[i].kind == BUTTON_TOGGLE && Buttons.buttons[i].value.Ptr<int32_t>() == &CfgScreenOptions &&
        Buttons.buttons[i].a.Int() == SO_PLACE_OBJECTS)
      toggle = &Buttons.buttons[i];
  ASSERT_NE(toggle, nullptr);
  if (!(CfgScreenOptions & SO_PLACE_OBJECTS)) Click(toggle);
  ASSERT_TRUE(CfgScreenOptions & SO_PLACE_OBJECTS);
  Frames(2);
  ASSERT_TRUE(ClickText("cone"));
  ASSERT_EQ(FreeViewScreenPtr->selectedType, 2);

  // The node under the car; the layout lies around it.
  const Car* car = CurrentSession->localCar;
  ASSERT_NE(car, nullptr);
  int here = 0;
  double best = 1e30;
  for (int n = 0; n < CurrentWorld->drivingPath->nodeCount; ++n) {
    const double dx = (Node(n).centre.x - car->position.x) / 65536.0, dy = (Node(n).centre.y - car->position.y) / 65536.0;
    if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, here = n;
  }
  // Steps of about 4 m along the road: the markers up to 12 m ahead.
  const double spacing = std::hypot((Node(here + 1).centre.x - Node(here).centre.x) / 65536.0,
                                    (Node(here + 1).centre.y - Node(here).centre.y) / 65536.0);
  const int step = std::max(1, static_cast<int>(std::lround(4.0 / std::max(spacing, 0.5))));
  Frame();

  // Ten cones along both road edges, from a step behind the car on (the
  // view of 60 degrees shows about 16 m ahead of it).
  int placed = 0;
  for (int k = -1; k < 4; ++k)
    for (float side : {-3.0f, 3.0f}) {
      if (!PointAt(Beside(here + k * step, side))) continue;
      Hold('O');
      ++placed;
    }
  EXPECT_EQ(placed, 10);
  EXPECT_EQ(CurrentWorld->layoutObjectCount, 10);
  Picture("autocross_cones");
  // The start, two checkpoints and the finish line ahead, each turned along
  // the road: a sprint.
  const struct {
    int offset, vk;
  } markers[] = {{0, 'S'}, {step, '1'}, {2 * step, '2'}, {3 * step, 'F'}};
  for (const auto& m : markers) {
    TurnTo(Node(here + m.offset));
    ASSERT_TRUE(PointAt(Beside(here + m.offset, 0.0f))) << m.offset;
    Hold(m.vk);
  }
  EXPECT_EQ(CurrentWorld->layoutObjectCount, 14);
  EXPECT_EQ(LayoutCheckpoints.checkpointCount, 3) << "a finish and two checkpoints";
  EXPECT_TRUE(LayoutHasStartPosition());
  EXPECT_EQ(RaceLaps, 1);
  Picture("autocross_editor");

  // Saved under a typed name.
  ASSERT_TRUE(ClickText(TXT_3a_savechan));
  for (const char* c = "cross"; *c; ++c) Char(*c);
  Frames(2);
  ASSERT_TRUE(ClickText(TXT_3a_capitlok));
  Frames(2);
  EXPECT_STREQ(Layout.layoutName, "HV1_cross");
  EXPECT_EQ(Layout.loadedState, 1);

  // Leave the free view; the race ends to the lobby.
  Press(VK_ESCAPE, 27);
  ASSERT_EQ(FreeViewScreenPtr, nullptr);
  Press(VK_ESCAPE, 27);
  ASSERT_TRUE(ClickText(TXT_3a_row_endr));
  for (int i = 0; i < 200 && CurrentSession; ++i) Frame();
  ASSERT_EQ(CurrentSession, nullptr);

  // A new race loads it with the file picker.
  ASSERT_NO_FATAL_FAILURE(StartRace());
  ASSERT_NO_FATAL_FAILURE(OpenFreeView());
  Frames(2);
  ASSERT_TRUE(ClickText(TXT_3a_loadlayo));
  Frames(2);
  ASSERT_TRUE(ClickText("HV1_cross"));
  // The load clears the layout first and sends it again block by block.
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(CurrentWorld->layoutObjectCount, 14);
  EXPECT_EQ(LayoutCheckpoints.checkpointCount, 3);
  EXPECT_EQ(RaceLaps, 1);
  Picture("autocross_loaded");
  // Not set as default: leave anyway, then restart at the layout's start.
  Press(VK_ESCAPE, 27);
  ASSERT_TRUE(ClickText(TXT_3a_smallyes));
  ASSERT_EQ(FreeViewScreenPtr, nullptr);
  Press(VK_ESCAPE, 27);
  ASSERT_TRUE(ClickText(TXT_3a_row_rstr));
  for (int i = 0; i < 50 && (!CurrentSession || !CurrentSession->localCar); ++i) Frame();
  ASSERT_NE(CurrentSession, nullptr);
  ASSERT_NE(CurrentSession->localCar, nullptr);
  const Car* driven = CurrentSession->localCar;
  EXPECT_LT(std::hypot((driven->position.x - Layout.startPosition.x) / 65536.0,
                       (driven->position.y - Layout.startPosition.y) / 65536.0),
            3.0)
      << "the car starts at the layout's start";

  for (int f = 0; f < 3000 && CurrentSession && std::strcmp(driven->finishText, "FINISHED") != 0; ++f) DriveFrame();
  ASSERT_NE(CurrentSession, nullptr);
  EXPECT_STREQ(driven->finishText, "FINISHED")
      << "next checkpoint " << driven->nextCheckpoint << ", " << driven->speed << " m/s, "
      << std::hypot((driven->position.x - Layout.startPosition.x) / 65536.0,
                    (driven->position.y - Layout.startPosition.y) / 65536.0)
      << " m from the start";
}
