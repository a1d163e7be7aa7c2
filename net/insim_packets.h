// The packets InSim sends to its controller, built from the running game.
//
// Every packet starts with its 4-byte tag (three capital letters and 0);
// fields are little-endian. Reliable packets end in a 16-bit sequence
// number that InSimSendReliable writes. Text fields are zero-terminated
// within their width. A time field is minutes, seconds, hundredths and 0;
// an angle is 16 bits with a full turn 65536.
#pragma once
#include <cstdint>

struct Race;

constexpr int INSIM_VERSION_SIZE = 20;
constexpr int INSIM_NODE_LAP_SIZE = 124;
constexpr int INSIM_MULTI_CAR_SIZE = 204;
constexpr int INSIM_MULTI_CAR_ENTRIES = 8;
constexpr int INSIM_NODE_LAP_ENTRIES = 28;
constexpr int INSIM_NEW_PLAYER_SIZE = 100;
constexpr int INSIM_NEW_CONNECTION_SIZE = 60;
constexpr int INSIM_CONNECTION_LEAVE_SIZE = 56;
constexpr int INSIM_PLAYER_RENAME_SIZE = 88;
constexpr int INSIM_PLAYER_PIT_SIZE = 60;
constexpr int INSIM_LAP_SIZE = 92;
constexpr int INSIM_SPLIT_SIZE = 12;
constexpr int INSIM_RACE_ORDER_SIZE = 64;
constexpr int INSIM_RACE_START_SIZE = 20;
constexpr int INSIM_SHORT_SIZE = 8;
constexpr int INSIM_MULTIPLAYER_SIZE = 40;

// The version text and InSim version of "VER".
constexpr const char* INSIM_GAME_VERSION = "0.3H";
constexpr const char* INSIM_PRODUCT = "DRV";
constexpr uint16_t INSIM_PROTOCOL_VERSION = 1;

// The state flags of "STA" (and "SFP").
constexpr uint16_t ISS_GAME = 1;
constexpr uint16_t ISS_REPLAY = 2;
constexpr uint16_t ISS_PAUSED = 4;
constexpr uint16_t ISS_FREE_VIEW = 8;
constexpr uint16_t ISS_FREE_VIEW_ALT = 16;
constexpr uint16_t ISS_FOLLOW = 32;
constexpr uint16_t ISS_HIDE_INTERFACE = 64;
constexpr uint16_t ISS_OVERLAYS = 128;
constexpr uint16_t ISS_MAIN_MENU = 256;
constexpr uint16_t ISS_MULTIPLAYER = 512;
constexpr uint16_t ISS_MP_SPEEDUP = 1024;
constexpr uint16_t ISS_WINDOWED = 2048;
constexpr uint16_t ISS_SOUND_OFF = 4096;
constexpr uint16_t ISS_VIEW_OVERRIDE = 8192;

// 1 while the race's overlays are shown (a state flag of the controller).
extern int32_t OverlaysShown;

// A time in hundredths as minutes (held at 255), seconds, hundredths, 0.
void PutInSimTime(uint8_t* at, int32_t hundredths);
// A text into a field of width bytes, zero-terminated within it.
void PutInSimText(uint8_t* at, const char* text, int width);
// An angle in radians as 16 bits of a turn.
uint16_t InSimAngle(float radians);

// The state flags and the whole "STA" packet of the game now.
uint16_t InSimStateFlags();
void BuildInSimState(uint8_t out[28]);
void MakeInSimVersion(uint8_t out[INSIM_VERSION_SIZE]);
void MakeInSimCamera(uint8_t out[32]);

// Race packets; each answers 0 when its slot, result or connection does
// not exist (or, for the node reports, when no race is under way on a
// track with a driving path).
int MakeInSimNodeLap(uint8_t out[INSIM_NODE_LAP_SIZE]);
int MakeInSimMultiCarInfo(int firstSlot, uint8_t out[INSIM_MULTI_CAR_SIZE]);
int MakeInSimNewPlayer(const Race* race, int slot, uint8_t out[INSIM_NEW_PLAYER_SIZE]);
int MakeInSimNewConnection(int connection, uint8_t out[INSIM_NEW_CONNECTION_SIZE]);
int MakeInSimPlayerPit(const Race* race, int slot, uint8_t out[INSIM_PLAYER_PIT_SIZE]);
int MakeInSimLap(const Race* race, int slot, int32_t lapTime, uint8_t out[INSIM_LAP_SIZE]);
int MakeInSimSplit(const Race* race, int split, int slot, int32_t splitTime, uint8_t out[INSIM_SPLIT_SIZE]);
void MakeInSimRaceOrder(const Race* race, uint8_t out[INSIM_RACE_ORDER_SIZE]);
void MakeInSimRaceStart(const Race* race, uint8_t out[INSIM_RACE_START_SIZE]);
void MakeInSimMultiplayer(uint8_t out[INSIM_MULTIPLAYER_SIZE]);

// The senders: race events only while IsInSimTracking, the multiplayer,
// vote and message packets while connected.
void InSimSendNodeLap();
void InSimSendMultiCarInfo();
void InSimSendNewPlayer(const Race* race, int slot);
void InSimSendNewConnection(int connection);
void InSimSendConnectionLeave(int connection, int left);
void InSimSendPlayerRename(int connection, const char* oldName, const char* newNameAndPlate, int playerId);
void InSimSendPlayerPit(const Race* race, int slot);
void InSimSendLap(const Race* race, int slot, int32_t lapTime);
void InSimSendSplit(const Race* race, int split, int slot, int32_t splitTime);
void InSimSendRaceOrder(const Race* race);
// REO for a start order about to be sent: the player ids in their new
// order (count of them), each paired with its slot in the race.
void InSimSendStartOrder(const Race* race, const uint8_t* ids, int count);
void InSimSendRaceStart(const Race* race);
void InSimSendSessionEnd();
void InSimSendRaceClear();
void InSimSendMultiplayerInfo();
void InSimSendMultiplayerEnd();
void InSimSendVoteNotify(int connection, int action);
void InSimSendVoteAction(int action);
void InSimSendVoteCancel();
