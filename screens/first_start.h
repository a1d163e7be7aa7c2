// The first-start sequence: four screens that lead a new player to the main
// menu, each with a button back and a button on: the player page, the
// garage and the controls (each in its first-start form), then five tips.
// "GO" on the tips opens the main menu and saves the settings and the
// controller calibration; "exit" on the player page leaves the program
// through the credits and closing screens.
#pragma once
#include <cstdint>

#include "ui/screen.h"

constexpr int32_t FIRST_START_STEPS = 4;
// The help section and title of the last step.
constexpr const char* FIRST_START_TIPS_SECTION = "first_tips";

struct FirstStartSequence {
  Screen head;
  int32_t step;  // 0..3, the screen shown
  int32_t move;  // 0, +1 or -1: the step change the next update applies
};

// Creates the sequence as the active screen with step 0 open as its child.
Screen* CreateFirstStart(Screen* parent);

// The click callback of both buttons: id 0 back, id 1 next. Only while a
// step screen is open without a child of its own: the step screen is closed
// at once and the next update moves on.
void FirstStartMove(Screen* screen, int32_t ignored, intptr_t id);
