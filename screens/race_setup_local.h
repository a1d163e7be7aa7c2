// Internals of the race setup screen shared by its files.
#pragma once
#include <cstdint>

#include "screens/car_preview_frame.h"

struct RaceSetupScreen;
struct Screen;

// Builds the screen's buttons for this frame (race_setup_buttons.cpp).
void AddRaceSetupButtons(RaceSetupScreen* rs);

// The qualifying, laps and wind texts of the screen from the settings.
void UpdateRaceSetupTexts(RaceSetupScreen* rs);

// The track line: the loaded track, its configuration when it has two or
// more, "reversed", and its weather when it has two or more; "[no track]"
// without a world.
void FormatTrackLine(char* out, int size);

// The lobby's step of its own frames: the bundle read back and the cars of
// this computer's slots sent.
void StepLobbyFrames();

// Bits of the value word of the setting arrows: the setting and the
// direction (1 raises).
constexpr int SETTING_QUALIFY = 0;
constexpr int SETTING_LAPS = 1;
constexpr int SETTING_WIND = 2;
constexpr int SETTING_SKILL = 3;

// A setting arrow was clicked: value = setting x 2 + direction; the press
// code's bit of value 2 asks for a step of 10. Qualifying (0 .. 60), laps
// (0 .. 255) and wind (0 .. 2) go as packets 29, 30, 31 through the frame
// bundle; nothing is sent at a limit. Skill changes "Skill Level" (0 .. 4).
void StepRaceSetting(Screen* owner, int32_t pressCode, intptr_t value);

// Slot buttons: remove (packet 11) and select.
void RemoveSlotClicked(Screen* owner, int32_t, intptr_t slot);
void SelectSlotClicked(Screen* owner, int32_t, intptr_t slot);
// "add AI driver", "join race" / "swap position".
void AddAiClicked(Screen* owner, int32_t, intptr_t);
void JoinOrSwapClicked(Screen* owner, int32_t, intptr_t);
// Ready / GO (1) and cancel (0): packet 14.
void ReadyClicked(Screen* owner, int32_t, intptr_t value);

// The preview (race_setup_preview.cpp). UpdateRacePreview: when the
// preview is dirty or the selected slot is gone the car is freed; the shown
// player is the selected slot or, without one, the local options; a
// changed car code or flags rebuilds the car (loaded with no world). When the local player's shown car costs more credits than held,
// the second built-in car is chosen and every local human slot is removed
// (packet 11).
void UpdateRacePreview(RaceSetupScreen* rs);
// Where the preview car shows whole, at every angle it turns to: right of
// the start grid's names, above the track map and the race settings.
extern const ScreenFrame LobbyCarFrame;
// Where the track map shows whole, turned as it is: right of the car's
// frame's lower half, above the race settings.
extern const ScreenFrame LobbyMapFrame;
// Draws the track map of the loaded, idle world turned by start place 0's
// heading (stride 2) inside LobbyMapFrame, and the preview car turning by
// 4 x ElapsedMs per frame, its centre at the middle of LobbyCarFrame, seen
// from a fixed distance at level-of-detail scale 1 (0.333 on wide
// screens). Nothing while nothing is drawn.
void DrawRacePreview(RaceSetupScreen* rs);
// Frees PreviewCar (null afterwards).
void FreePreviewCar();
