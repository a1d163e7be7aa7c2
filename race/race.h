// Race: the one race record of the program, reached through CurrentRace.
//
// Holds the race settings, up to 16 player slots (each owning its car), the
// start positions, the hot-lap state, the running order and the results
// table. It exists apart from the running game session and survives
// restarts; at most one exists at a time.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "race/car_choice.h"
#include "race/player_info.h"
#include "race/race_result.h"
#include "vehicle/car_controls.h"

class AiDriver;
class Car;
struct BinaryFile;

// Bytes of the player record of a slot in set-up files and single-player
// replays; a record of format 1 has no helmet fields and is 20 bytes shorter.
constexpr int PLAYER_RECORD_SIZE = 292;
constexpr int PLAYER_RECORD_SIZE_FORMAT1 = 272;
constexpr int PLAYER_SETUP_BLOCK = 152;  // the 148-byte setup and four zeros

constexpr int RACE_MAX_PLAYERS = 16;

// The number of players the current race may hold and the capacity of its
// results table; 12 unless a multiplayer game or replay sets it.
extern int32_t MaxRacePlayers;

struct PlayerSlot {
  Car* car;                 // the player's car, null until the session makes it
  AiDriver* ai;             // the computer driver of an AI slot, or null
  int32_t positionStep;     // step at which the received position is due
  uint8_t positionPending;  // 1 while the last position waits to be applied
  uint8_t lastPosition[64];  // the received position record held for the slot
  PlayerInfo info;          // who the player is
  CarChoice carChoice;      // car code, colours and setup
  CarControls recordedControls;  // the controls last written to the single-player replay
  uint8_t carSent;          // 1 once SendCar sent this slot's car

  // The 292-byte player record: name and plate, connection, kind, flags,
  // model, id, start index, spare, helmet colour and skin (16 bytes, zero
  // padded), car code (32, zero padded), the setup block (148 setup bytes
  // and 4 zeros, its 19 blocks enciphered with key when encipher is set),
  // then the 48-byte colour body.
  void WriteRecord(BinaryFile* file, int encipher, const uint32_t key[4]) const;
  // Reads the player record of a file of the given version and format;
  // format 1 has no helmet fields: the helmet becomes DefaultHelmetColour
  // and DefaultHelmetSkin. Every text field is read with its fixed size, so
  // nothing past a field is touched; the setup is sanitised.
  void ReadRecord(BinaryFile* file, int version, int format, int decipher, const uint32_t key[4]);

  // Fills a car packet (240 bytes) with type 5, the slot's player id, the
  // check word and the car choice, then scrambles its setup block.
  void PackCar(uint8_t packet[240], uint32_t checkWord) const;
  // Unscrambles a received car packet and takes its car choice.
  void UnpackCar(uint8_t packet[240]);
  // The check word of a guest's car packet: for built-in car models 0 to 2
  // ComputeSeededCrc over a copy of the car's built-in definition block
  // whose first 4 bytes are the seed (little-endian); for the other models
  // the seed itself; 0 for a car code that is not built in.
  uint32_t CarCheckWord(uint32_t seed) const;
  // Sends this slot's car (the lobby, the garage, a host's request): the
  // car choice from CarChoice::LoadForAiName (aiIndex, the slot's name) for
  // a PK_AI_LOCAL slot, else CarChoice::LoadLocal; the check word 0, on a
  // guest of a multiplayer game CarCheckWord. The scrambled car packet goes
  // into the frame bundle and carSent becomes 1. Returns 1 when sent, -1
  // (nothing sent) when the chosen car code is not a built-in car.
  int SendCar(int aiIndex);

  // Deletes the car and the computer driver and clears both pointers.
  void Free();
  // Before each start: recorded controls neutral (steer 0x8000, gear item
  // 255, the rest 0); positionPending and positionStep 0.
  void ResetForStart();
  // A CRC-32 value from seed over the name (as a string), the connection,
  // the flags, the model, the id, the start index and the 228 bytes of the
  // car choice.
  uint32_t ComputeCheck(uint32_t seed) const;
};

// Hot-lap states.
constexpr int32_t HOT_LAP_UNCHECKED = 0;
constexpr int32_t HOT_LAP_VALID = 1;
constexpr int32_t HOT_LAP_INVALID = 2;

// Reasons of an invalid hot lap.
constexpr int HOT_LAP_REASON_GROUND = 0;
constexpr int HOT_LAP_REASON_WALL = 1;
constexpr int HOT_LAP_REASON_OBJECT = 2;

// Value of changeFlag that makes the race setup screen reload the local car
// after the live car or setup changed.
constexpr int32_t RACE_RELOAD_CAR = 16;

struct Race {
  int32_t raceClock;        // race clock, steps of 10 ms
  char trackName[32];       // track of this race
  int32_t config;           // track configuration number, from 1
  int32_t reversed;         // 0 or 1
  int32_t weather;          // light scheme index of the world
  int32_t windSeed;         // seed of the wind generator
  uint8_t qualifyMinutes;   // qualifying length, minutes; 0 = none
  uint8_t spare[3];         // kept in the set-up file
  uint8_t laps;             // race laps, 0 = practice
  uint8_t aiSkill;          // AI skill level
  uint8_t wind;             // wind level 0-2
  uint8_t hotLapMode;       // 1 in single-player hot-lap mode
  int32_t playerCount;      // slots in use, from the first, 0..16
  int32_t selectTimer;      // lobby highlight timer, ms
  int32_t selectedPlayer;   // selected slot, -1 = none
  int32_t changeFlag;       // polled by the race setup screen
  int32_t hotLapCheck;      // 1 while the hot-lap validity check is armed
  int32_t hotLapCurrent;    // HOT_LAP_... of the lap being driven
  int32_t hotLapNext;       // HOT_LAP_... already decided for the next lap
  int32_t hotLapDone;       // 1 when a timed hot lap was completed
  int32_t hotLapSplitCount; // times held in hotLapSplits, at most 4
  int32_t hotLapSplits[4];  // splits and lap time of the last hot lap, 1/100 s
  uint8_t resultCount;      // entries in results
  uint8_t carsLoaded;       // 1 when the cars are loaded; 0 when a player's car could not be made
  uint8_t newResults;       // 1 when entries wait to be announced
  uint8_t raceOrderCount;   // entries in raceOrder
  uint8_t raceOrder[RACE_MAX_PLAYERS];  // slot indexes in running order
  FixedVec startPositions[RACE_MAX_PLAYERS];  // start place of each slot, 16.16 m
  PlayerSlot slots[RACE_MAX_PLAYERS];
  RaceResult results[RACE_MAX_PLAYERS];  // in order of rank

  // A zeroed record with laps 5, wind 1, no qualifying, selectTimer 4000
  // and aiSkill from the "Skill Level" setting.
  Race();
  // Frees every slot's car and computer driver (FreePlayerSlots).
  ~Race();
  Race(const Race&) = delete;
  Race& operator=(const Race&) = delete;

  // The current and next hot-lap states that are valid become invalid;
  // when one changed, shows "Hot lap invalid (%s)" with the reason
  // "ground", "wall" or "object".
  void InvalidateHotLap(int reason);
  // At the lap line: the current lap takes the next lap's validity and the
  // next lap becomes unchecked.
  void AdvanceHotLap();
  // Decides the next lap: valid or invalid.
  void SetNextHotLapValid(int valid);

  // Adds a player: refused (null) when its connection already has three
  // slots in a multiplayer game ("Maximum 3 local players" when that
  // connection is this computer) or when all 16 slots are used. A player of
  // this computer becomes the selected one; a player of another connection
  // becomes PK_REMOTE or PK_AI_REMOTE.
  PlayerSlot* AddPlayer(const PlayerInfo& info);
  // A received player: a known player id gets the new record; otherwise a
  // new slot unless the race is full (MaxRacePlayers), the connection
  // already has a human (for a human) or an AI of that name (for an AI).
  void UpdatePlayer(const PlayerInfo& info);
  // Frees slot i and moves the later slots down (their cars re-pointed);
  // the selection follows its player. An index outside the slots does nothing.
  // Before that, with InSim race tracking the "PLL" report goes out (when
  // the slot's connection is a current one), and on the host the player id
  // is given back (RecycleUniqueId). An empty race clears every client's
  // ready flag.
  void RemovePlayer(int i);
  // Frees every slot in use; returns playerCount, which stays.
  int FreePlayerSlots();
  // Before each start: recorded controls neutral (steer 0x8000, gear
  // item 255, the rest 0), slot positions cleared, hot-lap state and running
  // order cleared; the hot-lap check armed in hot-lap mode outside a
  // multiplayer game with exactly one local human. Results emptied unless
  // keepResults.
  void ResetForStart(int keepResults);
  // selectTimer 0, selectedPlayer the last PK_LOCAL slot or -1.
  void ResetLocalIndex();
  // Points every car's colours into its slot (a car holds its own setup).
  void RelinkCars();
  // Zeroes hotLapDone, hotLapSplitCount and hotLapSplits.
  void ClearHotLapTimes();
  // Session teardown: every slot's car reports its driven distance and
  // frees its model (body object and hull); the cars stay.
  void ReleaseCarModels();
  // For the first PK_LOCAL slot: sends the player packet (type 4) with a
  // fresh PlayerInfo::FillLocal record carrying that slot's player id.
  // Nothing without such a slot.
  void SendLocalPlayerInfo();

  // The first slot of a local human player, or null.
  PlayerSlot* FindLocalPlayer();
  // Its index, or -1.
  int FindLocalPlayerIndex();
  bool HasLocalPlayer();
  // True when a slot belongs to OwnConnection.
  bool HasOwnConnectionPlayer();
  // The slot (or its index) with this player id; null (-1) when none.
  PlayerSlot* FindPlayerById(int id);
  int FindPlayerIndexById(int id);
  // For 0 <= c < ConnectionCount: the slot of connection c whose player
  // name equals that connection's player name (case-insensitive); else null.
  PlayerSlot* FindPlayerOfConnection(int c);
  // True when a slot of another connection has the same name once both
  // have their colour codes removed (case-insensitive).
  bool IsNameInUse(const char* name, int connection);
  // The first slot whose player name equals name (case-insensitive), or null.
  PlayerSlot* FindPlayerByName(const char* name);

  // Empties the results table.
  void ClearResults();
  // A race finish of slot index with its total time (1/100 s). Ignored
  // when the table is full or the index is not a slot in use. The entry
  // goes before the first entry not yet announced with a larger total
  // time, else at the end; announced entries keep their places.
  void InsertFinisher(int slotIndex, int32_t totalTime);
  // A qualifying lap (totalTime 0) or an autocross run. A listed player
  // (case-insensitive name) is replaced only by a better time.
  void SubmitResult(int slotIndex, int32_t lapTime, int32_t totalTime);
  // Places one entry by time (total time when given, else lap time); the
  // last entry drops out when the table is full. Plays the placing sound
  // for runs with a total time.
  void InsertResult(int slotIndex, int32_t lapTime, int32_t totalTime);
};

// The seed this guest received in the join handshake (0 until joined);
// the check word of its car packets starts from it.
extern uint32_t HandshakeSeed;

// The one race record, null when none.
extern Race* CurrentRace;

// A check value of the race state: a CRC-32 starting at raceClock over the
// 12 position bytes (x, y, z, little-endian) of every slot's car in slot
// order; slots without a car are skipped. 0 without a race.
uint32_t ComputeRaceCheck();

// One step of every computer driver of the current race (0.01 s).
void StepAiDrivers();

// The language text of finishing place 1..16: "1st" ... "16th";
// "unclassified" for 0, negative places and places above MaxRacePlayers.
const char* FormatOrdinal(int place);
