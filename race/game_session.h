// GameSession: the running race or replay as one viewer sees it, reached
// through CurrentSession; at most one exists.
//
// The screen that prepares a race creates the Race, loads the world and
// then calls StartGameSession; from then on it calls UpdateGameSession
// (race/session_update.h) once per frame while CurrentSession is not null.
// The session ends itself by clearing `running`; the next update tears it
// down (RunSessionTeardown), deletes it and clears CurrentSession. The Race
// survives a live session (the lobby keeps it) but not an intro or
// replay-screen session.
#pragma once
#include <cstdint>

#include "gfx/camera_motion.h"
#include "race/dashboard_dial.h"
#include "vehicle/active_set.h"
#include "vehicle/car_controls.h"

struct Screen;
class Car;

// Start modes of StartGameSession.
constexpr int SM_LIVE = 0;    // from the race setup screen
constexpr int SM_INTRO = 1;   // the intro replay behind the title screen
constexpr int SM_REPLAY = 2;  // from the replay screen

// Look directions (lookDir).
constexpr int32_t LOOK_AHEAD = 0;
constexpr int32_t LOOK_BACK = 1;
constexpr int32_t LOOK_LEFT = 2;
constexpr int32_t LOOK_RIGHT = 3;

// Steps for which the race view stays hidden after a (re)start: 50, or 200
// in a multiplayer game with more than one connection.
constexpr int32_t START_HOLD_STEPS = 50;
constexpr int32_t START_HOLD_STEPS_NETWORK = 200;

struct GameSession {
  Screen* owner;              // the screen that created the session; its child tells whether a dialog is open
  int32_t running;            // 1 while the race or replay runs; 0 ends the session at the next update
  CarControls controls;       // the local controls sampled this frame
  CarControls pulseControls;  // one-frame requests from keys, neutral after each sampling
  Car* localCar;              // the local human player's car, or null
  Car* viewedCar;             // the car the camera follows, or null
  ActiveSet physics;          // the physics set of the race; current while the session lives
  int32_t cameraIndex;        // trackside camera, -1 none
  float zoom;                 // zoom value of the view code
  int32_t zoomMode;
  int32_t introMode;          // 1 while the intro replay plays behind the title screen
  int32_t replayScreenMode;   // 1 when started from the replay screen
  float controlSeconds;       // s for which the local controls have been active
  float keyboardSteer;        // keyboard steering angle, radians
  float lookTarget;           // in-car look direction spring: target, radians
  float lookHeading;          // radians
  float lookRate;             // radians per second
  float viewAngles[3];        // heading, pitch, roll of an in-car view held by an outside program
  float steerSmoothed;        // smoothed wheel or mouse steering, -1..1
  float pedalLevels[4];       // throttle, brake, clutch, handbrake levels 0..1 of key control
  int32_t viewAnglesHeld;     // 1 while an outside program holds the in-car view angles
  SmoothValue angleMoves[3];  // smooth moves of heading, pitch and roll towards held targets
  Dial speedDial;
  Dial revDial;
  Dial turboDial;
  float steerIndicator[3];    // values for the steering indicator; the third starts at pi/4
  char gearText[4];           // gear letter shown in the rev dial
  char carLabel[16];          // the column label "Car" of the results table
  uint8_t replayPlaying;      // 1 while a single-player or multiplayer replay plays
  uint8_t restartReplay;      // asks the next update to restart the single-player replay
  uint8_t replayHalted;       // replay stepping stopped after a failed check value
  uint8_t cursorHidden;       // the mouse cursor is hidden
  uint8_t freeView;           // the free-view camera is active
  int32_t keepViewMode;       // 1 while a replay restart keeps the view mode
  int32_t qualifyStart;       // 1 while the cars are placed for a qualifying start
  int32_t firstFrame;         // 1 until the first update cleared the special render targets
  int32_t stepsSinceStart;    // 10 ms steps run since the last (re)start
  int32_t askLapDataName;     // asks the next update to open the lap data name entry
  int32_t lookDir;            // LOOK_AHEAD, LOOK_BACK, LOOK_LEFT, LOOK_RIGHT now
  int32_t prevLookDir;        // and one step ago
  int32_t resetLatch;         // the reset control was down in the previous frame
  int32_t startHold;          // 1 while the start display mode is held: steering centred, pedals released
  int32_t hornSent;           // last horn value sent in a frame packet
  int32_t hornChanged;        // a horn packet was added this frame
  int32_t flashSent;
  int32_t flashChanged;
  uint32_t nextStillCheck;    // game clock (ms) of the next check for remote-car model repair
  uint16_t trackerFrame;      // head-tracker sample bookkeeping of the in-car view
  uint16_t trackerStale;      // frames without new tracker data
  float trackerData[6];       // the last tracker sample: yaw, pitch, roll, x, y, z
  float lookPitchBase;        // base pitch of the in-car view, radians
  int32_t trackFallback;      // 1 while the TV view found no usable track camera (chase view instead)
  int32_t inCarDrawMode;      // how the custom view draws the viewed car: 0, 2 or 3 (Car::Draw modes)

  // Made zero-filled: new GameSession().
  GameSession() = default;
  // Releases the physics set's member objects (the set only refers to its
  // bodies; the slots own the cars) and leaves no current set behind.
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;
};

// The running GameSession, or null when no race or replay runs.
extern GameSession* CurrentSession;

// Creates the session and starts the race of CurrentRace in it (mode
// SM_LIVE, SM_INTRO or SM_REPLAY); inProgress is 1 when the race already
// runs (a guest joining a running race, a multiplayer replay opened
// mid-race): the lights go green at once and the cars count as joined
// during the race. Creates every slot's car (a car that cannot be loaded
// leaves its slot without one, "Could not load %s^8's car"). Returns the
// session (also CurrentSession); null without a Race.
GameSession* StartGameSession(Screen* owner, int mode, int inProgress);

// (Re)starts the race of the session: resets the race, the wind (a replay
// takes the race's seed, a live race gives the race the generator's), the
// start lights and the crowds, places every car at its start, chooses the
// local and viewed car and the view mode, starts the replay recording,
// rebuilds the physics set and holds the race view for the first 50 steps.
void StartRace(GameSession* session, int replay, int inProgress, int32_t startClock);

// When the slot's car was built without a texture it lacked (its
// missing-texture flag): builds its model again (every texture loads
// meanwhile, CarModelRebuild 1) and clears the flag; with
// NetworkDebug on, "Texture repair :" and the player's name. Returns 1 when
// a model was built.
struct PlayerSlot;
int RepairCarModel(PlayerSlot* slot);

// The teardown of a session whose `running` is 0, run by the first update
// that finds it so: replays saved and closed, the race deleted for an
// intro or replay-screen session, the AI knowledge saved, the players'
// cars freed, display modes popped, the physics set emptied; then the
// session is deleted and CurrentSession cleared.
void RunSessionTeardown(GameSession* session);
