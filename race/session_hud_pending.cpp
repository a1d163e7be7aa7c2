/*
 * Works out dial scales, dial readings, gear text and label opacity, each from its arguments
 * alone.
 */
#include "race/session_hud_pending.h"

#include "app/sim_math.h"

void DrawSessionTexts(const RaceTextState&, float) {}
void DrawTimingPanel(const RaceTextState&, float) {}
void DrawDial(const Dial&, float, float) {}
void DrawSteerIndicator(const float*, float) {}
void DrawControlBars(float, float, float, float, float, float) {}

int32_t SpeedDialRange(float topSpeed, float unit) {
  // Dividing as integers before adding 1 keeps the range above the converted top speed: 250 and
  // 259 both give 260.
  return 10 * (static_cast<int32_t>(unit * topSpeed) / 10 + 1);
}
int32_t TurboDialRange(float maximumBoost, int32_t psiBar) {
  return SimRound((psiBar ? 10.0f : 14.7f) * maximumBoost);
}
float TurboDialValue(float boost, int32_t psiBar) {
  const float v = (psiBar ? 10.0f : 14.7f) * boost;
  return v > 0.0f ? v : 0.0f;
}
float RevDialValue(float engineSpeed) { return engineSpeed * 0.1592357f * 0.06f; }
const char* GearText(int32_t gear) {
  static const char* const texts[8] = {"R", "N", "1", "2", "3", "4", "5", "6"};
  return gear >= 0 && gear < 8 ? texts[gear] : "";
}
int NameLabelAlpha(float distance) {
  if (distance <= 50.0f) return 255;
  // 54 m gives 255 - 102 = 153; well past 60 m the result is negative, hence the clamp.
  const int a = 255 - SimRound((distance - 50.0f) * 25.5f);
  return a < 0 ? 0 : a;
}
