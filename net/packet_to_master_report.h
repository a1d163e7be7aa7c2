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
#include "race/network_calls.h"  // MasterResultReport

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

// A packet with a tag ([tag and fields], 1..254 bytes) as one frame of the
// master link through MasterFrameSender: 1, or 0 while the link is closed.
int SendTaggedMasterPacket(const uint8_t* packet, int length);

// This program hosts a multiplayer game (InMultiplayer, ServerSide), no
// multiplayer replay plays and the master link is open.
bool IsHostOnMaster();

// Writes the frame of a report into frame (payload length + 6 bytes) and
// returns its size; 0 when the payload does not fit a frame (length
// outside 0 .. 250).
int BuildMasterGameFrame(uint8_t type, const uint8_t* payload, int length, uint8_t* frame);

// Sends the report for a client while IsHostOnMaster and stamps the
// client's master deadline (GameClockMs + 240000). Returns 1 when sent, 0
// when not (no master link, not hosting, a payload too long).
int SendMasterGamePacket(int client, uint8_t type, const uint8_t* payload, int length);

// A race time of hundredths of a second as five bytes: hours (at most 255),
// minutes, seconds, hundredths, 0. A negative time gives zeros.
void WriteMasterRaceTime(int32_t hundredths, uint8_t out[5]);

// The 16-byte payload of one announced race result (MR_RESULT): u32 user
// id, u8 track, configuration, reversed, car, place, players, laps, then the
// race time as five bytes.
void WriteMasterResult(const MasterResultReport& report, uint8_t out[MASTER_RESULT_SIZE]);
