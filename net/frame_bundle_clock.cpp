#include "net/frame_bundle_clock.h"

#include <cstdint>
#include <cstdio>

#include "base/language.h"
#include "net/network_debug.h"
#include "race/frame_stream.h"
#include "ui/message_list.h"

ClockAlignment HostClock{0, {}, 0, {}, 0, 32767, 32767};

namespace {

// Adds a sample; with the third, the largest is dropped and half the sum
// of the other two (ms) is returned, else -1.
int AddQuickSample(int16_t* list, int32_t* count, int ms) {
  if (ms > 32767) ms = 32767;
  list[(*count)++] = static_cast<int16_t>(ms);
  if (*count < CLOCK_QUICK_SAMPLES) return -1;
  int sum = 0, largest = list[0];
  for (int i = 0; i < CLOCK_QUICK_SAMPLES; ++i) {
    sum += list[i];
    if (list[i] > largest) largest = list[i];
  }
  return (sum - largest) / 2;
}

// Moves the clock origin by ms, held within the 32-bit clock: a host whose
// bundles keep asking for shifts one way can push it no further than the
// clock's ends.
void MoveClockOrigin(int ms) {
  const int64_t moved = int64_t{StepClockOrigin} + ms;
  StepClockOrigin = moved > INT32_MAX ? INT32_MAX : moved < INT32_MIN ? INT32_MIN : static_cast<int32_t>(moved);
}

void DebugShift(const char* format, int ms) {
  if (!NetworkDebug) return;
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, format, ms);
  AddSystemMessage(line);
}

}  // namespace

void StartClockRound() { HostClock = ClockAlignment{0, {}, 0, {}, 0, 32767, 32767}; }

void AlignClockToHost(int16_t lead, int16_t reportedLead) {
  ClockAlignment& a = HostClock;
  if (a.samples >= CLOCK_ROUND_SAMPLES) {
    if (++a.samples >= CLOCK_ROUND_END) StartClockRound();
    return;
  }
  if (lead < 0) {
    const int shift = AddQuickSample(a.behind, &a.behindCount, -10 * lead);
    if (shift >= 0) {
      MoveClockOrigin(-shift);
      DebugShift(TXT_3n_initmsub, shift);
      a.samples = CLOCK_ROUND_SAMPLES;
    }
    return;
  }
  if (reportedLead < 0) {
    const int shift = AddQuickSample(a.ahead, &a.aheadCount, -10 * reportedLead);
    if (shift >= 0) {
      MoveClockOrigin(shift);
      DebugShift(TXT_3n_initmadd, shift);
      a.samples = CLOCK_ROUND_SAMPLES;
    }
    return;
  }
  if (lead < a.smallestLead) a.smallestLead = lead;
  if (reportedLead < a.smallestReportedLead) a.smallestReportedLead = reportedLead;
  if (++a.samples < CLOCK_ROUND_SAMPLES) return;
  int nudge = a.smallestLead - a.smallestReportedLead;
  if (nudge > CLOCK_NUDGE_LIMIT_MS) nudge = CLOCK_NUDGE_LIMIT_MS;
  if (nudge < -CLOCK_NUDGE_LIMIT_MS) nudge = -CLOCK_NUDGE_LIMIT_MS;
  MoveClockOrigin(nudge);
}
