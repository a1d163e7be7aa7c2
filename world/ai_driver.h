// AiDriver: the computer driver of one car in a race, owned by its race
// slot and stepped once per physics step (dt 0.01 s) by StepAiDrivers.
//
// Each step it works out targets for throttle, brake and steering and
// moves the car's real controls towards them at limited rates, as a
// player's controls would move; the car is then simulated like any other.
// It never moves the car itself; it only sets the car's reset request when
// the car is stuck on its roof or cannot reverse.
//
// States: AI_WAIT until the green light (or 100 steps into a session
// without laps), AI_DRIVE (world/ai_driver_drive.cpp, traffic in
// world/ai_driver_traffic.cpp), AI_REVERSE_OUT after being stuck, and
// AI_STOPPED, which only Reset leaves. The racing line and what the driver
// has learned of it are its PathInfo (world/path_knowledge.h), kept in a
// ".knw" file; its five parameters come from its ".drv" file
// (world/driver_file.cpp).
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "world/follower.h"
#include "world/path_knowledge.h"

class Car;
struct Screen;

enum AiState : int32_t {
  AI_WAIT = 1,
  AI_DRIVE = 2,
  AI_REVERSE_OUT = 3,
  AI_STOPPED = 4,
};

constexpr int AI_OPPONENT_SLOTS = 16;     // one per race slot
constexpr int AI_NAME_FIELD = 32;
constexpr int AI_PARAM_COUNT = 5;
constexpr float AI_DEFAULT_PARAMS[AI_PARAM_COUNT] = {1.0f, 0.05f, 2.0f, 0.15f, 10.0f};
constexpr float AI_FREE_SPEED = 200.0f;   // m/s, speedCap without traffic
constexpr int32_t AI_STUCK_INTERVAL = 128;  // steps between stuck checks (race clock AND 127)
constexpr Fixed AI_STUCK_RADIUS = 8191;   // 1/65536 m, just under 1/8 m

// What the traffic loop knows of one other race slot.
struct AiOpponent {
  int32_t countdown;  // steps until the slot's car is assessed again
  int32_t passing;    // 1 while a pass of this car is planned
  float passOffset;   // m from the racing line at which the pass is planned
};

// The driver file's values, in file order.
struct AiParams {
  float targetSlip;     // slip ratio the driver aims at (1.0)
  float learnRateUp;    // learning rate when grip was higher (0.05)
  float third;          // carried and written back (2.0)
  float learnRateDown;  // learning rate when grip was lower (0.15)
  float fifth;          // carried and written back (10.0)
};

class AiDriver {
 public:
  // The follower and the knowledge, every other field zero, the default
  // parameters, steerRate pi and learnNode -1.
  AiDriver();
  // Frees the knowledge arrays.
  ~AiDriver();
  AiDriver(const AiDriver&) = delete;
  AiDriver& operator=(const AiDriver&) = delete;

  // Readies the driver for a race: AI_WAIT, follower unknown, targets and
  // measurements 0, predictTime 0.2 s, brakeDecel, downforceRatio and
  // steerRate from the car, the stuck samples reset, shifts and opponents
  // cleared, no traffic (flags 0, speedCap AI_FREE_SPEED).
  void Reset();

  // One step of dt seconds: clears the reset request; nothing more for a
  // car out of play; re-optimises the line after a lap; runs the state's
  // step; moves the controls (AiDriverApplyControls).
  void Update(float dt);

  // The car completed a lap: knowledgeChanged and reoptimise set.
  void OnLapCompleted();

  // AI_WAIT: handbrake on, the engine blipped at random moments towards
  // the start revs of the lights' state; AI_DRIVE on green (in a race with
  // laps) or 100 steps into a session without laps.
  void WaitForStart();
  // Entry into AI_DRIVE from reversing, and into AI_REVERSE_OUT.
  void BeginDrive();
  void BeginReverseOut();
  // AI_REVERSE_OUT: into reverse, back up until the car points within 60
  // degrees of the path, then brake and drive on.
  void ReverseOut();
  // AI_STOPPED: into neutral (first for a car without reverse) when slow,
  // brakes to a standstill, then the handbrake.
  void Stop();

  // Takes the car's (x, y) as the newest of four samples; stuck when the
  // three older ones lie within 8191 units of it (the samples are then
  // reset). Callers sample every 128 steps.
  int IsStuck();
  // (0, 0), (8192, 0), (16384, 0), (24576, 0): three fresh samples are
  // needed before the next stuck decision.
  void ResetStuckSamples();

  // Learning when the car's own follower reaches node n (learnNode
  // differs): grip, camber and drive grip of the interval's nodes, then
  // the measurements restart at n (world/ai_driver_learn.cpp).
  void LearnAtNode(int n);

  // Traffic (world/ai_driver_traffic.cpp): one look at the car of race
  // slot i, whose entry's countdown has run out.
  void AssessOpponent(int i, Car* other);
  // Walks forward from the node after node over horizon seconds of the
  // line with a car-wide band at offset (m from the line): 1 when the band
  // crosses an outer limit, 2 when it crossed only a road edge, 3 clear.
  int CheckLineAhead(int node, float offset, float horizon) const;
  // The same walk: 1 when the band crosses a road edge, 2 clear.
  int CanPassAhead(int node, float offset, float horizon) const;
  // The traffic part of the driving step.
  void UpdateTraffic();

  // Saves the knowledge to its ".knw" file ("Could not save KNW" in light
  // red on failure; it stays in memory).
  void SaveKnowledge();
  // Saves the parameters to "data\drv\<name>.drv" ("Could not save DRV").
  void SaveParams();
  // Reads the parameters from the file; a missing or unreadable file
  // keeps the present ones; one of version 196 or older shows "Obsolete AI
  // driver" on the screen. Failures to open are reported on the screen
  // when one is given.
  void LoadParams(const char* path, Screen* screen);
  // The body of a ".drv" file after its header (world/driver_file.cpp).
  void WriteParams(struct BinaryFile* file) const;
  void ReadParams(struct BinaryFile* file, int version);

  char name[AI_NAME_FIELD];     // the slot's player name: the ".drv" name and first part of the ".knw" name
  char carName[AI_NAME_FIELD];  // the car code: second part of the ".knw" name
  Car* car;                     // the car driven (not owned)
  int32_t state;                // AiState
  int32_t aligned;              // AI_REVERSE_OUT: 1 once the car points along the path
  Follower follower;            // the driver's own place on the racing line
  PathInfo knowledge;           // of this driver, car and track
  float throttleTarget;         // 0..1
  float steerTarget;            // -1..1
  float brakeTarget;            // 0..1
  FixedVec stuckSamples[4];     // (x, y) at the last four stuck checks, oldest first (z unused)
  int32_t learnNode;            // node where the learning interval began, -1 none
  int32_t gripSamples;
  float gripSum;                // sum of grip measurements, m/s^2
  int32_t slipSamples;
  float slipSum;                // sum of slip ratios
  float predictTime;            // s ahead that the car's position is predicted
  uint8_t knowledgeChanged;     // a lap was completed: save when the race is left
  uint8_t reoptimise;           // a lap was completed: optimise the line first
  AiParams params;
  float steerRate;              // largest change of the steering per second, in full locks
  float brakeDecel;             // m/s^2 the brakes can give
  float downforceRatio;         // downforce per (m/s)^2 as a fraction of the weight
  float desiredShift;           // m: the lateral offset from the line wanted
  float currentShift;           // m: the offset steered for, following desiredShift at a rate
  int32_t avoiding;             // traffic flags of the current step
  int32_t barrierAhead;
  int32_t pullIn;
  float speedCap;               // m/s the traffic allows (200 none)
  int32_t opponentIndex;        // the slot the traffic loop considers
  float toOpponent[3];          // m from this car to that slot's car
  float opponentDistance;       // m
  AiOpponent opponents[AI_OPPONENT_SLOTS];
};

// The driving step of AI_DRIVE (world/ai_driver_drive.cpp): knowledge set
// up on the first step, line ahead of the predicted position, speed,
// steering, measurements and learning.
void AiDriverDrive(AiDriver* driver, float dt);

// Moves the car's pedals towards their targets by at most 10 x dt (one
// pedal only while the other rests at 0; no throttle above 0.95 of the
// engine's speed limit) and the steering by at most dt x steerRate.
void AiDriverApplyControls(AiDriver* driver, float dt);

// When a race is left (SaveAiKnowledge): every AI driver of the current
// race whose car completed a lap since the last save and whose knowledge
// has nodes saves its parameters and its knowledge and is reset with
// knowledgeChanged 0 (world/ai_knowledge_save.cpp).
void SaveAiDriverKnowledge();

// The skill level of the current race (0 to 4), PRO without a race.
int AiRaceSkill();
