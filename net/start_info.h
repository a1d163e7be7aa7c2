// The start information: what a guest entering a running session must know
// of it, sent portion by portion, one portion for each request of the
// newcomer (packet 22), and written whole at the head of a multiplayer
// replay. The portions go as plain frames [L][packet], without a channel
// byte, and are read by the join screen:
//   47 layout block   132 bytes: count (at most 16), last-block flag, 0, 16 layout records
//   4  player          64 bytes: 0, 0, 0, PlayerInfo
//   5  car            240 bytes: PlayerSlot::PackCar, the check word being
//                     RandomSeed (one step on) x 65536 + ProcessedFrame
//   50 result          84 bytes: 1 on the last result else 0, 0, 0, RaceResult
//   7  client          60 bytes: UCID, 0, 0, char[32] name and plate, char[24] user name
//   19 join start      12 bytes: the newcomer's UCID, 0, qualifying minutes,
//                     race laps, wind level, RacePhase, packets per second,
//                     u32 FrameLag
#pragma once
#include <cstdint>

constexpr uint8_t PKT_JOIN_RESULT = 50;
constexpr uint8_t PKT_NEW_CONNECTION = 7;
constexpr uint8_t PKT_JOIN_START = 19;
constexpr int PKT_JOIN_RESULT_SIZE = 84;
constexpr int PKT_NEW_CONNECTION_SIZE = 60;
constexpr int PKT_JOIN_START_SIZE = 12;
constexpr int START_INFO_TO_REPLAY = -1;  // SendStartInfo's target: the multiplayer replay

// The stages, in order.
enum StartInfoStage : int32_t {
  SI_LAYOUT = 0,   // the layout objects, 16 a portion
  SI_PLAYERS = 1,  // one player (and its car) a portion
  SI_RESULTS = 2,  // every result in one portion
  SI_CLIENTS = 3,  // every client and the join start in one portion
  SI_DONE = 4,
};

// ---- The host's start information state: reset for each new guest.
struct StartInfoState {
  int32_t stage;  // StartInfoStage
  int32_t item;   // the next layout object or player of the stage
};
extern StartInfoState StartInfo;

// Stage SI_LAYOUT, item 0.
void ResetStartInfo();

// Moves past the stages with nothing to send: the layout without a world
// or layout objects, the players when the race holds none, the results
// when it holds none; each move sets the item to 0.
void AdvanceStartInfo();

// Sends the portion of the stage to the connection (the caller has its
// joined flag on), or with START_INFO_TO_REPLAY into the multiplayer
// replay, and moves on: a layout block (the last flagged moves to the
// players); a player and, when it has chosen a car, its car (after the
// last player the results, or the clients when there are none); every
// result, the last flagged; packet 7 for every client and packet 19 with a
// new unique id for the newcomer. Nothing once done.
void SendStartInfo(int target);

// Runs every stage from the start into the multiplayer replay being
// recorded.
void WriteJoinInfoToReplay();

// The writer of the replay's start records, one packet each:
// WriteMprStartRecord (race/mpr_recording.h), which writes while a
// recording takes them; null: the packets go nowhere.
extern void (*StartInfoReplayWriter)(const uint8_t* packet, int length);
