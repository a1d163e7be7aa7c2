/*
 * Holds the gain ListenToCar takes as full level, set exponentially.
 */
#include "vehicle/car_sound_volume.h"

#include <cmath>

float CarSoundGain = 1.0f;

void SetCarSoundVolume(float level) { CarSoundGain = std::pow(1.15f, level) * 0.0610985f; }
