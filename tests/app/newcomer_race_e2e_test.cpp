// A newcomer's race, played as a person plays it: the program started as
// its main starts it, in a fresh folder of sample data with no settings
// file, and every act a key, a typed character, a mouse move or a mouse
// button sent to the window. The person skips the intro, walks the first
// start (player page, garage, controls and tips), (for the keyboard
// run) picks keyboard steering on the controls page, opens "Single player",
// adds three AI drivers, sets two laps and presses GO; waits for the green
// light, drives two laps of the sample track on the road the whole way,
// sees the results table, watches the in-race replay (fast forward) to its
// end, and leaves through the menu, the credits and the closing screen.
// The person reads the car, the track's path and what is shown to decide
// what to press; pictures of each screen are written under the build
// folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "app/frame_loop.h"
#include "app/startup.h"
#include "base/config.h"
#include "base/language_texts.h"
#include "gfx/engine/display_setup.h"
#include "platform/window.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "screens/main_menu.h"
#include "screens/race_setup.h"
#include "support/person_rig.h"
#include "ui/button_list.h"
#include "ui/message_list.h"
#include "vehicle/car.h"
#include "world/track_path.h"
#include "world/world.h"
#include "in_process_program.h"

namespace {

constexpr int kFrameMs = 20;  // game ms per frame
constexpr int kLaps = 2;
constexpr int kAiDrivers = 3;
constexpr int kGreen = 4;     // the world's light state at the green light

// The frames of so many seconds of game time.
int FramesIn(double seconds) { return static_cast<int>(seconds * 1000.0 / kFrameMs); }

// The mouse buttons of the default pedals.
constexpr int kThrottleButton = 1, kBrakeButton = 2;

// Where the car should go next: a steering angle (radians, positive to the
// left, the car's own convention) and a speed (m/s), from the track's
// driving path ahead of the car.
struct DrivePlan {
  double steer = 0.0;
  double speed = 0.0;
};

// A driver who keeps to the centre line: steers at a point ahead on the
// path (pure pursuit) and keeps a speed that makes the corners ahead.
class PathDriver {
 public:
  DrivePlan Plan(const Car& car, const TrackPath& path) {
    const int n = path.nodeCount;
    const double x = car.position.x / 65536.0, y = car.position.y / 65536.0;
    nearest_ = Nearest(path, x, y);
    const double v = car.speed;

    // The point ahead: lookahead metres along the path from the nearest node.
    const double lookahead = 7.0 + 0.55 * v;
    double tx = 0.0, ty = 0.0;
    {
      double left = lookahead;
      int i = nearest_;
      for (int k = 0; k < n; ++k) {
        const PathNode& a = path.nodes[i];
        const PathNode& b = path.nodes[(i + 1) % n];
        const double ax = a.centre.x / 65536.0, ay = a.centre.y / 65536.0;
        const double bx = b.centre.x / 65536.0, by = b.centre.y / 65536.0;
        const double step = std::hypot(bx - ax, by - ay);
        if (step >= left || k == n - 1) {
          const double t = step > 0.0 ? std::min(1.0, left / step) : 0.0;
          tx = ax + (bx - ax) * t;
          ty = ay + (by - ay) * t;
          break;
        }
        left -= step;
        i = (i + 1) % n;
      }
    }
    // The car's forward axis is its orientation's second column, its right
    // axis the first.
    const float* m = car.orientation.m;
    const double dx = tx - x, dy = ty - y;
    const double ahead = dx * m[1] + dy * m[4], right = dx * m[0] + dy * m[3];
    const double distance = std::hypot(ahead, right);
    const double axles = car.axleOffsets[1] - car.axleOffsets[0];
    const double wheelbase = axles > 0.5 ? axles : 2.5;  // m
    DrivePlan plan;
    plan.steer = distance > 0.1 ? -std::atan(2.0 * wheelbase * (right / distance) / distance) : 0.0;

    // The speed: each node within braking reach allows the speed of its
    // bend, less what braking from here to there can take off.
    constexpr double kLateral = 4.5;   // m/s^2 the person dares in a bend
    constexpr double kBraking = 3.5;   // m/s^2 of gentle braking
    constexpr double kTop = 20.0;      // m/s on the straights
    double wanted = kTop;
    double along = 0.0;
    for (int k = 0, i = nearest_; k < n && along < 80.0; ++k, i = (i + 1) % n) {
      const PathNode& a = path.nodes[i];
      const PathNode& b = path.nodes[(i + 1) % n];
      const double step = std::hypot((b.centre.x - a.centre.x) / 65536.0, (b.centre.y - a.centre.y) / 65536.0);
      const double turn = std::fabs(std::atan2(a.direction[0] * b.direction[1] - a.direction[1] * b.direction[0],
                                               a.direction[0] * b.direction[0] + a.direction[1] * b.direction[1]));
      if (step > 0.01 && turn > 1e-4) {
        const double radius = step / turn;
        const double bend = std::sqrt(kLateral * radius);
        wanted = std::min(wanted, std::sqrt(bend * bend + 2.0 * kBraking * along));
      }
      along += step;
    }
    plan.speed = wanted;
    return plan;
  }

  // How far a point lies across the road from the node's centre (metres,
  // positive to the right), as the node's road edges are measured.
  static double Across(const TrackPath& path, int node, double px, double py) {
    const PathNode& c = path.nodes[node];
    return (px - c.centre.x / 65536.0) * c.direction[1] - (py - c.centre.y / 65536.0) * c.direction[0];
  }

  int nearest() const { return nearest_; }

 private:
  // The node nearest to the point: searched near the last one once known,
  // so that the search never jumps across the infield.
  int Nearest(const TrackPath& path, double x, double y) {
    const int n = path.nodeCount;
    auto d2 = [&](int i) {
      const double dx = path.nodes[i].centre.x / 65536.0 - x, dy = path.nodes[i].centre.y / 65536.0 - y;
      return dx * dx + dy * dy;
    };
    int best = nearest_ >= 0 && nearest_ < n ? nearest_ : 0;
    if (nearest_ < 0 || nearest_ >= n) {
      for (int i = 0; i < n; ++i)
        if (d2(i) < d2(best)) best = i;
      return best;
    }
    for (int k = -8; k <= 24; ++k) {
      const int i = ((nearest_ + k) % n + n) % n;
      if (d2(i) < d2(best)) best = i;
    }
    return best;
  }

  int nearest_ = -1;
};

enum class Steering { kKeyboard, kMouse };

// The program is started by the person (WinMain), not by the fixture, so
// the fixture's own start-up and shutdown stay unused.
class E2eNewcomerRace : public InProcessProgram {
 protected:
  void SetUp() override {
    Prepare("", kFrameMs);
    // A newcomer has no settings file yet.
    std::filesystem::remove(folder->path() + "/cfg.txt");
    // A bound on the whole run, should the person be stuck somewhere.
    setenv("DROVENTA_QUIT_AFTER_FRAMES", std::to_string(FramesIn(20 * 60)).c_str(), 1);
  }
  void TearDown() override {
    unsetenv("DROVENTA_QUIT_AFTER_FRAMES");
    InProcessProgram::TearDown();
  }

  void Picture(const char* what) {
    std::string name = std::string("newcomer_") + (steering == Steering::kKeyboard ? "keys_" : "mouse_") + what;
    rig.Picture(name.c_str());
  }

  // Frames until done() holds; after maxFrames a failure that says what
  // did not come.
  bool Await(const std::function<bool()>& done, int maxFrames, const std::string& what) {
    if (rig.WaitFor(done, maxFrames)) return true;
    ADD_FAILURE() << what;
    return false;
  }
  bool AwaitShown(const char* text, int maxFrames = FramesIn(5)) {
    return Await([text] { return PersonRig::Shown(text) != nullptr; }, maxFrames,
                 std::string("\"") + text + "\" is not shown");
  }

  // Clicks the shown button with the text, waiting a little for it to be
  // shown; then lets two frames pass for the click to be handled.
  bool ClickWhenShown(const char* text) {
    if (!AwaitShown(text)) return false;
    rig.Click(text);
    return rig.Frames(2);
  }

  static bool MainMenuOnTop() { return CurrentMainMenu && !CurrentMainMenu->head.child && !CurrentSession; }

  // The intro shows the sample track; Escape cuts it short. A newcomer is
  // then led through the first start: the player page, the garage, the
  // controls and the tips, each left with "next" (the tips with "GO"),
  // which opens the main menu.
  bool SkipTheIntro() {
    if (!rig.Frames(10)) return false;
    rig.Press(VK_ESCAPE);
    if (!AwaitShown(TXT_3a_exit_btn, FramesIn(30))) return false;
    for (const char* next : {TXT_3a_next_btn, TXT_3a_next_btn, TXT_3a_next_btn}) {
      if (!ClickWhenShown(next)) return false;
      if (CurrentMainMenu) ADD_FAILURE() << "the main menu came before the tips";
    }
    if (!AwaitShown(TXT_3a_fivetips)) return false;
    Picture("first_start_tips");
    rig.NextFrame();
    if (!ClickWhenShown(TXT_3a_capitlgo)) return false;
    if (!Await(MainMenuOnTop, FramesIn(5), "the main menu does not come after the first start")) return false;
    EXPECT_EQ(CfgRunWelcome, 0) << "the first start is offered once";
    rig.Frames(2);
    Picture("main_menu");
    return rig.NextFrame();
  }

  // Options, the controls page, the keyboard steering row clicked once
  // ("[mouse steer]" becomes "[keyboard - no help]"), OK.
  bool ChooseKeyboardSteering() {
    if (!ClickWhenShown(TXT_3a_opselect)) return false;
    if (!PersonRig::Shown(TXT_3e_kbt_mous) && !ClickWhenShown(TXT_3a_sel_cont)) return false;
    if (!ClickWhenShown(TXT_3e_kbt_mous)) return false;
    if (!AwaitShown(TXT_3e_kbt_nohe, FramesIn(2))) return false;
    Picture("controls");
    rig.NextFrame();
    if (!ClickWhenShown(TXT_3a_capitlok)) return false;
    if (!Await(MainMenuOnTop, FramesIn(5), "the options do not close")) return false;
    EXPECT_EQ(CfgControlType, 0) << "mouse and keyboard";
    EXPECT_EQ(CfgSteerKB, 1) << "keyboard steering without help";
    return true;
  }

  // "Single player", the sample track loaded, the player on the grid.
  bool OpenTheRaceSetup() {
    if (!ClickWhenShown(TXT_3a_spselect)) return false;
    const bool ready = Await(
        [] {
          return RaceSetupScreenPtr && CurrentWorld && CurrentWorld->phase == 0 && CurrentRace &&
                 CurrentRace->playerCount >= 1 && PersonRig::Shown(TXT_3a_addaidrv);
        },
        FramesIn(60), "the race setup screen does not get ready with the player on the grid");
    if (!ready) return false;
    EXPECT_STREQ(LoadedTrackName, "HV1");
    return true;
  }

  bool AddThreeAiDriversAndTwoLaps() {
    for (int k = 1; k <= kAiDrivers; ++k) {
      if (!ClickWhenShown(TXT_3a_addaidrv)) return false;
      if (!Await([k] { return CurrentRace && CurrentRace->playerCount == 1 + k; }, FramesIn(2),
                 "AI driver " + std::to_string(k) + " does not join"))
        return false;
    }
    // The laps: the arrow beside the laps text, towards two laps, until the
    // text reads "race 2 laps".
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, TXT_3a_racexlap, kLaps);
    for (int tries = 0; tries < 10 && !PersonRig::Shown(wanted); ++tries) {
      const Button* text = nullptr;
      for (int i = 0; i < Buttons.count; ++i)
        if (RaceSetupScreenPtr && Buttons.buttons[i].text.Ptr<const char>() == RaceSetupScreenPtr->lapsText &&
            Buttons.buttons[i].kind == BUTTON_CENTRED_TEXT)
          text = &Buttons.buttons[i];
      if (!text) {
        ADD_FAILURE() << "no laps setting is shown";
        return false;
      }
      // The arrows sit on either side of the text: a click just beside it.
      Button arrow = *text;
      arrow.x0 = RaceLaps > kLaps ? text->x0 - 0.04f : text->x1 + 0.01f;
      arrow.x1 = arrow.x0 + 0.03f;
      rig.Click(arrow);
      rig.Frames(3);
    }
    EXPECT_EQ(RaceLaps, kLaps);
    EXPECT_EQ(CurrentRace->playerCount, 1 + kAiDrivers);
    Picture("lobby");
    return rig.NextFrame();
  }

  bool PressGo() {
    if (!ClickWhenShown(TXT_3a_capitlgo)) return false;
    if (!Await([] { return CurrentSession && CurrentSession->localCar && GameState == GAME_RACE; }, FramesIn(30),
               "GO does not start the race"))
      return false;
    race = CurrentRace;
    EXPECT_EQ(race->laps, kLaps);
    return true;
  }

  // Nothing pressed until the green light; the car stays on its place.
  bool WaitForTheGreenLight() {
    const Car* car = CurrentSession->localCar;
    const double x0 = car->position.x / 65536.0, y0 = car->position.y / 65536.0;
    double moved = 0.0;
    int frames = 0;
    bool green = rig.WaitFor(
        [&] {
          if (!CurrentSession || !CurrentWorld) return true;
          const Car* c = CurrentSession->localCar;
          moved = std::max(moved, std::hypot(c->position.x / 65536.0 - x0, c->position.y / 65536.0 - y0));
          if (++frames == FramesIn(2)) Picture("grid");
          return CurrentWorld->lightState == kGreen;
        },
        FramesIn(30));
    if (!green || !CurrentSession) {
      ADD_FAILURE() << "no green light";
      return false;
    }
    EXPECT_LT(moved, 0.1) << "the car rolls off its place before the green light (m)";
    EXPECT_EQ(CurrentSession->localCar->gear, 2) << "the car waits in first gear";
    return true;
  }

  // The person's hands for one frame: the pedals on the mouse buttons, the
  // steering on the arrow keys or across the window.
  void Steer(const Car& car, double wanted) {
    const double lock = car.SteerAngleFromControl(0) > 0.01f ? car.SteerAngleFromControl(0) : 0.6;
    if (steering == Steering::kKeyboard) {
      // Taps: towards the wanted angle; let go to come back towards the
      // centre when that is the way.
      const double now = car.steerAngle;
      const double error = wanted - now;
      bool left = false, right = false;
      if (error > 0.01) left = !(now < 0.0 && wanted <= 0.0);
      else if (error < -0.01) right = !(now > 0.0 && wanted >= 0.0);
      SetHeld(VK_LEFT, left, leftHeld);
      SetHeld(VK_RIGHT, right, rightHeld);
      return;
    }
    // The mouse across the window: the steering is c x^3 + (1 - c) x of the
    // cursor's place x (-1 left edge .. 1 right edge), to the right.
    double o = -wanted / lock;
    o = std::clamp(o, -1.0, 1.0);
    const double c = CfgMouseNonLinear;
    double x = o;
    for (int i = 0; i < 20; ++i) {
      const double f = c * x * x * x + (1.0 - c) * x - o, d = 3.0 * c * x * x + (1.0 - c);
      if (d > 1e-6) x -= f / d;
    }
    x = std::clamp(x, -1.0, 1.0);
    const int px = static_cast<int>(std::lround((x + 1.0) * 0.5 * ScreenWidth));
    rig.MoveMouse(std::clamp(px, 0, ScreenWidth - 1), ScreenHeight / 2);
  }

  void Pedals(bool throttle, bool brake) {
    if (throttle != throttleHeld) rig.MouseButton(kThrottleButton, throttle);
    if (brake != brakeHeld) rig.MouseButton(kBrakeButton, brake);
    throttleHeld = throttle;
    brakeHeld = brake;
  }

  void SetHeld(int vk, bool want, bool& held, const char* text = nullptr) {
    if (want != held) rig.Hold(vk, want, text);
    held = want;
  }

  void LetGo() {
    Pedals(false, false);
    SetHeld(VK_LEFT, false, leftHeld);
    SetHeld(VK_RIGHT, false, rightHeld);
    SetHeld('D', false, shiftHeld);
  }

  // What the person sees of the other cars: how near the nearest is, and
  // the speed to keep behind one on the road ahead, so as not to run into
  // it in a bend.
  struct Traffic {
    double nearest = 1e9;     // m
    double followSpeed = 1e9; // m/s
    bool touching = false;    // another car's body meets this one's (their boxes, with a margin)
  };
  Traffic LookAtTraffic(const Car& car) const {
    Traffic traffic;
    const float* m = car.orientation.m;
    const double x = car.position.x / 65536.0, y = car.position.y / 65536.0;
    for (int i = 0; race && i < race->playerCount; ++i) {
      const Car* other = race->slots[i].car;
      if (!other || other == &car) continue;
      const double dx = other->position.x / 65536.0 - x, dy = other->position.y / 65536.0 - y;
      traffic.nearest = std::min(traffic.nearest, std::hypot(dx, dy));
      const double ahead = dx * m[1] + dy * m[4], right = dx * m[0] + dy * m[3];
      if (std::fabs(ahead) < 4.8 && std::fabs(right) < 2.2) traffic.touching = true;
      if (ahead > 0.0 && ahead < 6.0 + 1.2 * car.speed && std::fabs(right) < 2.8)
        traffic.followSpeed = std::min(traffic.followSpeed, other->speed - (ahead < 8.0 ? 2.0 : 0.5));
    }
    return traffic;
  }

  // One frame of driving towards the plan at speed `cap` at most; checks
  // that every wheel touching the ground is on the road. A car knocked by
  // another (touching it within the last three seconds) may leave the road
  // while the person brings it back: those frames are counted apart.
  void DriveFrame(double cap) {
    const Car& car = *CurrentSession->localCar;
    const TrackPath& path = *CurrentWorld->drivingPath;
    DrivePlan plan = driver.Plan(car, path);
    const Traffic traffic = LookAtTraffic(car);
    ++drivenFrames;
    if (traffic.touching) lastTouchFrame = drivenFrames;
    const bool knocked = lastTouchFrame >= 0 && drivenFrames - lastTouchFrame < FramesIn(3);
    const double target = std::min({plan.speed, cap, traffic.followSpeed});
    Steer(car, plan.steer);
    const double v = car.speed;
    Pedals(v < target, v > target + 1.5);

    const PathNode& node = path.nodes[driver.nearest()];
    const double cx = car.position.x / 65536.0, cy = car.position.y / 65536.0;
    for (int i = 0; i < car.wheelCount; ++i) {
      const Wheel& w = car.wheels[i];
      if (!w.inContact) continue;
      const double across = PathDriver::Across(path, driver.nearest(), cx + w.contactCentre.x, cy + w.contactCentre.y);
      if (across < node.roadLow || across > node.roadHigh) {
        if (knocked) {
          ++knockedOffFrames;
          break;
        }
        if (offRoadFrames++ == 0)
          ADD_FAILURE() << "a wheel leaves the road " << across << " m across at node " << driver.nearest()
                        << ", lap " << car.lapsDone << ", " << v << " m/s, steering " << car.steerAngle
                        << " rad for " << plan.steer << ", the nearest other car " << traffic.nearest << " m away";
        break;
      }
    }
  }

  // Two laps from the green light, with a person's reaction time before
  // the first press: meanwhile the released car keeps its heading and its
  // steering comes straight, wherever the cursor rests.
  bool DriveTwoLaps() {
    const Car* car = CurrentSession->localCar;
    // The heading on the ground (the car's forward axis is its
    // orientation's second column; on the slope it also points up or down).
    auto heading = [car] { return std::atan2(car->orientation.m[4], car->orientation.m[1]); };
    const double startHeading = heading();
    if (!rig.Frames(FramesIn(0.4)) || !CurrentSession) return false;
    EXPECT_LT(std::fabs(car->steerAngle), 0.02f) << "the steering is straight after the green light (rad), the "
                                                    "cursor at x " << rig.mouseX << " of " << ScreenWidth;
    EXPECT_LT(std::fabs(std::remainder(heading() - startHeading, 2.0 * M_PI)), 0.01)
        << "the car has not turned before the first press (rad)";

    int stoppedFrames = 0, neutralFrames = 0, shiftFrames = 0;
    bool shifted = false;
    const int limit = FramesIn(kLaps * 120);
    for (int f = 0; f < limit; ++f) {
      if (!CurrentSession || CurrentSession->localCar != car) {
        ADD_FAILURE() << "the race ended under the driver";
        return false;
      }
      if (car->lapsDone >= kLaps) break;
      if (f == FramesIn(20)) Picture("race");
      DriveFrame(1e9);
      // A car that will not move in neutral: the shift-up key, held a few
      // frames as a finger holds it, as a person who reads N on the
      // dashboard would press it.
      neutralFrames = car->gear == 1 && throttleHeld ? neutralFrames + 1 : 0;
      if (neutralFrames > FramesIn(1)) {
        if (!shifted) ADD_FAILURE() << "the automatic gearbox leaves the car in neutral under full throttle";
        shifted = true;
        shiftFrames = 5;
        neutralFrames = 0;
      }
      SetHeld('D', shiftFrames > 0, shiftHeld, "d");
      if (shiftFrames > 0) --shiftFrames;
      stoppedFrames = car->speed < 0.5f ? stoppedFrames + 1 : 0;
      if (stoppedFrames > FramesIn(15)) {
        ADD_FAILURE() << "the car has stood still for 15 s at node " << driver.nearest() << ", gear " << car->gear;
        return false;
      }
      if (!rig.NextFrame()) return false;
    }
    EXPECT_GE(car->lapsDone, kLaps) << "two laps within four minutes";
    EXPECT_EQ(offRoadFrames, 0) << "frames with a wheel off the road";
    EXPECT_LT(knockedOffFrames, FramesIn(10)) << "frames off the road after another car knocked this one";
    if (knockedOffFrames > 0) std::printf("knocked off the road by another car for %d frames\n", knockedOffFrames);
    return car->lapsDone >= kLaps;
  }

  // After the flag: on round slowly until every AI driver is in (or a
  // minute and a half has gone), then stop. The results table lists the player with a
  // lap time.
  bool SeeTheResults() {
    const Car* car = CurrentSession->localCar;
    for (int f = 0; f < FramesIn(90) && race->resultCount < 1 + kAiDrivers; ++f) {
      DriveFrame(8.0);
      if (!rig.NextFrame() || !CurrentSession) return false;
    }
    EXPECT_EQ(race->resultCount, 1 + kAiDrivers) << "every driver is classified";
    for (int f = 0; f < FramesIn(10) && car->speed > 0.3f; ++f) {
      Steer(*car, driver.Plan(*car, *CurrentWorld->drivingPath).steer);
      Pedals(false, true);
      if (!rig.NextFrame() || !CurrentSession) return false;
    }
    LetGo();
    rig.Frames(5);

    const int local = race->FindLocalPlayerIndex();
    if (local < 0) {
      ADD_FAILURE() << "the player has left the grid";
      return false;
    }
    const char* name = race->slots[local].info.name;
    const RaceResult* mine = nullptr;
    for (int i = 0; i < race->resultCount; ++i)
      if (std::strncmp(race->results[i].playerName, name, 24) == 0) mine = &race->results[i];
    if (!mine) {
      ADD_FAILURE() << "the player is not classified";
      return false;
    }
    EXPECT_GT(mine->bestLap, 0) << "a lap time";
    EXPECT_GT(mine->totalTime, mine->bestLap);
    // The table shows the player's row with that lap time.
    bool nameShown = false, lapShown = false;
    for (int i = 0; i < Buttons.count; ++i) {
      const Button& b = Buttons.buttons[i];
      if (b.kind == BUTTON_LABEL && b.text.Ptr<const char>() == mine->playerName) nameShown = true;
      if (b.kind == BUTTON_TIME_LABEL && b.value.Int() == mine->bestLap) lapShown = true;
    }
    EXPECT_TRUE(PersonRig::Shown(TXT_3a_capsdrvr)) << "the results table is shown";
    EXPECT_TRUE(nameShown) << "the player's row";
    EXPECT_TRUE(lapShown) << "the player's lap time";
    Picture("results");
    return rig.NextFrame();
  }

  // Escape, "Replay": the race plays again from the start to its end (the
  // replay starts over), without a check failure on the way.
  bool WatchTheReplay() {
    const int32_t liveEnd = race->raceClock;
    rig.Press(VK_ESCAPE);
    if (!ClickWhenShown(TXT_3a_row_rply)) return false;
    if (!Await([] { return CurrentSession && CurrentSession->replayPlaying && GameState == GAME_REPLAY; }, FramesIn(5),
               "the replay does not start"))
      return false;
    // Watched at four times the speed: F3 twice, as the controls page says.
    for (int k = 0; k < 2; ++k) {
      rig.Press(VK_F1 + 2);
      rig.Frames(2);
    }
    EXPECT_EQ(TimeScale, 4.0f) << "the replay runs four times as fast";
    int32_t last = race->raceClock, furthest = last;
    bool halted = false, restarted = false;
    int haltedFrames = 0;
    const int limit = FramesIn(liveEnd / 400.0 + 30.0);
    // A halted replay stays halted: the person looks a few seconds, then gives up.
    for (int f = 0; f < limit && !restarted && haltedFrames < FramesIn(3); ++f) {
      if (!rig.NextFrame() || !CurrentSession) {
        ADD_FAILURE() << "the replay ends the session";
        return false;
      }
      if (CurrentSession->replayHalted && !halted) {
        halted = true;
        ADD_FAILURE() << "replay OOS error at race clock " << race->raceClock << " (the live race ran to " << liveEnd
                      << ")";
        Picture("replay_oos");
      }
      if (halted) ++haltedFrames;
      if (f == FramesIn(5)) Picture("replay");
      for (int i = 0; i < Messages.count; ++i)
        if (std::strcmp(Messages.visible[i].text, TXT_3a_rplrstrt) == 0) restarted = true;
      if (race->raceClock < last) restarted = true;
      last = race->raceClock;
      furthest = std::max(furthest, last);
    }
    EXPECT_TRUE(restarted) << "the replay reaches its end";
    EXPECT_GE(furthest, liveEnd - 100) << "the replay plays the whole race (race clock, 10 ms steps)";
    return true;
  }

  // Escape, "End race": back to the race setup screen; "back": the main
  // menu; "exit", "yes": the credits; a key: the closing screen; a key:
  // the program ends.
  bool LeaveTheProgram() {
    rig.Press(VK_ESCAPE);
    if (!ClickWhenShown(TXT_3a_row_endr)) return false;
    if (!Await([] { return !CurrentSession && PersonRig::Shown(TXT_3a_backbutt); }, FramesIn(10),
               "ending the race does not lead back to the race setup screen"))
      return false;
    if (!ClickWhenShown(TXT_3a_backbutt)) return false;
    if (!Await(MainMenuOnTop, FramesIn(5), "the race setup screen does not close")) return false;
    if (!ClickWhenShown(TXT_3a_exit_btn)) return false;
    if (!ClickWhenShown(TXT_3a_smallyes)) return false;
    if (!AwaitShown(TXT_3a_crdevtem)) return false;
    Picture("credits");
    rig.Frames(2);
    rig.Press(VK_SPACE, " ");
    if (!AwaitShown(TXT_3a_closinfo)) return false;
    Picture("closing");
    rig.Frames(2);
    rig.Press(VK_SPACE, " ");
    rig.Frames(10);
    EXPECT_TRUE(rig.Ended()) << "a key on the closing screen ends the program";
    return true;
  }

  void PlayTheWholeRace() {
    int status = rig.Run("", [this](PersonRig&) {
      if (!SkipTheIntro()) return;
      if (steering == Steering::kKeyboard && !ChooseKeyboardSteering()) return;
      if (!OpenTheRaceSetup() || !AddThreeAiDriversAndTwoLaps() || !PressGo()) return;
      if (!WaitForTheGreenLight()) return;
      const bool finished = DriveTwoLaps();
      if (!CurrentSession) return;
      if (finished) SeeTheResults();
      LetGo();
      if (!CurrentSession) return;
      WatchTheReplay();
      if (!CurrentSession) return;
      LeaveTheProgram();
    });
    EXPECT_FALSE(rig.leftRunning) << "the person could not leave the program its own way";
    EXPECT_EQ(status, 0) << "the program's exit status";
  }

  PersonRig rig;
  Steering steering = Steering::kKeyboard;
  PathDriver driver;
  Race* race = nullptr;
  bool throttleHeld = false, brakeHeld = false, leftHeld = false, rightHeld = false, shiftHeld = false;
  int offRoadFrames = 0, knockedOffFrames = 0;
  int drivenFrames = 0, lastTouchFrame = -1;
};

TEST_F(E2eNewcomerRace, TwoLapsWithKeyboardSteeringChosenOnTheControlsPage) {
  steering = Steering::kKeyboard;
  PlayTheWholeRace();
}

TEST_F(E2eNewcomerRace, TwoLapsWithTheDefaultMouseSteering) {
  steering = Steering::kMouse;
  PlayTheWholeRace();
}

}  // namespace
