/*
 * Fades linearly: 54 m gives 255 - 102 = 153.
 */
#include "race/race_texts_name_label.h"

#include "base/sim_math.h"

int NameLabelAlpha(float distance) {
  constexpr float FADE_FROM = 50.0f;  // m
  constexpr float FADE_RATE = 25.5f;  // alpha per metre
  // Written as a negation so that a NaN distance also returns 255.
  if (!(distance > FADE_FROM)) return 255;
  const int alpha = 255 - static_cast<int>(SimRound((distance - FADE_FROM) * FADE_RATE));
  return alpha < 0 ? 0 : alpha;
}
