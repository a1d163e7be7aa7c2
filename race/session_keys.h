// The keys of a running race or replay, and the small commands that keys,
// the in-race menu and outside programs share: the choice of the viewed
// car and of the view mode, and the free view.
//
// The owner screen of the session (intro, main menu, race setup) hands its
// key and mouse events to HandleSessionKey while the session runs. Keys
// arrive as the codes of app/window_messages.h (characters as typed,
// KEY_HOME, KEY_F1 to KEY_F3); letters are compared in upper case.
#pragma once
#include <cstdint>

class Car;
struct FloatMatrix;
struct GameSession;

// Display toggles of the race view.
extern int32_t ShowForces;   // 1: the forces on the cars are shown
extern int32_t BlockNotice;  // 1: the driver has announced a block in chat

// Race commands sent as PKT_PLAYER_ACTION {17, action, 0, 0} in the frame
// bundle, read on every machine when the frame is processed.
constexpr int32_t RACE_COMMAND_VOTE_END = 0;     // vote: end the race
constexpr int32_t RACE_COMMAND_VOTE_RESTART = 1; // vote: restart the race
constexpr int32_t RACE_COMMAND_VOTE_QUALIFY = 2; // vote: start qualifying
constexpr int32_t RACE_COMMAND_PAUSE = 4;        // pause toggle
constexpr int32_t RACE_COMMAND_SLOWER = 5;       // time x 0.5 (replays)
constexpr int32_t RACE_COMMAND_FASTER = 6;       // time x 2 (replays)
constexpr int32_t RACE_COMMAND_SPECTATE = 7;     // the sender's player joins the spectators
constexpr int32_t RACE_COMMAND_CANCEL_VOTE = 8;  // the pending vote outcome cancelled

// Adds the race command to this frame's bundle.
void SendRaceCommand(int32_t action);

// One input event of the owner screen: type 1 a key (data addresses the
// int32_t key code), type 2 a mouse event (data addresses the MouseState);
// other types are ignored. Mouse events go to the button list first; one
// it does not take that carries the right button (press 2) recentres the
// cursor when "Steer Look" is above 1 (mouse look).
void HandleSessionKey(GameSession* session, int32_t type, void* data);

// Views the next car of the race in slot order (backwards: the previous
// one), wrapping round: the search starts at the slot of the viewed car
// (slot 0 when none is viewed), skips slots without a car and stops after
// one full turn; nothing when the race has no slots.
void CycleViewedCar(GameSession* session, int backwards);
// The in-car view: view mode 4 with "Driver Pos View", else 3.
void SetInCarView(GameSession* session);
// The slot index whose car is the viewed car, or -1.
int FindViewedPlayerSlot(const GameSession* session);
// Views the car of slot i when a session and a race run in an ordinary
// game (not a dedicated host), i is below the player count and the slot
// has a car (outside programs).
void ViewPlayerByIndex(int i);
// Views the car when a session and a race exist and the car is not null.
void ViewCar(Car* car);
// The free view, in an ordinary game with a session that is not the intro:
// the free camera is placed at the viewed car (in the outside views its
// position, in every view its heading; without a viewed car start place 0
// of the grid), freeView = 1. The free-view screen itself opens once it
// exists.
void EnterFreeView();
// The free camera's heading for a car's orientation (row-major, body to
// world): atan2(-m1, m4) + pi as a 16-bit angle (radians x 10430,
// truncated).
uint16_t FreeViewHeading(const FloatMatrix& orientation);
