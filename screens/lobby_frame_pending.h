// The game protocol as an offline lobby needs it, until the protocol is
// built: the lobby's own frame bundle is read back as this computer's next
// frame, join requests are admitted at once, and the cars are "sent" by
// filling the slots' car choices.
//
// A stand-in: it handles only the packets the race setup and track
// selection screens send (10 change track, 11 remove or swap, 14 ready,
// 18 pit, 29 qualifying, 30 laps, 31 wind) and only for a game on this
// computer alone. The integrator deletes this file when the protocol lands.
#pragma once
#include <cstdint>

struct Screen;

// This computer's ready flag (the client record's), 0 or 1.
extern int32_t OwnReady;
// 1 once every local slot has its car: the race may start.
extern int32_t RaceStartRequested;
// The last player id given out, 1..255.
extern int32_t LastPlayerId;
// The host's game flags as a guest sees them: bit 0 guests may vote to
// kick or ban, bit 1 guests may select the track.
extern int32_t HostFlags;

// True on a guest of a multiplayer game.
bool IsGuestGame();

// Clears the offline game state: ready flag, start request, the bundle.
void ResetOfflineGame();

// Marks the race as ready to start (every local slot has its car).
void RequestRaceStart();

// The local human asks to join: added to the current race with a new id.
void SendJoinRequest();

// AI driver index (0..11) asks to join: SendAiJoinRequest, then added to
// the current race with a new id.
void AdmitAiJoinRequest(int index);

// Fills the car choice of the slot (the chosen car, setup and colours);
// -1 when the chosen car is not a built-in car (nothing changes), else 0.
int SendSlotCar(int slot);
// 1 when the slot has been given its car.
int HasSentCar(int slot);

// A track change request (packet 10, 36 bytes): a guest sends it to the
// host; offline (or on the host) it is accepted at once and goes into the
// frame bundle.
void SendTrackChangeRequest(const uint8_t packet[36]);

// Reads the frame bundle built this frame as the next processed frame and
// empties it; the race setup screen applies what it changed. Returns the
// number of packets read.
int ProcessLobbyFrame();
