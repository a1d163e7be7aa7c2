// The overall gain of the car sounds.
//
// Every car voice is scaled by CarSoundGain, which the sound options set
// from the "Car Overall Vol" setting: each step of the setting is a factor
// of 1.15, and level 20 is unity.
#pragma once

// The car gain: 1.0 until SetCarSoundVolume is called.
extern float CarSoundGain;

// Car gain = 1.15^level x 0.0610985 (= 1.15^(level - 20)).
void SetCarSoundVolume(float level);
