// SessionRig: a headless race on the generated sample track, run the way
// the race setup screen runs one: the data folder written by the data
// generator, the Race made with its players, the world opened and loaded
// step by step, then StartGameSession and one UpdateGameSession per frame
// with a fixed frame time. Nothing is drawn (NoRender) unless a test asks.
//
// The controls are scripted through the bindings: with no controller
// started, ReadAxes leaves Bindings' outputs as the script writes them, and
// "Control Type" 1 makes the session read them as a wheel and pedals.
#pragma once
#include <cstdint>
#include <functional>

#include "race/race.h"
#include "support/temp_folder.h"

struct GameSession;
struct Screen;
class Car;
class World;

struct TrackPath;

// True when a line of the message list holds the text.
bool MessageShown(const char* text);

// The angle (radians, positive to the right) from the car's heading to the
// point of the driving path a little ahead of the node nearest the car:
// 4 nodes plus one node for each 2 m/s of speed.
double AngleToPathAhead(const Car& car, const TrackPath& path);

class SessionRig {
 public:
  // Writes the sample data into a temporary folder and resets the globals a
  // race reads (settings defaults, clocks, frame bundles, game state).
  SessionRig();
  // Ends a session still running, frees the race and the world.
  ~SessionRig();

  // A new Race with `laps` laps (0 practice) and one local human driving
  // built-in car `model` with its first setup, automatic shifting and
  // clutch; its CurrentRace. hotLap sets the race's hot-lap mode.
  Race* MakeRace(int laps, int hotLap = 0, int model = 0);
  // Adds a local AI player driving the same car; its slot index.
  int AddAiPlayer(int model = 0);
  // Opens the track ("HV1" by default, its code the first two letters of
  // the name as the race setup screen gives it) and runs World::LoadStep
  // until it is ready; false when it fails. With rebuild 1 the load ends
  // with the rebuild the race setup screen asks for: with the device open
  // and a current view, the track's combined meshes, which draw the cars'
  // shadows.
  bool LoadWorld(int rebuild = 0, const char* track = "HV1");
  // StartGameSession (live, not in progress) for the owner screen (none
  // by default); the session.
  GameSession* Start(Screen* owner = nullptr);

  // One frame of frameMs ms of game time: the clocks advance, the script
  // writes the bindings' outputs, then UpdateGameSession.
  void Frame();
  // Frames until done() is true or maxFrames ran; true when done.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);

  // Drives the local car round the sample track: steering towards a point
  // on the driving path ahead, throttle and brake towards targetSpeed m/s;
  // the brake held until the start lights are green.
  void DriveAlongPath();
  // Neutral pedals and straight steering every frame.
  void HoldStill();

  Car* LocalCar() const;
  int32_t RaceClock() const;

  int frameMs = 20;          // game ms per frame
  float targetSpeed = 15.0f; // m/s of DriveAlongPath
  std::function<void()> script;
  int frames = 0;            // frames run by DriveAlongPath
  TempFolder folder;
  World* world = nullptr;
};
