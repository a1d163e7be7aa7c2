/*
 * Commands change TimeScale before calling ShowTimeRate, which may still adjust it before showing
 * it: 2.1 halved gives 1.05, which becomes 1.0.
 */
#include "race/time_rate.h"

#include "app/frame_loop.h"
#include "base/language.h"
#include "ui/message_list.h"
#include "gfx/palette.h"

void ShowTimeRate() {
  const float d = TimeScale - 1.0f;
  if (d > -0.1f && d < 0.1f) TimeScale = 1.0f;
  AddMessageFloat(TXT_3a_timexrat, TimeScale, &Palette[18]);
}

void SlowTime() {
  if (TimeScale > TIME_RATE_SLOW_LIMIT) TimeScale *= 0.5f;
  ShowTimeRate();
}

void SpeedUpTime() {
  if (TimeScale >= TIME_RATE_FAST_LIMIT) return;
  TimeScale *= 2.0f;
  ShowTimeRate();
}
