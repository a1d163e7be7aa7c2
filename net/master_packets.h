// The host's packets to the master server over the host link: the tagged
// packets and the game reports (ZVP frames, net/packet_to_master_report.h).
//
// Tagged packets are [tag "XXX" and a zero byte][fields], little-endian.
// All go only while IsHostOnMaster, except JRA (the join handshake's),
// JOK, OOS, UMP and HUF, which need only an open link. Each sender returns 1 when the packet went,
// 0 when it was not sent.
#pragma once
#include <cstdint>

// Sizes of the tagged packets, tag included.
constexpr int HVP_SIZE = 8;    // the version record
constexpr int HIP_SIZE = 16;   // track, config - 1, reversed, guest slots, s32 rules, s32 flags
constexpr int HPP_SIZE = 68;   // 16 x u32 master user ids
constexpr int JOJ_SIZE = 8;    // u32 user id
constexpr int JOL_SIZE = 12;   // u32 user id, u32 0
constexpr int HRS_SIZE = 8;    // u8 laps, u8 qualifying minutes, two zero bytes
constexpr int JOK_SIZE = 12;   // u32 ticket id, u16 answer, u16 0
constexpr int SKI_SIZE = 20;   // char[16] skin name
constexpr int HPP_IDS = 16;

// The HIP flag bits added to "MP Flags".
constexpr int32_t HIP_FLAG_QUALIFYING = 4;
constexpr int32_t HIP_FLAG_PASSWORD = 8;

// The game report types (ZVP frames).
constexpr uint8_t MR_LAP = 1;
constexpr uint8_t MR_QUAL_RESULT = 6;
constexpr uint8_t MR_USER_VALUE = 7;
constexpr uint8_t MR_REFRESH = 8;
constexpr uint8_t MR_SPLIT1 = 13;
constexpr uint8_t MR_SPLIT3 = 15;
constexpr uint8_t MR_PITTED = 17;
constexpr uint8_t MR_SPECTATE = 18;
constexpr uint8_t MR_JOINED_RACE = 19;
constexpr uint32_t MASTER_VALUE_LIMIT = 2048;     // user values above are sent as
constexpr uint32_t MASTER_VALUE_TOO_LARGE = 65533;
constexpr int32_t MASTER_REFRESH_MS = 240000;     // a client's presence is confirmed this often

// ---- Tagged packets.
// The announcement's packets, built on the main thread for the thread that
// sends them: HVP; HIP (0 when the track is not in the built-in table);
// HPP (the number of ids, 0 when there is none to report).
void BuildHostVersion(uint8_t out[HVP_SIZE]);
int BuildHostInfo(uint8_t out[HIP_SIZE]);
int BuildHostPlayers(int firstClient, uint8_t out[HPP_SIZE]);
int SendHostVersion();                        // HVP
// HIP from the selected track and the settings; -1 (nothing sent) when the
// track is not in the built-in table.
int SendHostInfo();
// HPP with the master user ids of the clients in table order, from
// firstClient on (1 skips a dedicated host's own record); 0 when there is
// none to report.
int SendHostPlayers(int firstClient);
int ReportUserJoined(uint32_t userId);        // JOJ; nothing for user id 0
int ReportUserLeft(uint32_t userId);          // JOL; nothing for user id 0
int SendHostRaceStart(int laps, int qualifyMinutes);  // HRS
int SendJoinAnswer(uint32_t ticketId, uint16_t answer);  // JOK
int SendSkinName(const char* skin);           // SKI, the name cut within 16 bytes

// ---- Game reports of one client; each stamps the client's master
// deadline. A report naming a track or car outside the built-in tables is
// not sent.
// A time of hundredths of a second as minutes, seconds, hundredths, 0.
void WriteMasterLapTime(int32_t hundredths, uint8_t out[4]);
// MR_LAP: userId 0 for a player that is no human.
int ReportLapToMaster(int client, uint32_t userId, int track, int config, int reversed, int car, int32_t hundredths);
// MR_SPLIT1..3: split 1, 2 or 3 of a timed lap, the type held within 13..15.
int ReportSplitToMaster(int client, int split, int32_t hundredths);
// MR_QUAL_RESULT: position from 1, entrants.
int ReportQualifyingResult(int client, int position, int entrants);
// MR_USER_VALUE: the value of a guest's PKT_TO_MASTER, 65533 above 2048.
int ReportUserValue(int client, uint32_t value);
// MR_PITTED, MR_SPECTATE and the other reports of a user id alone
// (SendMasterUserEvent).
int SendMasterUserEvent(int client, uint8_t type);
// MR_JOINED_RACE: the car index of a player taking a car into a running race.
int ReportJoinedRace(int client, int car);
// The lap or split of a lap time packet read on a host on the master, for
// the slot's player (a human's user id, 0 for a computer driver) on the
// race's track in its car; the split's number is the count of the car's
// splits of the lap so far. Finish times are no lap reports.
struct Race;
struct PlayerSlot;
void ReportLapTimeToMaster(const Race& race, const PlayerSlot& slot, uint8_t kind, int32_t hundredths);
// MR_REFRESH for every client with a user id whose master deadline passed.
void SendMasterRefreshes();
