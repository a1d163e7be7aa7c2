// The clock of a guest kept in step with the host's: from the leads of the
// host's bundles the guest moves StepClockOrigin, the game-clock time of
// its step 0, so that its StepTarget follows the host's.
//
// A round takes samples, one per bundle of the host. Three samples in which
// the guest runs behind (its lead below 0) or the host sees it ahead (the
// reported lead below 0) move the origin at once by half the two smaller
// ones; otherwise, after 16 samples, the smallest lead and the smallest
// reported lead of the round, whose difference is the clock offset counted
// twice over the same transit time, nudge it by at most 10 ms. Eight more
// bundles pass before the next round starts, so that the move shows in
// the leads first.
#pragma once
#include <cstdint>

constexpr int CLOCK_ROUND_SAMPLES = 16;   // samples of the minimum rule
constexpr int CLOCK_ROUND_END = 24;       // a new round starts at this count
constexpr int CLOCK_QUICK_SAMPLES = 3;    // samples behind or ahead that move at once
constexpr int CLOCK_NUDGE_LIMIT_MS = 10;  // the most the minimum rule moves the origin

struct ClockAlignment {
  int32_t samples;                          // bundles counted in this round
  int16_t behind[CLOCK_QUICK_SAMPLES];      // ms the guest ran behind
  int32_t behindCount;
  int16_t ahead[CLOCK_QUICK_SAMPLES];       // ms the host saw the guest ahead
  int32_t aheadCount;
  int16_t smallestLead;                     // frames; 32767 at the start of a round
  int16_t smallestReportedLead;
};
// ---- Cleared by ResetFrameBundles.
extern ClockAlignment HostClock;

// A new round: no samples, both smallest values 32767.
void StartClockRound();

// Guest: one bundle of the host arrived, with the host record's lead and
// reported lead (frames). "InitTime -= %d" or "InitTime += %d" (network
// debugging) when the origin moves by a quick rule.
void AlignClockToHost(int16_t lead, int16_t reportedLead);
