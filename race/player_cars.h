// Player cars in the session: making, adding, placing and removing the car
// of a race slot, the start places on the grid, on the racing path and in
// a layout, the crossing and penalty hooks of the track, and the saving of
// AI knowledge when a race is left.
//
// Everything works on CurrentSession and CurrentRace; without them the
// calls do nothing (the queries answer 0).
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

class Car;
struct GameSession;
struct PlayerSlot;

// 1 while AddPlayerCar places a joining car: World::GetStartPosition then
// gives the layout's start position for any place.
extern int32_t AddingPlayerCar;

// Makes the slot's car from its car choice ("data\veh\<code>.veh"); for a
// PK_AI_LOCAL slot outside replays also its AI driver. The car is remote
// (moved by position packets) for PK_REMOTE and PK_AI_REMOTE slots and
// during multiplayer replay playback. Nothing for an empty car code. A car
// that cannot be loaded: "Could not load %s^8's car", no car, and the
// race's carsLoaded 0.
void CreatePlayerCar(GameSession* session, PlayerSlot* slot);

// A player joined the running race: the car is made, given the lowest free
// start index, placed (in the pits with the handbrake on when the lights
// are already green, at the layout's start when the layout has one) and
// added to the physics set; a local player's car becomes the local and
// viewed car. A car at a layout start waits 600 steps; otherwise with
// green lights its timing starts at once.
void AddPlayerCar(PlayerSlot* slot);

// The player left the race: the car leaves the physics set and is
// destroyed; the view moves to the local car or the next car.
void RemovePlayerCar(PlayerSlot* slot);

// Puts the car of slot index on its start place (pit 0) or pit place
// (pit 1): step counter = race clock, follower reset, player flags applied,
// race state reset, placed on the ground, engine running; in the pit the
// handbrake is on. Nothing when the slot has no car.
void PlaceCarAtStart(GameSession* session, int slotIndex, int pit);

// Start place i of car (may be null): the grid (or the layout's start);
// with qualifyStart on a track with a driving path and checkpoints, the
// racing line (a flying start); in hot-lap mode the layout's last
// checkpoint marker or the racing line's place 0. The race's
// startPositions[i] is kept. Position in 16.16 m, heading in radians.
void GetGridPlace(GameSession* session, FixedVec* position, float* heading, int i, Car* car);
// Pit place i of car (World::GetPitPosition).
void GetPitPlace(GameSession* session, FixedVec* position, float* heading, int i, Car* car);
// Place i on the world's driving path: 10 nodes apart behind the node of
// the world's last checkpoint (checkpoint 1 the finish node, 2..4 the split
// nodes), at the middle of the outer limits, facing along the path.
// Returns 1, or 0 with nothing changed when the path, its checkpoint node
// (unknown, -1) or the checkpoint count (above 4) give no place; the
// caller then keeps the grid place.
int GetPathStartPlace(FixedVec* position, float* heading, int i);

// 1 outside multiplayer, during multiplayer replay playback or while a
// vote outcome counts down; otherwise 1 only while no car of this computer
// moves at 2 m/s or more or holds its throttle above 8192.
int AreCarsStill(GameSession* session);

// True when a slot of the current race holds the car, or CreatePlayerCar
// is loading it for one.
bool IsRacePlayerCar(const Car* car);

// The car's path-update flag: set when "Update Path" is not 0, no replay
// plays and the setting is 2 or the slot is PK_LOCAL.
void SetPathUpdateFlag(PlayerSlot* slot);

// The start lights turned green: every slot's car starts its timing, and
// RaceStartCount (starts since the program began) grows by one.
void StartCarsOnGreen();
extern int32_t RaceStartCount;

// The object-hit sound (sample 13) when the car is the viewed car.
void PlayObjectHitSound(Car* car);

// A car crossed checkpoint n (1 the finish line): nothing for a remote car;
// Car::CrossCheckpoint times it (the lap time is shown with "Checkpoint
// Text" on); a finished race of a PK_LOCAL or PK_AI_LOCAL slot adds
// PKT_FINISHED with the finish time (finish step - race start step,
// hundredths of a second) to the frame bundle.
void CheckCarCrossing(int checkpoint, Car* car);

// The car whose contacts the physics step collects gets a stop-go penalty:
// its flag 1 and its timer 0.
void FlagContactCarPenalty();

// When a race is left: every car's follower reset, the knowledge of a
// local AI driver that learned saved, and the path rubber saved when it
// changed.
void SaveAiKnowledge();
