#include "vehicle/car_sound_volume.h"

float CarSoundVolume = 16.0f;

void SetCarSoundVolume(float volume) { CarSoundVolume = volume; }
