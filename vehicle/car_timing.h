// CarTiming: a car's lap timing and its progress along the track path:
// checkpoints, splits, laps, the race's start and finish steps, penalties,
// the wrong-way watch and the texts the race display shows for the car.
#pragma once
#include <cstdint>

#include "base/binary_file.h"

// Lap timing: the split times of a lap (splits 1 to 3 and the lap time).
constexpr int CAR_SPLIT_COUNT = 4;
// The lap data output of a car.
constexpr int32_t LAP_DATA_OFF = 0;
constexpr int32_t LAP_DATA_ARMED = 1;    // the output starts at the next lap line
constexpr int32_t LAP_DATA_WRITING = 2;
// The lap data file name field: the name without folder and ".raf", with
// room for ".raf" and the terminator in the same 32 bytes.
constexpr int LAP_DATA_NAME_SIZE = 32;
constexpr int LAP_DATA_NAME_MAX = LAP_DATA_NAME_SIZE - 5;
// Results of Car::CrossCheckpoint.
constexpr int CROSSING_NOTHING = 0;
constexpr int CROSSING_TIMED = 1;
constexpr int CROSSING_FINISHED = 2;
// The lap-time display countdown while a time is shown.
constexpr int32_t LAP_TIME_DISPLAY = 4000;
constexpr int CAR_FINISH_TEXT_SIZE = 32;

struct CarTiming {
  // Lap timing (race/car_lap_timing.cpp). Times and steps are counts
  // of 10 ms physics steps; ResetRaceState gives the values of a new race.
  int32_t firstCrossing = 0;     // 1 until the first finish-line crossing after a reset or race start
  int32_t lapDataState = 0;      // LAP_DATA_OFF, LAP_DATA_ARMED or LAP_DATA_WRITING
  int32_t nextCheckpoint = 0;    // 1 the finish line; 2..N the splits; N + 1 the finish completes a lap
  int32_t lineFlag = 0;          // 1 while behind the next layout checkpoint line; set at each time taken
  int32_t lapCounted = 0;        // 1 while the lap being driven may become the best lap
  int32_t timingFlag = 0;        // 1 until qualifying is over for the car
  int32_t bestLap = -1;          // steps, -1 none
  int32_t lastTime = 0;          // the latest split or lap time, steps
  int32_t timePenalty = 0;       // penalty given to the car, steps
  int32_t remoteTimeState = 0;   // 2 local, 0 remote after a reset (read and set by the network code)
  int32_t remoteTimeBase = 0;    // steps (network code)
  int32_t raceTime = 0;          // steps from the race start to the last crossing
  int32_t finishCrossed = 0;     // 1 when the last crossing was the finish line
  int32_t lapStartStep = 0;      // step counter at the start of the current lap
  int32_t raceStartStep = 0;     // step counter at the race start (also when an autocross start releases the car)
  int32_t finishStep = 0;        // step counter when the car finished the race
  int32_t wrongWayTime = 0;      // steps spent moving backwards along the path facing backwards
  int32_t lapDisplayCountdown = 0;  // 4000 when a time is shown, lowered by 10 per step
  int32_t lapsDone = 0;          // completed laps
  uint8_t laysRubber = 1;        // the car lays path rubber (cleared on an open path)
  uint8_t finished = 0;          // no more timing
  uint8_t retired = 0;           // the car has retired from the race; its controls no longer count
  int32_t lapDataFrames = 0;     // frames written by the lap data output
  char lapDataName[LAP_DATA_NAME_SIZE] = {};  // file name of the lap data output, without ".raf"
  BinaryFile lapDataFile{};      // open while lapDataState is LAP_DATA_WRITING
  int32_t lapHotLapState = 0;    // the race's hot-lap state copied at the lap line (HOT_LAP_*)
  int32_t splits[CAR_SPLIT_COUNT] = {};  // the current lap: splits 1 to 3 and the lap, steps
  float lastLapDistance = 0.0f;  // m driven in the last completed lap
  float lapDistance = 0.0f;      // m driven since the last lap line (grows once the first crossing is past)
  float pathDistance = 0.0f;     // m along the lap
  float pathOffset = 0.0f;       // lateral offset on the path, m, positive to the right
  int32_t lane = 0;              // 0..7, left to right across the road
  int32_t wrongWay = 0;          // wrong-way counter

  // Text the race display shows for a finished car ("QUALIFYING OVER"),
  // empty when none.
  char finishText[CAR_FINISH_TEXT_SIZE] = {};

  // Stop-go penalty of a penalty surface: the flag and the seconds since it
  // was given (the race display shows "STOP-GO PENALTY" while it is set).
  uint8_t stopGoFlag = 0;
  float stopGoTimer = 0.0f;       // s
};
