// Internals shared by the game-controller files.
#pragma once

// Finds the force-feedback controller that "Skip FF" names and gives it a
// constant-force effect (StartDirectInput, when "Use FF" is on).
void SetUpForceFeedback();

// Releases the force-feedback effect and device and clears their state.
void ReleaseForceFeedback();
