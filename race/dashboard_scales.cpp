/*
 * Converts car values in physical units into what the dials show, without keeping any state.
 */
#include "race/dashboard_scales.h"

#include "base/sim_math.h"

namespace {

constexpr float BAR_TENTHS = 10.0f;  // per bar
constexpr float PSI_PER_BAR = 14.7f;

float TurboFactor(int32_t psiBar) { return psiBar ? BAR_TENTHS : PSI_PER_BAR; }

}  // namespace

int32_t SpeedDialRange(float topSpeed, float unit) {
  // An exact multiple of ten still moves up, 250 giving 260, so the scale ends above the top
  // speed.
  const int32_t top = static_cast<int32_t>(unit * topSpeed);
  return 10 * (top / 10 + 1);
}

int32_t TurboDialRange(float maximumBoost, int32_t psiBar) { return SimRound(TurboFactor(psiBar) * maximumBoost); }

float TurboDialValue(float boost, int32_t psiBar) {
  const float value = TurboFactor(psiBar) * boost;
  return value > 0.0f ? value : 0.0f;
}

// Dividing by 2 pi gives turns per second, and 0.06 makes them thousands per minute: 733 rad/s
// gives about 7.0.
float RevDialValue(float engineSpeed) { return engineSpeed * 0.1592357f * 0.06f; }

const char* GearText(int32_t gear) {
  static const char* const texts[] = {"R", "N", "1", "2", "3", "4", "5", "6"};
  if (gear < 0 || gear >= 8) return "";
  return texts[gear];
}
