// Game reports a host relays to the master server for one client
// (MasterReport frames): a length byte (payload length + 5), the tag "ZVP"
// and a zero byte, the report type, then the payload (little-endian).
//
// Only the sending side of the reports is here; the master link itself
// (its socket, hello and replies) installs MasterFrameSender while its
// connection is open and clears it when it closes. Kept for the whole run.
#pragma once
#include <cstdint>

#include "net/multiplayer_state.h"

constexpr uint8_t MR_RESULT = 4;          // a race result was announced
constexpr int MASTER_REPORT_HEAD = 5;     // tag (4) and type (1)
constexpr int MASTER_RESULT_SIZE = 16;    // payload of MR_RESULT
constexpr int MASTER_REPORT_MAX = 255;    // a frame's length byte

// The master user id of each client (0 none); given by the master when the
// client was admitted.
extern uint32_t ClientMasterUserIds[MAX_CLIENTS];

// Sends one whole frame (length byte first) on the host's master link; null
// while the link is closed.
extern void (*MasterFrameSender)(const uint8_t* frame, int length);

// This program hosts a multiplayer game (InMultiplayer, ServerSide), no
// multiplayer replay plays and the master link is open.
bool IsHostOnMaster();

// Writes the frame of a report into frame (payload length + 6 bytes) and
// returns its size; 0 when the payload does not fit a frame (length
// outside 0 .. 250).
int BuildMasterGameFrame(uint8_t type, const uint8_t* payload, int length, uint8_t* frame);

// Sends the report for a client while IsHostOnMaster. Returns 1 when sent,
// 0 when not (no master link, not hosting, a payload too long).
int SendMasterGamePacket(int client, uint8_t type, const uint8_t* payload, int length);

// A race time of hundredths of a second as five bytes: hours (at most 255),
// minutes, seconds, hundredths, 0. A negative time gives zeros.
void WriteMasterRaceTime(int32_t hundredths, uint8_t out[5]);

// One announced race result (MR_RESULT).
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

// The 16-byte payload: u32 user id, u8 track, configuration, reversed, car,
// place, players, laps, then the race time as five bytes.
void WriteMasterResult(const MasterResultReport& report, uint8_t out[MASTER_RESULT_SIZE]);
