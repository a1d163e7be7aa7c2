/*
 * Plays a race session on the program's own global state, frame by frame, with rendering switched
 * off. The constructor gives settings, bindings, clocks and seeds fixed values; a test then makes
 * a race, loads a world, starts a session and calls Frame or RunUntil. Each frame moves the clock,
 * lets the script write the bindings and keys, and then updates the session, which thus sees that
 * frame's input. Race, session and world are reached through globals, so keep one rig alive at a
 * time. The destructor ends the session first, then deletes the race and the world.
 */
#include "support/session_rig.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/config.h"
#include "base/crc32.h"
#include "input/control_bindings.h"
#include "base/game_clock.h"
#include "base/sim_random.h"
#include "base/language.h"
#include "ui/key_state.h"
#include "ui/message_list.h"
#include "gfx/display_mode_stack.h"
#include "net/frame_bundle.h"
#include "vehicle/car_class_presets.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race_settings.h"
#include "race/session_update.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "vehicle/grip_table.h"
#include "vehicle/tyre_curves.h"
#include "world/layout_checkpoints.h"
#include "world/wind.h"
#include "world/world.h"

SessionRig::SessionRig() {
  std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
  // A non-zero status from the data tool stops the whole test program, not just the present test.
  if (std::system(command.c_str()) != 0) std::abort();
  BindLanguageSlots();
  BuildCrcTable();  // the race's check values as the program computes them
  InitCarClasses();
  InitGripTable();
  BuildTyreCurves();
  ClearMessages();
  CfgControlType = 1;
  CfgSteerNonLinear = 0.0f;
  CfgSteerSmooth = 0.0f;
  CfgSpeedSteerReductionWM = 0.0f;
  CfgDualAxis = 0;
  CfgSPRAutoSave = 1;
  CfgMaxTexRes = 4096;  // textures at their own size; a test may lower it
  Bindings.steer = Bindings.throttle = Bindings.brake = Bindings.clutch = Bindings.handbrake = 0.0f;
  // Clocks and seeds start from the same values in every rig, so nothing in them carries over from
  // an earlier test.
  GameClockMs = 0;
  FrameMs = ElapsedMs = 0;
  TimeScale = 1.0f;
  NoRender = 1;
  RandomSeed = 1;
  SimRandomSeed = 1;
  WindSeed = 0;
  WindLevel = 1;
  GameState = GAME_IDLE;
  RacePhase = RP_NONE;
  GamePaused = 0;
  LeaveGameRequest = 0;
  LayoutCheckpoints.autocrossStart = 0;
  LayoutCheckpoints.checkpointCount = 0;
  ClearDisplayModeStack();
  ResetFrameBundles();
}

SessionRig::~SessionRig() {
  if (CurrentSession) {
    // The session gets one last update with running at 0 while the race and the world still exist,
    // because both are deleted below.
    CurrentSession->running = 0;
    UpdateGameSession(CurrentSession);
  }
  if (CurrentRace) {
    CurrentRace->FreePlayerSlots();
    delete CurrentRace;
    CurrentRace = nullptr;
  }
  delete world;
  CurrentWorld = nullptr;
  GameState = GAME_IDLE;
  RacePhase = RP_NONE;
  NoRender = 0;
}

// Makes the race current and adds one local player with the chosen model's car. The race is
// returned even when no slot could be had, and then no car is chosen.
Race* SessionRig::MakeRace(int laps, int hotLap, int model) {
  // A race made before this one (its session ended) goes first.
  if (CurrentRace) {
    CurrentRace->FreePlayerSlots();
    delete CurrentRace;
  }
  Race* race = new Race();
  CurrentRace = race;
  race->laps = static_cast<uint8_t>(laps);
  race->wind = static_cast<uint8_t>(WindLevel);  // as the race setup screen starts a race
  race->hotLapMode = static_cast<uint8_t>(hotLap);
  RaceLaps = laps;
  RacePhase = RP_RACE;
  PlayerInfo info{};
  std::strcpy(info.name, "Driver");
  // The plate shares the array with the name, starting PLAYER_NAME_FIELD bytes in, and is copied
  // by length.
  std::memcpy(info.name + PLAYER_NAME_FIELD, "DRV 001 ", PLAYER_PLATE_FIELD);
  info.kind = PK_LOCAL;
  info.flags = PIF_AUTO_SHIFT | PIF_AUTO_CLUTCH;
  info.id = 1;
  PlayerSlot* slot = race->AddPlayer(info);
  if (!slot) return race;
  // The car choice: the model's code and its first built-in setup and colours.
  const char* path = CarDefinitionNames[model];
  const char* name = std::strrchr(path, '\\') + 1;
  // memcpy brings no terminator, so the zeroing is what leaves clean bytes behind a short code.
  // The code is the part between the last backslash and the next dot: dir\ABC.ext gives ABC.
  std::memset(slot->carChoice.carCode, 0, sizeof slot->carChoice.carCode);
  std::memcpy(slot->carChoice.carCode, name, std::strcspn(name, "."));
  // This car is loaded only to look up its setups and colours and goes at the end of the function.
  // If the load fails or a list is empty, the slot keeps the values it already had.
  Car probe;
  if (probe.Load(path, slot->carChoice.carCode, 0, -1, 0, nullptr, 0, nullptr, "", 1, 0, "")) {
    if (probe.setups && probe.setupCount > 0) slot->carChoice.setup = probe.setups[0].setup;
    if (probe.colourSets && probe.colourCount > 0) slot->carChoice.colours = probe.colourSets[0];
  }
  return race;
}

int SessionRig::AddAiPlayer(int model) {
  Race* race = CurrentRace;
  PlayerInfo info{};
  std::strcpy(info.name, "Robot");
  info.kind = PK_AI_LOCAL;
  info.flags = PIF_AI_FLAGS;
  info.id = 2;
  PlayerSlot* slot = race->AddPlayer(info);
  if (!slot) return -1;
  // The robot gets the same car as slot 0, so MakeRace must have run and added the local player
  // first.
  slot->carChoice = race->slots[0].carChoice;
  (void)model;
  // The distance between the pointers is the slot's index; -1 above means that no slot was given.
  return static_cast<int>(slot - race->slots);
}

bool SessionRig::LoadWorld(int rebuild, const char* track) {
  if (world) {  // a world of an earlier load in the same test
    // The global is cleared before the delete, so that it does not point to a freed world.
    if (CurrentWorld == world) CurrentWorld = nullptr;
    delete world;
  }
  world = new World();
  // The first two characters as a string of their own: AB1 gives AB. The second is read only when
  // the first is not the terminator, which keeps a short name from being read past its end.
  const char code[3] = {track[0], track[0] ? track[1] : '\0', 0};
  // After a failure the object stays in world, and the next load or the destructor frees it.
  if (!world->Open(track, nullptr, code, rebuild, 0, 1, 0, 0)) return false;
  // Loading goes on in steps until one returns 1. The limit turns a load that never finishes into
  // a false result instead of a hang.
  for (int n = 0; n < 100000; ++n) {
    if (world->LoadStep() == 1) return true;
    if (world->loadFailed) return false;
  }
  return false;
}

GameSession* SessionRig::Start(Screen* owner) {
  // Bundles left by an earlier session of this rig must not reach the new one.
  ResetFrameBundles();
  return StartGameSession(owner, SM_LIVE, 0);
}

void SessionRig::Frame() {
  // The times are set before the script runs, so the script and the session work with the same
  // frame. Without a session the clock and the script still go on.
  ElapsedMs = frameMs;
  FrameMs = frameMs;
  GameClockMs += frameMs;
  if (script) script();
  if (CurrentSession) UpdateGameSession(CurrentSession);
}

bool SessionRig::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Frame();
  }
  // The last frame may have met the condition, so done() is asked up to maxFrames + 1 times.
  return done();
}

Car* SessionRig::LocalCar() const { return CurrentSession ? CurrentSession->localCar : nullptr; }

int32_t SessionRig::RaceClock() const { return CurrentRace ? CurrentRace->raceClock : 0; }

void SessionRig::HoldStill() {
  // This replaces a script set earlier, such as the one from DriveAlongPath, and writes the zeros
  // anew in every frame.
  script = [] {
    Bindings.steer = 0.0f;
    Bindings.throttle = 0.0f;
    Bindings.brake = 0.0f;
  };
}

bool MessageShown(const char* text) {
  // Part of a message is enough for a match.
  for (int i = 0; i < Messages.count; ++i)
    if (std::strstr(Messages.visible[i].text, text)) return true;
  return false;
}

// Returns radians from the car's forward axis: 0 is straight ahead, positive is to the right, and
// values near pi either way lie behind. The path needs at least one node, since the index is taken
// modulo nodeCount; DriveAlongPath checks this before its call.
double AngleToPathAhead(const Car& car, const TrackPath& path) {
  // The nearest node, then a point ahead by the speed.
  const double x = car.position.x / 65536.0, y = car.position.y / 65536.0;
  int nearest = 0;
  double best = 1e30;
  for (int i = 0; i < path.nodeCount; ++i) {
    const double dx = path.nodes[i].centre.x / 65536.0 - x, dy = path.nodes[i].centre.y / 65536.0 - y;
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = i;
    }
  }
  // The lead grows with speed so that a faster car steers for a point further on: at speed 20 it
  // is 4 + 10 = 14 nodes. The modulo closes the lap, so from node 95 of 100 the target is node 9.
  const int ahead = 4 + static_cast<int>(car.speed * 0.5f);
  const PathNode& target = path.nodes[(nearest + ahead) % path.nodeCount];
  const double tx = target.centre.x / 65536.0 - x, ty = target.centre.y / 65536.0 - y;
  // The car's forward axis is its orientation's second column; its side
  // axis (to the right) the first.
  const float* m = car.orientation.m;
  return std::atan2(tx * m[0] + ty * m[3], tx * m[1] + ty * m[4]);
}

void SessionRig::DriveAlongPath() {
  script = [this] {
    Car* car = LocalCar();
    World* w = CurrentWorld;
    // All three go to neutral first, so the early returns below leave no input from the frame
    // before.
    Bindings.steer = 0.0f;
    Bindings.throttle = 0.0f;
    Bindings.brake = 0.0f;
    if (!car || !w || !w->drivingPath || w->drivingPath->nodeCount <= 0) return;
    const int upKey = Bindings.key[CONTROL_SHIFT_UP];
    // The key is let go at the start of each frame and pressed again on every other frame while
    // the gear is 1, so each press is a fresh one.
    if (upKey >= 0 && upKey < KEY_STATE_SIZE) KeyState[upKey] = 0;
    // In any light state but 4 the car is held on full brake.
    if (w->lightState != 4) {
      Bindings.brake = 1.0f;
      return;
    }
    // Out of neutral into first gear; the car shifts on by itself.
    if (car->gear == 1 && upKey >= 0 && upKey < KEY_STATE_SIZE && (frames++ & 1) == 0) KeyState[upKey] = 1;
    const double angle = AngleToPathAhead(*car, *w->drivingPath);
    // An angle of 0.2 rad gives half steering; from 0.4 rad on, the limit below holds it at full.
    float steer = static_cast<float>(angle * 2.5);
    Bindings.steer = steer < -1.0f ? -1.0f : (steer > 1.0f ? 1.0f : steer);
    const float error = targetSpeed - car->speed;
    // The ramp meets full throttle without a jump: at an error of 2 it gives 0.3 + 0.7 = 1. From 0
    // down to -2 the car coasts, and beyond that it brakes at half.
    if (error > 0.0f) Bindings.throttle = error > 2.0f ? 1.0f : 0.3f + 0.35f * error;
    else if (error < -2.0f) Bindings.brake = 0.5f;
  };
}
