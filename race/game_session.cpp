/*
 * Creates the session around CurrentRace and starts or restarts the race in it. StartGameSession
 * makes the session's physics set current, publishes CurrentSession, creates the cars and then
 * hands over to StartRace, which can also be called again on the same session. StartRace resets
 * the race, settles seed and wind, places the cars, picks the viewed car and rebuilds the physics
 * bodies. The cars must exist before StartRace, since it places and views only slots that have
 * one. Work for a race already in progress follows StartRace, because the start would reset it.
 */
#include "race/game_session.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/program_mode.h"
#include "base/config.h"
#include "base/game_clock.h"
#include "base/sim_random.h"
#include "base/language.h"
#include "ui/message_list.h"
#include "sound/music_stream.h"
#include "base/string_helpers.h"
#include "gfx/display_mode_push.h"
#include "gfx/display_mode_stack.h"
#include "gfx/puffs.h"
#include "gfx/scene_choices.h"
#include "gfx/tyre_marks.h"
#include "race/game_packets.h"
#include "race/frame_stream.h"
#include "race/network_calls.h"
#include "platform/fpu.h"
#include "race/game_state.h"
#include "race/layout_start.h"
#include "race/mpr_recording.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "race/race_texts.h"
#include "race/session_crowds.h"
#include "gfx/scene/view_mode_apply.h"
#include "race/spr_replay.h"
#include "vehicle/car.h"
#include "world/ai_driver.h"
#include "world/layout_checkpoints.h"
#include "world/light_map_texture.h"
#include "world/tree_sway.h"
#include "world/wind.h"
#include "world/world.h"

GameSession* CurrentSession = nullptr;

GameSession::~GameSession() {
  // Another set may have become current by now; only this session's own is withdrawn.
  if (CurrentActiveSet == &physics) ActiveSet::ClearCurrent();
  physics.Clear();
}

namespace {

// DisplayModeDepth is the index of the top entry, not the number of entries.
int TopDisplayMode() { return DisplayModeStack[DisplayModeDepth]; }

void ShowWarning(const char* text) {
  const Colour lightRed = {250, 140, 120, 0};
  AddMessage(text, &lightRed, -1);
}

// "The %s is starting" / "has ended" with the session's kind.
void ShowSessionMessage(const char* format) {
  char text[96];
  std::snprintf(text, sizeof text, format, GetSessionTypeName());
  AddSystemMessage(text);
}

// Lap state of a car that joined a running race: no laps, and the next
// checkpoint past the last, so that timing begins at the next finish line.
void MarkJoinedDuringRace(Car* car, int32_t raceClock) {
  car->stepCounter = raceClock;
  car->lapsDone = 0;
  // With 3 checkpoints this gives 4; without a world it gives 1.
  car->nextCheckpoint = (CurrentWorld ? CurrentWorld->checkpointCount : 0) + 1;
}

}  // namespace

int RepairCarModel(PlayerSlot* slot) {
  Car* car = slot ? slot->car : nullptr;
  if (!car || !car->missingTexture) return 0;
  // The flag is global, so it is raised only around this one build and lowered again straight
  // after.
  CarModelRebuild = 1;
  car->BuildModel();
  CarModelRebuild = 0;
  car->missingTexture = 0;
  if (IsNetworkDebugShown()) {
    char name[PLAYER_NAME_SIZE + 1] = {};
    CopyBounded(name, slot->info.name, 24);
    char text[96];
    std::snprintf(text, sizeof text, "%s %s", TXT_3a_texrepar, name);
    AddSystemMessage(text);
  }
  return 1;
}

GameSession* StartGameSession(Screen* owner, int mode, int inProgress) {
  Race* race = CurrentRace;
  // Tested before anything is changed, so a failed call leaves the current state alone.
  if (!race) return nullptr;
  FpuReset();
  GameSession* session = new GameSession();
  session->physics.MakeCurrent();
  session->firstFrame = 1;
  session->owner = owner;
  session->running = 1;
  session->stepsSinceStart = 0;
  session->cameraIndex = -1;
  std::memset(FrameTimes, 0, sizeof FrameTimes);
  CurrentSession = session;

  FreeLightMapTexture();
  if (CurrentWorld) CurrentWorld->ApplyLightScheme(0);
  PushDisplayModeUnderOverlay(2);
  ViewMode = 2;
  if (ProgramMode != MODE_NORMAL) CfgShowNames = 1;
  if (mode == SM_INTRO) {
    session->introMode = 1;
  } else {
    StopMusic();
    if (mode == SM_REPLAY) session->replayScreenMode = 1;
  }
  if (TopDisplayMode() == 1) ShowSessionMessage(TXT_3a_thexisst);

  race->carsLoaded = 1;
  // Cleared once per session. A qualifying StartRace sets it at its end, so a later restart in the
  // same session still finds it set.
  GridFromQualifying = 0;
  CarModelRebuild = 1;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    PlayerSlot& slot = race->slots[i];
    // Slots with flag 0x100 get no car here; the loops below and in StartRace skip slots without
    // one.
    if (!(slot.info.flags & 0x100)) CreatePlayerCar(session, &slot);
  }
  CarModelRebuild = 0;

  int32_t startClock = 0;
  if (inProgress) {
    if (MprPlayback) {
      startClock = race->raceClock;
      // Moves the clock's origin back by the time already raced, at 10 ms a step: with GameClockMs
      // 60000 and raceClock 500 the origin is 55000, which is 500 steps ago.
      StepClockOrigin = GameClockMs - race->raceClock * 10;
    } else {
      startClock = StepTarget - StepDelay;
    }
  }
  // Whether this is a replay comes from GameState, not from mode, so GameState must be set before
  // the session is started.
  StartRace(session, GameState == GAME_REPLAY, inProgress, startClock);
  if (CfgOutSimMode != 0 && mode != SM_INTRO && !MprPlayback) ConnectOutSim();

  if (inProgress) {
    // Has to come after StartRace, which resets the start lights and puts the cars at their start.
    if (CurrentWorld) CurrentWorld->SetStartLightsGreen();
    for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
      if (race->slots[i].car) MarkJoinedDuringRace(race->slots[i].car, race->raceClock);
    race->raceOrderCount = 0;
    if (InMultiplayer && !ServerSide && !MprPlayback) {
      // The guest asks the host for the wind (an individual packet).
      const uint8_t request[4] = {PKT_WIND_REQUEST, 0, 0, 0};
      SendToConnection(0, request, sizeof request);
    }
  }

  Dial* dials[3] = {&session->speedDial, &session->revDial, &session->turboDial};
  // The arrays pair up by index: speed gets range 180 with step 5, revs 10 with step 1, turbo 15
  // with step 1.
  const int32_t ranges[3] = {180, 10, 15}, steps[3] = {5, 1, 1};
  for (int d = 0; d < 3; ++d) {
    *dials[d] = Dial{};
    dials[d]->range = ranges[d];
    dials[d]->step = steps[d];
    dials[d]->redFrom = -1;
    dials[d]->radiusX = dials[d]->radiusY = 0.1f;
  }
  // Set after the loop, whose Dial{} would wipe the label.
  session->revDial.label = session->gearText;
  session->steerIndicator[0] = session->steerIndicator[1] = 0.0f;
  session->steerIndicator[2] = 3.14159265f / 4.0f;
  HudVisible = 1;

  CopyBounded(session->carLabel, TXT_3a_car_caps, sizeof session->carLabel);
  const char* driver = TXT_3a_capsdrvr;
  // The second letter of the driver heading shows whether the language writes its headings in
  // capitals: "Driver" keeps "Car", "DRIVER" turns it into "CAR". Testing the first letter avoids
  // reading past an empty text, and the unsigned char casts keep accented letters from reaching
  // the ctype calls as negative values.
  if (!(driver[0] && std::islower(static_cast<unsigned char>(driver[1]))))
    for (char* c = session->carLabel; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  // The cars are lit from the track's light map from the first frame.
  CreateLightMapTexture();
  StartSessionHeadTracking();
  return session;
}

void StartRace(GameSession* session, int replay, int inProgress, int32_t startClock) {
  Race* race = CurrentRace;
  World* world = CurrentWorld;
  if (!session || !race) return;
  // Armed only on a multiplayer host in a live race with laps, on a world with a driving path and
  // without an autocross start; any other start disarms it.
  AutoKickArmed = (InMultiplayer && ServerSide && !MprPlayback && CfgAutoKick != 0 && !replay && world &&
                   world->drivingPath && race->laps != 0 && !LayoutCheckpoints.autocrossStart)
                      ? 1
                      : 0;
  AutoJoinPending = 0;

  FpuReset();
  ClearPuffs();
  ClearTyreMarks();
  BuildTreeSwayTable();
  session->replayHalted = 0;
  session->hornSent = session->hornChanged = session->flashSent = session->flashChanged = 0;
  race->ResetForStart(inProgress);
  OutSimLastStep = 0;
  // A race joined in progress keeps its StepDelay, because StartGameSession may already have
  // subtracted it to get startClock.
  if (InMultiplayer && !inProgress) StepDelay = ProcessedFrame;
  session->controlSeconds = 0.0f;
  session->controls.Reset();
  session->pulseControls.Reset();
  // Set after ResetForStart, so the given clock stands whatever the reset does to it.
  race->raceClock = startClock;

  if (replay) {
    GameState = GAME_REPLAY;
    WindSeed = static_cast<uint16_t>(race->windSeed);
  } else {
    race->windSeed = WindSeed;
    if (world) {
      race->config = world->config;
      race->reversed = world->reversed;
      race->weather = world->scheme;
    }
    GameState = GAME_RACE;
  }
  CollectLayoutMarkers();
  if (world) world->PrepareStart();
  if (InMultiplayer && ServerSide && !MprPlayback && race->wind != 0 && world) {
    const uint16_t seed = NextSimRandom();
    // The host draws a new seed and stores it before picking the wind, then applies the result and
    // sends seed and values together so the guests can match them.
    WindSeed = seed;
    float speed = 0.0f, direction = 0.0f;
    PickRandomWind(&speed, &direction);
    world->SetWind(speed, direction);
    // The seed goes low byte first: 0x1234 is sent as 0x34, 0x12.
    uint8_t packet[PKT_WIND_SIZE] = {PKT_WIND, 0, static_cast<uint8_t>(seed), static_cast<uint8_t>(seed >> 8)};
    // The two u32 fields carry the raw bits of the floats, not rounded numbers.
    std::memcpy(packet + 4, &speed, 4);
    std::memcpy(packet + 8, &direction, 4);
    AddRacePacket(packet, sizeof packet);
  }
  session->replayPlaying = (replay || MprPlayback) ? 1 : 0;
  if (!session->replayPlaying) TimeScale = 1.0f;
  RepopulateSessionCrowds(race);

  // Cleared first, so a restart without a local car does not keep the previous choice.
  session->localCar = nullptr;
  SetViewedCar(session, nullptr);
  int viewMode = 2;
  int viewedKind = -1;  // kind of the car viewed so far: PK_REMOTE, then PK_AI_LOCAL, then PK_AI_REMOTE
  const uint8_t preference[3] = {PK_REMOTE, PK_AI_LOCAL, PK_AI_REMOTE};
  // A lower rank is preferred, and a kind outside the table ranks 3, behind all of them.
  auto rank = [&](int kind) {
    for (int r = 0; r < 3; ++r)
      if (preference[r] == kind) return r;
    return 3;
  };
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    PlayerSlot& slot = race->slots[i];
    // A fresh start numbers the grid by slot; a race in progress keeps the indices it already has.
    if (!inProgress) slot.info.startIndex = static_cast<uint8_t>(i);
    if (slot.ai) slot.ai->Reset();
    if (slot.car) {
      RepairCarModel(&slot);
      // Raised only while this car is placed; PlaceCarAtStart gets the session, which carries the
      // flag.
      session->qualifyStart = RacePhase == RP_QUALIFY ? 1 : 0;
      PlaceCarAtStart(session, i, 0);
      session->qualifyStart = 0;
      if (slot.info.kind == PK_LOCAL) {
        session->localCar = slot.car;
        // A local car replaces whatever was viewed before, and no later car of another kind can
        // displace it.
        SetViewedCar(session, slot.car);
        viewedKind = PK_LOCAL;
        if (!session->replayPlaying) viewMode = CfgDriverPosView ? 4 : 3;
      } else if (viewedKind != PK_LOCAL && (viewedKind < 0 || rank(slot.info.kind) < rank(viewedKind))) {
        // Taken only for a strictly better rank: with slots PK_AI_LOCAL, PK_REMOTE, PK_REMOTE the
        // view goes to the first, moves to the second and stays there.
        SetViewedCar(session, slot.car);
        viewedKind = slot.info.kind;
      }
    }
  }

  if (InMultiplayer) {
    if (CfgMPRAutoSave != 0 && !MprPlayback && ProgramMode == MODE_NORMAL) StartMprRecording(inProgress);
  } else if (CfgSPRAutoSave != 0 && GameState != GAME_REPLAY) {
    // Depends on GameState having been settled above, so a replay is not recorded again.
    StartSprRecording();
  }
  if (!session->keepViewMode) ApplyViewMode(session, viewMode);

  if (world && world->currentPath) {
    const TrackPath& path = *world->currentPath;
    if (path.nodeCount <= 0) {
      ShowWarning(TXT_3a_wrnnopth);
    } else {
      // The range test must come before lightMaps is indexed. A map with no width or height counts
      // as missing; these warnings do not stop the start.
      const int scheme = world->scheme;
      if (scheme < 0 || scheme >= path.lightMapCount || path.lightMaps[scheme].width == 0 ||
          path.lightMaps[scheme].height == 0)
        ShowWarning(TXT_3a_wrnnolmp);
      if (path.visibilityBase[0].count == 0) ShowWarning(TXT_3a_wrnnoopt);
    }
  }

  if (world) world->RebuildPhysicsBodies();
  else {
    // Without a world the set holds just the race's cars.
    session->physics.Clear();
    session->physics.AddRaceCars();
  }
  if (!session->replayPlaying) race->ClearHotLapTimes();
  // Counts the reset control as already down, so a key still held from before the start is not
  // taken as a new press.
  session->resetLatch = 1;
  if (RacePhase == RP_QUALIFY) GridFromQualifying = 1;
  // Tested so that a restart during the hold does not push mode 1 a second time.
  if (TopDisplayMode() != 1 && !session->startHold) {
    PushDisplayMode(1);
    session->startHold = 1;
    session->stepsSinceStart = 0;
  }
  session->nextStillCheck = static_cast<uint32_t>(GameClockMs) + 12000u;
  NotifyInSimEvent(IRE_RACE_START, race, -1, 0);
}
