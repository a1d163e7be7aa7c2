// The sounds of the interface: a button's click, a refused key, and the
// system and error message lines.
//
// Sound output lies on the floor above the interface, so the interface
// names its cues and the sound floor plugs in the player that turns each
// into its sample. Until it is plugged in a cue is silent.
#pragma once
#include <cstdint>

enum InterfaceCue : int32_t {
  CUE_BUTTON_CLICK = 0,  // a button press, panned by its x position
  CUE_INVALID_KEY = 1,   // a refused key, a full text field
  CUE_SYSTEM_LINE = 2,   // a system message line
  CUE_ERROR_LINE = 3,    // an error or alert message line
};

// The player of the cues, with the left and right gains (0 to 1).
extern void (*InterfaceCuePlayer)(InterfaceCue cue, float leftGain, float rightGain);

// Plays the cue through the player; nothing without one.
void PlayInterfaceCue(InterfaceCue cue, float leftGain, float rightGain);
