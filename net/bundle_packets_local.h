// Inside the reader of the frame bundle packets: the handlers of every type,
// grouped by what they change, and the few helpers they share. The reader
// (net/bundle_packets.cpp) has checked the packet's size, its sender and
// the player it names before a handler runs, so p holds at least the
// type's size (size bytes in all).
#pragma once
#include <cstdint>

struct PlayerSlot;

// A little-endian u32 of a packet.
uint32_t ReadPacketU32(const uint8_t* p);
// A system message with the name in its %s.
void ShowWithName(const char* format, const char* name);
// The one of three texts that suits the body of the player's driver figure
// (his, her, neither).
const char* ByFigureBody(const PlayerSlot& slot, const char* his, const char* her, const char* other);
// The slot of a client's player (Race::FindPlayerOfConnection), or null.
PlayerSlot* SlotOfClient(int client);
// The name (a skin) of a field of size bytes ended within the field and
// cleaned of the characters a file name may not hold; the bytes after the
// end are zeroed. A field without its end within size bytes is cut at
// size - 1 when cut is set, else kept at size characters.
void CleanSkinName(char* field, int size, bool cut);

// Players, cars and their looks (net/bundle_packets_players.cpp).
void ReadCarValue(int client, const uint8_t* p, int size);      // 2
void ReadUpdatePlayer(int client, const uint8_t* p, int size);  // 4
void ReadUpdateCar(int client, const uint8_t* p, int size);     // 5
void ReadChangeName(int client, const uint8_t* p, int size);    // 6
void ReadChangePlayer(int client, const uint8_t* p, int size);  // 8
void ReadSwapSide(int client, const uint8_t* p, int size);      // 9
void ReadRemovePlayer(int client, const uint8_t* p, int size);  // 11
void ReadStartOrder(int client, const uint8_t* p, int size);    // 15
void ReadChangeInfo(int client, const uint8_t* p, int size);    // 56

// The session: track, settings, rules and who takes part
// (net/bundle_packets_session.cpp).
void ReadChangeTrack(int client, const uint8_t* p, int size);      // 10
void ReadFrameLag(int client, const uint8_t* p, int size);         // 12
void ReadLagReport(int client, const uint8_t* p, int size);        // 13
void ReadSetReady(int client, const uint8_t* p, int size);         // 14
void ReadNewGuest(int client, const uint8_t* p, int size);         // 20
void ReadTrackLoaded(int client, const uint8_t* p, int size);      // 23
void ReadSsConstants(int client, const uint8_t* p, int size);      // 26
void ReadChangeQualifying(int client, const uint8_t* p, int size); // 29
void ReadChangeLaps(int client, const uint8_t* p, int size);       // 30
void ReadChangeWind(int client, const uint8_t* p, int size);       // 31
void ReadGuestConnecting(int client, const uint8_t* p, int size);  // 34
void ReadGuestFailed(int client, const uint8_t* p, int size);      // 35
void ReadSetupSent(int client, const uint8_t* p, int size);        // 37
void ReadPacketsPerSecond(int client, const uint8_t* p, int size); // 43
void ReadChangeLapsClear(int client, const uint8_t* p, int size);  // 53
void ReadAllowedCars(int client, const uint8_t* p, int size);      // 54
void ReadHostFlags(int client, const uint8_t* p, int size);        // 55
void ReadLeave(int client, const uint8_t* p, int size);            // 59

// The race under way: commands, pits, times, signals, wind, layout and
// the synchronisation check (net/bundle_packets_race.cpp).
void ReadPlayerAction(int client, const uint8_t* p, int size);  // 17
void ReadPit(int client, const uint8_t* p, int size);           // 18
void ReadFinished(int client, const uint8_t* p, int size);      // 28
void ReadHorn(int client, const uint8_t* p, int size);          // 32
void ReadCarSwitch(int client, const uint8_t* p, int size);     // 33
void ReadSyncRequest(int client, const uint8_t* p, int size);   // 38
void ReadLapTime(int client, const uint8_t* p, int size);       // 40
void ReadWind(int client, const uint8_t* p, int size);          // 41
void ReadLayoutEdit(int client, const uint8_t* p, int size);    // 46
void ReadLayoutChunk(int client, const uint8_t* p, int size);   // 47
void ReadSyncReply(int client, const uint8_t* p, int size);     // 48
void ReadTimePenalty(int client, const uint8_t* p, int size);   // 51
