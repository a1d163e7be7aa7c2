// The player options page (page 4 of the options menu, and the first step
// of the first-start sequence): the player's name, number plate and
// country, driving position, units, the interface language, the credits
// counter and the driver's appearance (figure, helmet skin and helmet
// colour) with a turning 3D preview of the driver. Changes of name, figure
// and helmet are announced to the game when the page closes.
//
// The page is created by CreatePlayerOptions (screens/option_pages.h).
#pragma once
#include <cstdint>

#include "base/file_list.h"
#include "ui/screen.h"
#include "race/player_info.h"
#include "vehicle/animation.h"
#include "vehicle/helmet.h"

struct HumanFigure;

constexpr int PLAYER_PLATE_SIZE = PLAYER_NAME_SIZE - PLAYER_NAME_FIELD;  // 8 characters
// Most language buttons the page shows; with more files the picker opens.
constexpr int PLAYER_OPTIONS_LANGUAGE_ROWS = 16;
// Longest language name listed, characters.
constexpr int PLAYER_OPTIONS_LANGUAGE_NAME = 32;

struct PlayerOptions {
  Screen head;                        // update UpdatePlayerOptions, input PlayerOptionsInput
  char nameAtOpen[PLAYER_NAME_SIZE];  // the player name (24) and plate (8) when the page opened
  int32_t figureAtOpen;               // "Human Index" when the page opened
  int32_t figure;                     // the driver figure shown
  OccupantPose pose;                  // the preview figure's pose (bones owned)
  HumanFigure* figureRecord;          // the human model's figure of `figure`; null without a model
  int32_t firstStartMode;             // 1 when opened by the first-start sequence
  int32_t helmetChanged;              // the helmet skin or colour was changed
  char plate[PLAYER_PLATE_SIZE + 1];  // the number plate being edited, terminated
  char creditsText[64];
  Helmet helmet;                      // the preview's helmet
  FileList languages;                 // "data\language\*.txt", names without extension, newest first
  uint16_t previewAngle;              // turn of the preview figure, 1/65536 of a turn
};

// The open page; null while it is closed.
extern PlayerOptions* CurrentPlayerOptions;

// The update callback: when closed, announces the changes (name and plate,
// figure, helmet) through the frame bundle, saves the settings (not in
// first-start mode) and frees the page; otherwise runs the child, follows
// "Human Index", and builds the rows, the right-side controls and the
// preview.
Screen* UpdatePlayerOptions(Screen* screen);

// The input callback: mouse events go to the buttons; keys go to
// HandleDefaultKeys, except in first-start mode, where they are ignored.
void PlayerOptionsInput(Screen* screen, int32_t type, void* data);

// Clamps `figure` to the human model's figures (0 when beyond them), takes
// its record and poses it: one of the body's stored poses whose flag bit 0
// is set, picked at random through RandomSeed, or else the skeleton's
// current pose. Without a loaded model the pose stays empty.
void LoadPreviewFigure(PlayerOptions* page);

// Moves "Human Index" to the next (id 1) or previous (id 0) selectable
// figure, wrapping over the figures. A figure is selectable when it can
// sit in a car, or always while Ctrl and Shift are held. Nothing changes
// when no other figure is selectable.
void StepFigure(Screen* screen, int32_t press, intptr_t id);

// Every text back to its built-in English, then, unless the name is
// "English" (any case), the language file loaded and its name stored in
// "Language"; for "English", "Language" becomes empty.
void SelectLanguage(const char* name);

// After a display device reset, when the page exists: the preview figure
// posed again and the helmet built again.
void ReloadPlayerOptionsPreview();

// Draws the preview figure with its helmet, turned, to the right of the
// rows, through the preview camera; the view in use before is put back.
void DrawPlayerPreview(PlayerOptions* page);
