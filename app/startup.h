// Program start-up and shutdown, and the small services other parts call
// later: the controllers' start and stop, the mouse clip and SaveSettings.
//
// Start-up brings every subsystem up in one fixed order, writing a progress
// word to "deb.log" before each step, so the log's last word names the step
// at which a failed start stopped. A start-up failure is fatal: its text
// goes to "deb.log" and an error box, and no shutdown step runs.
#pragma once
#include <cstdint>

#include "base/program_mode.h"
#include "race/player_choice.h"  // PlayerChoice, which SaveSettings keeps

struct Screen;

// Runs every start-up step with the command-line text (null or empty for
// none) and the window's show command (0 keeps it hidden). Returns 1 with
// the frame loop's first root screen in root, or 0 after a fatal failure,
// which has been written to "deb.log" and shown in the error box.
int StartUp(const char* commandLine, int showCommand, Screen** root);

// The default camera and the preview camera at their start place, lit by
// the "Ground", "Sky High" and "Sky Low" settings; the default camera
// becomes the current view.
void InitDefaultCameras();

// Every shutdown step, in order.
void ShutDown();

// Copies PlayerChoice into its saved settings, then writes "cfg.txt" and
// "card_cfg.txt".
void SaveSettings();

// Tries the head tracker at the first call (logging "TrackIR initialised" or
// "TrackIR not initialised"), takes the pedal mode of the bindings from the
// "Dual Axis" setting, then, except in the console modes, starts the game
// controllers.
void StartControllers();

// Except in the console modes, stops the game controllers.
void StopControllers();

// Clips the cursor to the main window's rectangle on the screen.
void ClipMouseToWindow();

// Releases any cursor clip.
void FreeMouseClip();

// Clips or frees the cursor as the "Screen Options" bit of the present
// mode asks: 0x100 in windowed mode, 0x200 in full screen.
void ApplyMouseClip();

// CTRL+C: flips that bit, clips or frees the cursor and says so in a
// message line.
void ToggleMouseClip();
