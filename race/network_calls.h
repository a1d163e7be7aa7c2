// What the race asks of the network beside the frame stream: the
// connections' records, packets to one connection, the InSim and OutSim
// notices, the master server's result report, the busy flag, the race votes
// and the kick or ban vote, the local player's join and the start order.
//
// The network floor plugs its functions in at start-up
// (PlugNetworkCalls). With nothing plugged in, this machine is connection
// 0, no connection has a record, nothing is sent, no outside program
// listens and no vote counts.
#pragma once
#include <cstdint>

class Car;
struct Race;

// The race clock (hundredths of a second) of the last OutSim packet sent;
// 0 at every race start.
extern int32_t OutSimLastStep;

// A connection's player name (24 bytes) and number plate (8 bytes).
constexpr int CLIENT_NAME_AND_PLATE_SIZE = 32;

// One announced race result as the master server takes it.
struct MasterResultReport {
  uint32_t userId;   // master user id of the player's connection; 0 for a computer driver
  uint8_t track;     // index in the built-in track table
  uint8_t config;    // configuration number - 1
  uint8_t reversed;  // 0 or 1
  uint8_t car;       // built-in car index
  uint8_t place;     // finishing position from 1
  uint8_t players;   // players in the race
  uint8_t laps;      // race laps
  int32_t raceTime;  // 1/100 s
};

// The race events an InSim controller hears of (while it tracks the race).
enum InSimRaceEvent : int32_t {
  IRE_RACE_START = 0,   // StartRace
  IRE_SESSION_END = 1,  // the session ends
  IRE_NEW_PLAYER = 2,   // slot: the player who joined
  IRE_LAP = 3,          // slot, value: the lap time (1/100 s)
  IRE_SPLIT1 = 4,       // IRE_SPLIT1 + n - 1: split n of slot, value: its time
};

// The functions of the network floor the race calls.
struct NetworkCalls {
  // This machine and the records of the connections. The records answer
  // null (or no vote) for a connection that has none.
  int32_t (*ownConnection)() = nullptr;                           // connection index of this machine's players
  char* (*connectionNameAndPlate)(int connection) = nullptr;      // CLIENT_NAME_AND_PLATE_SIZE bytes
  const char* (*connectionUserName)(int connection) = nullptr;
  int (*connectionVote)(int connection) = nullptr;                // 0 none, else the vote kind
  void (*setConnectionVote)(int connection, int kind) = nullptr;  // counts for its lifetime from now
  bool (*expireConnectionVote)(int connection) = nullptr;         // one frame older; true when it ran out now
  bool (*playerConnecting)() = nullptr;                           // a guest is entering the game
  bool (*debugShown)() = nullptr;                                 // the network's diagnostic messages are on

  // Packets, and the short code of the selected track.
  void (*sendIndividual)(int connection, const uint8_t* packet, int length) = nullptr;
  void (*recycleUniqueId)(uint8_t id, int show) = nullptr;
  void (*formatTrackCode)(char* out) = nullptr;  // at least 8 bytes

  // The race's votes sent from this machine; each answers 1 when sent.
  int (*voteEndRace)() = nullptr;
  int (*voteRestart)() = nullptr;
  int (*voteQualify)() = nullptr;
  // The kick or ban vote, the local player's join and the grid order.
  void (*castVote)() = nullptr;       // agree to the running kick or ban vote
  int (*cancelVote)() = nullptr;      // host: cancel the running one; 1 when there was one to cancel
  int (*joinRace)() = nullptr;        // the local player asks to join; 1 when asked
  void (*sendStartOrder)() = nullptr; // host: the grid order of the restarting race into the bundle
  void (*resetRaceVotes)() = nullptr; // every ready flag and vote cleared, the outcome dropped

  // The outside programs.
  bool (*inSimTracking)() = nullptr;         // race events go to the InSim program
  bool (*inSimControlling)() = nullptr;      // an InSim controller is connected
  void (*sendInSimResult)(const Race* race, int index) = nullptr;
  void (*sendInSimPlayerLeave)(const Race* race, int index, int playersLeft) = nullptr;
  void (*inSimRaceEvent)(int event, const Race* race, int slot, int32_t value) = nullptr;
  void (*inSimVoteCast)(int connection, int kind) = nullptr;  // a race vote was cast
  void (*inSimVoteDecided)(int kind) = nullptr;              // an outcome was decided
  bool (*outSimOpen)() = nullptr;
  void (*connectOutSim)() = nullptr;
  void (*sendOutSim)(const Car* car, int32_t raceClock) = nullptr;  // the car's motion, now
  void (*closeOutSim)() = nullptr;

  // The master server, on a host of a listed game.
  bool (*hostOnMaster)() = nullptr;
  uint32_t (*masterUserId)(int connection) = nullptr;  // 0 when the connection has none
  void (*reportResultToMaster)(int connection, const MasterResultReport& report) = nullptr;
};

void PlugNetworkCalls(const NetworkCalls& calls);

// The race's calls into the network: each runs the plugged-in function.
int32_t OwnConnectionIndex();
char* ConnectionNameAndPlate(int connection);
const char* ConnectionUserName(int connection);
int ConnectionVote(int connection);
void SetConnectionVote(int connection, int kind);
bool ExpireConnectionVote(int connection);
bool IsPlayerConnecting();
bool IsNetworkDebugShown();
void SendToConnection(int connection, const uint8_t* packet, int length);
void RecycleRaceUniqueId(uint8_t id, int show);
void FormatRaceTrackCode(char* out);
int SendVoteEndRace();
int SendVoteRestart();
int SendVoteQualify();
void CastKickVote();
int CancelKickVote();
int JoinRaceNow();
void SendRaceStartOrder();
// Clears every ready flag and race vote and drops a waiting outcome (with
// nothing plugged in: the same without telling anybody).
void ResetRaceVotes();
bool IsInSimTrackingRace();
bool IsInSimControlling();
void NotifyInSimResult(const Race* race, int index);
void NotifyInSimPlayerLeave(const Race* race, int index, int playersLeft);
void NotifyInSimEvent(int event, const Race* race, int slot, int32_t value);
// A race vote of the connection, and the outcome decided, for a connected
// InSim controller (tracking or not).
void NotifyInSimVoteCast(int connection, int kind);
void NotifyInSimVoteDecided(int kind);
// The lap (split 0) or split 1..3 of the car, for each slot it is the car of.
void NotifyInSimCarTime(const Car* car, int split, int32_t time);
bool IsOutSimOpen();
void ConnectOutSim();
void SendOutSimMotion(const Car* car, int32_t raceClock);
void CloseOutSim();
bool IsHostReportingToMaster();
uint32_t MasterUserIdOf(int connection);
void ReportToMaster(int connection, const MasterResultReport& report);
