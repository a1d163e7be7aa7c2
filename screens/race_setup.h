// The race setup screen: where a race is put together before it starts,
// and the lobby of a multiplayer game.
//
// Single player, the host and every guest use the same screen; what it
// offers differs by role. It shows the player and the car, the track line
// with the track selection, the start grid, the race settings (laps,
// qualifying, wind, AI skill) and, in a multiplayer game, the connections.
// From it the player adds AI drivers, joins the race and starts it. While
// the race runs the screen owns the GameSession and hands each frame to it.
// One exists at a time (RaceSetupScreenPtr).
#pragma once
#include <cstdint>

#include "ui/screen.h"
#include "gfx/colour_config.h"
#include "vehicle/car_setup.h"

struct RaceSetupScreen {
  Screen head;
  char previewCarCode[32];   // car code of the car shown
  char qualifyText[32];      // the settings as shown
  char lapsText[32];
  char windText[32];
  char trackText[96];        // the track line
  int32_t multiplayer;       // 1 when created inside a multiplayer game
  int32_t previewFlags;      // the flags the shown car was chosen with
  CarSetup previewSetup;     // what the shown car carries
  ColourConfig previewColours;
  CarSetup saveSetup;        // a setup being saved from another player
  char saveCarCode[32];
  int32_t leaving;           // the player leaves
  int32_t noSaveOnClose;     // the set-up file is not written on close
  int32_t previewDirty;      // the shown car must be chosen again
  char questionText[128];    // the kick or ban question
  char questionUser[32];     // the user name it concerns
  uint16_t previewAngle;     // turn of the shown car, 65536 per turn
  uint16_t cameraAngleA;     // 0xE000 at creation
  uint16_t cameraAngleB;     // 50062 at creation
  uint8_t dialogOpen;        // a dialog of this screen is open
};

// The race setup screen while it exists, else null.
extern RaceSetupScreen* RaceSetupScreenPtr;

class Car;
// The car the screen shows turning, owned by the screen; null when none.
extern Car* PreviewCar;

// The track of the loaded World ("" without one).
extern char LoadedTrackName[32];
// 1 when the track selection has been applied to the world.
extern int32_t TrackSelectionValid;
// The next AI name to use, 0 to 11.
extern int32_t AiNameIndex;
// The weather index kept when the screen closes.
extern int32_t DefaultWeather;
// 1 while the setup is for hot lapping (set by its opener).
extern int32_t HotLapMode;

// Creates the screen as the parent's child, makes it active and returns it
// (null when it cannot be allocated). Offline it makes a new Race, reads
// the last set-up from "data\misc\cfg.rac" when a world is loaded (its
// refusal box is closed at once and the defaults apply: 3 laps, the local
// player joins) and applies the track selection.
Screen* CreateRaceSetupScreen(Screen* parent);

// The update callback: closes the screen when asked (writing the set-up
// unless noSaveOnClose), steps the lobby's frames, hands a running session
// or an open child the frame, and otherwise builds the buttons, loads the
// world one step per frame and keeps the track line and settings texts.
Screen* UpdateRaceSetup(Screen* screen);

// The input callback: keys go to a running session; otherwise Esc opens
// the options menu as the child (dialogOpen set), "/" and "T" the chat entry,
// "H" the message history, "Q" and "X" leave; mouse events go to the
// buttons.
void RaceSetupInput(Screen* screen, int32_t type, void* data);

// The row buttons: id 0 asks whether to end or leave the online game, id 1
// leaves (offline: closes the screen), id 2 the garage (packet 18), id 3
// the track selection, id 4 the options menu on the Player page.
void RaceSetupAction(Screen* screen, int32_t ignored, intptr_t id);

// True when the race setup screen exists, has no child screen and no race
// or replay runs.
bool IsRaceSetupOnTop();
// Loads SelectedTrack when it differs from LoadedTrackName; otherwise,
// with an idle world, clamps the configuration (1 .. count), reverse (0 ..
// 1) and weather (0 .. count - 1) of TrackChoice and selects them in the
// world when they differ, reading the world's values back.
void ApplyTrackSelection();

// 1 when the track would open (CanOpenTrack); else 0, its refusal shown
// in a message box over the race setup screen's top child (in the message
// lines without the screen).
int CanLoadTrack(const char* name);

// LoadedTrackName (and the race's track) = SelectedTrack; the world is
// replaced by a new one opened with TrackChoice, and 1 is returned. A
// track that cannot be opened (CanLoadTrack) leaves the world, the loaded
// track and the race as they were, SelectedTrack and TrackChoice back on
// the loaded world's, and returns 0.
int LoadSelectedTrack();

// Starts the race when every player's computer is ready: returns the slot
// of a player whose computer is not ready (nothing starts), -1 otherwise.
// RacePhase becomes 2 when qualifying is possible and minutes are set, else 1; without a world
// nothing starts. The race takes skill, qualifying, laps, wind and hot-lap
// mode and the loaded track's name, and the session starts.
int TryStartRace();

// Starting at AiNameIndex, the first of the 12 AI names that no player of
// the current race has (case-insensitive), moving the index round modulo
// 12: returns 1 with AiNameIndex on it, or 0 when all 12 are in use (the
// index back where it started).
int PickFreeAiName();

// True when qualifying can be run: laps not 0 and the selected
// configuration's path is a closed circuit.
bool IsQualifyingPossible();

// After a graphics device reset: the shown car is chosen again.
void ReloadRaceSetupCar();

// Frees the shown car and opens the garage as the screen's child (nothing
// without the screen or while it has a child).
void OpenGarageFromRaceSetup();
