/*
 * Passes each cue with its gains unchanged to the player, if one is set.
 */
#include "ui/interface_sound.h"

void (*InterfaceCuePlayer)(InterfaceCue cue, float leftGain, float rightGain) = nullptr;

void PlayInterfaceCue(InterfaceCue cue, float leftGain, float rightGain) {
  if (InterfaceCuePlayer) InterfaceCuePlayer(cue, leftGain, rightGain);
}
