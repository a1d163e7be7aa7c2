// The wind's random walk around its base speed and direction.
#include "world/wind.h"
#include "base/sim_math.h"

#include "world/race_reader.h"
#include "world/world.h"

uint16_t WindSeed = 0;

uint16_t AdvanceWindSeed() {
  // The multiplier 5 and odd increment give the 16-bit state a full period: all 65536 values come
  // up once before the sequence repeats.
  WindSeed = static_cast<uint16_t>(WindSeed * 5u + 1u);
  return WindSeed;
}

void PickRandomWind(float* speed, float* direction) {
  // A draw of 16384 gives 8 x 16384 / 65536 = 2 m/s, or 10 m/s at level 2. The speed is drawn
  // before the direction, so swapping the two would change the wind a given seed produces.
  float s = MaxWindSpeed * static_cast<float>(AdvanceWindSeed()) / 65536.0f;
  if (ChosenWindLevel() == 2) {
    s += MaxWindSpeed;
  } else if (s < 1.0f) {
    s = 1.0f;
  }
  *speed = s;
  *direction = (static_cast<float>(AdvanceWindSeed()) - 32767.0f) * kPi / 32768.0f;
}

void World::SetWind(float speed, float direction) {
  windBaseSpeed = windSpeed = speed;
  windBaseDirection = windDirection = direction;
  windSpeedRate = windDirectionRate = 0.0f;
}

void World::ComputeWindVector() {
  // Adding pi flips both signs, so direction 0 blows along -y: (0, -speed, 0).
  wind[0] = -windSpeed * SimSin(windDirection + kPi);
  wind[1] = windSpeed * SimCos(windDirection + kPi);
  wind[2] = 0.0f;
}

void World::StepWind() {
  // The draw maps to -1 up to just under 1 and changes the rate, not the speed, so gusts build up
  // smoothly. With a base of 8 m/s one step alters the rate by at most 2. A base of 0 keeps the
  // speed at 0, yet the seed still advances.
  windSpeedRate += (static_cast<float>(AdvanceWindSeed()) / 32768.0f - 1.0f) * windBaseSpeed * 0.25f;
  windSpeed += windSpeedRate * 0.01f;
  if (windSpeed < 0.5f * windBaseSpeed) {
    windSpeed = 0.5f * windBaseSpeed;
    windSpeedRate = 0.0f;
  } else if (windSpeed > 1.5f * windBaseSpeed) {
    windSpeed = 1.5f * windBaseSpeed;
    windSpeedRate = 0.0f;
  }
  windDirectionRate += (static_cast<float>(AdvanceWindSeed()) / 32768.0f - 1.0f) * 0.1f;
  windDirection += windDirectionRate * 0.01f;
  // Directions are not wrapped at pi, so these plain comparisons hold even when the base lies
  // close to it.
  if (windDirection < windBaseDirection - kPi / 4.0f) {
    windDirection = windBaseDirection - kPi / 4.0f;
    windDirectionRate = 0.0f;
  } else if (windDirection > windBaseDirection + kPi / 4.0f) {
    windDirection = windBaseDirection + kPi / 4.0f;
    windDirectionRate = 0.0f;
  }
  ComputeWindVector();
}
