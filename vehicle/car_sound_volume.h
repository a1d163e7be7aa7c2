// The overall volume of the car sounds.
//
// A stand-in for the car sound parameters: it keeps the volume that the
// settings hand over until the car sound code replaces it.
#pragma once

// The volume from the "Car Overall Vol" setting, 0 to 20.
extern float CarSoundVolume;

// Sets the car sound volume (0 to 20).
void SetCarSoundVolume(float volume);
