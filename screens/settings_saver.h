// Saving the settings from the screens: the shell keeps the player's choice
// and the chosen adapter with the settings files, and plugs its saver in at
// start-up (PlugSettingsSaver). With nothing plugged in, nothing is saved.
#pragma once

void PlugSettingsSaver(void (*save)());

// The player's choice into the settings, then "cfg.txt" and "card_cfg.txt"
// written, by the plugged-in saver.
void SavePlayerSettings();
