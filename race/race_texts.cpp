/*
 * Chooses and draws the one large line over the race view. ComposeSessionTexts walks a fixed list
 * of cases and stops at the first that applies, so the order of its tests is the priority of the
 * messages. The helpers above it build the longer lines, and DrawSessionTexts draws the result in
 * the split text colour. The code keeps nothing between frames: it works from the RaceTextState
 * passed in, the current race and world, and a few globals.
 */
#include "race/race_texts.h"

#include <cstdio>
#include <cstring>

#include "app/command_line.h"
#include "base/config.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "base/string_helpers.h"
#include "gfx/colour.h"
#include "gfx/scene_choices.h"
#include "gfx/text_drawing.h"
#include "race/dashboard_scales.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_time_format.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {

constexpr int32_t BLINK_BIT = 0x400;            // of the game clock: 1024 ms on, 1024 off
constexpr int32_t DESCRIPTION_MS = 4000;        // the race description after the light clock starts
constexpr int32_t LIGHTS_GREEN = 4;
constexpr int32_t WRONG_WAY_FIRST_MS = 3000;
constexpr int32_t WRONG_WAY_STEADY_MS = 12000;

// Writes the text as the line; 1.
int Put(char* line, size_t size, const char* text) {
  std::snprintf(line, size, "%s", text);
  return 1;
}

// The player name of the race slot that holds the car, empty when none.
void GetViewedPlayerName(const Car* car, char* name, size_t size) {
  // Emptied first, so the name is a valid empty string when there is no race or no slot holds the
  // car.
  name[0] = 0;
  const Race* race = CurrentRace;
  if (!race) return;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (race->slots[i].car == car) {
      std::snprintf(name, size, "%.*s", PLAYER_NAME_FIELD, race->slots[i].info.name);
      return;
    }
}

// The language text of an AI skill level 0..4, or null when there is none.
const char* SkillText(int level) {
  const char* texts[] = {TXT_3a_aiskill0, TXT_3a_aiskill1, TXT_3a_aiskill2, TXT_3a_aiskill3, TXT_3a_aiskill4};
  if (level < 0 || level > 4) return nullptr;
  const char* text = texts[level];
  // An empty text counts as none, so ComposeDescription leaves out the brackets as well.
  return text && text[0] ? text : nullptr;
}

// The vote outcome line; false for an outcome that has none.
bool ComposeVote(int outcome, int countdown, char* line, size_t size) {
  const char* thing;
  const char* action;
  switch (outcome) {
    case 1: thing = TXT_3a_vote_rce; action = TXT_3a_vote_end; break;
    // Reads "restart" when the race is already in the phase voted for, otherwise "start"; outcome
    // 3 does the same for qualifying.
    case 2: thing = TXT_3a_vote_rce; action = RacePhase == RP_RACE ? TXT_3a_vote_rst : TXT_3a_vote_sta; break;
    case 3: thing = TXT_3a_vote_qua; action = RacePhase == RP_QUALIFY ? TXT_3a_vote_rst : TXT_3a_vote_sta; break;
    default: return false;
  }
  // Counts down in whole seconds and ends on 1, not 0: a countdown of 250 shows 3, and 99 shows 1.
  std::snprintf(line, size, TXT_3a_votecntd, thing, action, countdown / 100 + 1);
  return true;
}

// The finished car's line: disqualified with a pending stop-go penalty,
// else its finish text and time.
void ComposeFinish(const Car& car, int stopGo, char* line, size_t size) {
  // Measured from the car's own start step, in steps of 10 ms, so any wait before that step is not
  // part of the time.
  const int32_t time = car.finishStep - car.raceStartStep;
  if (stopGo) {
    FormatRaceTime(line, TXT_3a_disqualf, 1, time, static_cast<int>(size));
  } else if (car.lapsDone > 0) {
    char finish[CAR_FINISH_TEXT_SIZE + 1];
    // The copy is limited to the field's size and ended here, so the text need not fill or
    // terminate the field in any particular way.
    std::snprintf(finish, sizeof finish, "%.*s", CAR_FINISH_TEXT_SIZE, car.finishText);
    if (finish[0]) {
      char prefix[64];
      std::snprintf(prefix, sizeof prefix, TXT_3a_finishin, finish);
      FormatRaceTime(line, prefix, 1, time, static_cast<int>(size));
    } else {
      FormatRaceTime(line, "", 0, time, static_cast<int>(size));
    }
  } else {
    // A car that finished without completing a lap shows its finish text alone, with no time.
    std::snprintf(line, size, "%.*s", CAR_FINISH_TEXT_SIZE, car.finishText);
  }
}

// The race description: configuration, direction, the kind of session and
// the AI skill; with wind the wind line.
void ComposeDescription(const Race& race, const World& world, SessionTexts* out) {
  char* line = out->line;
  const size_t size = sizeof out->line;
  // This call overwrites the line; the later pieces are appended, so it has to come first.
  std::snprintf(line, size, "%s ", world.GetConfigName());
  if (race.reversed) AppendFormatted(line, static_cast<int>(size), "[%s] ", TXT_3a_reversed);
  // Hot lap mode outranks the lap count, and a race with 0 laps reads as practice whatever the
  // phase is.
  if (race.hotLapMode) {
    AppendFormatted(line, static_cast<int>(size), "%s", TXT_3a_hotlapng);
  } else if (race.laps) {
    if (RacePhase == RP_QUALIFY) {
      if (race.qualifyMinutes == 1)
        AppendFormatted(line, static_cast<int>(size), "%s", TXT_3a_onemnqul);
      else
        AppendFormatted(line, static_cast<int>(size), TXT_3a_xmnsqual, race.qualifyMinutes);
    } else if (race.laps == 1) {
      AppendFormatted(line, static_cast<int>(size), "%s", TXT_3a_onelaptx);
    } else {
      AppendFormatted(line, static_cast<int>(size), TXT_3a_xlapstxt, race.laps);
    }
  } else {
    AppendFormatted(line, static_cast<int>(size), ": %s", TXT_3a_practice);
  }
  if (!MprPlayback) {
    const char* skill = SkillText(race.aiSkill);
    if (skill) AppendFormatted(line, static_cast<int>(size), " (%s)", skill);
  }
  if (race.wind) {
    const bool kmh = CfgMilesKM != 0;
    const float speed = world.windSpeed * (kmh ? SPEED_UNIT_KMH : SPEED_UNIT_MPH);
    std::snprintf(out->second, sizeof out->second, TXT_3a_windspdx, speed, kmh ? TXT_3a_smallkmh : TXT_3a_smallmph);
  }
}

// The start countdowns and "Riding with" after the description; false when
// none applies.
bool ComposeLater(const RaceTextState& state, const Car& car, const Race* race, const World* world, char* line,
                  size_t size) {
  const int laps = race ? race->laps : 0;
  // In qualifying the lights are counted for any track, in a race only when the layout has a start
  // position and laps are set. Light state 1 shows 3, and state 3 shows 1.
  if (world && world->lightState != LIGHTS_GREEN && (RacePhase == RP_QUALIFY || (state.layoutStart && laps))) {
    std::snprintf(line, size, TXT_3a_readycnt, LIGHTS_GREEN - world->lightState);
    return true;
  }
  if (state.layoutStart && car.stepCounter < car.raceStartStep) {
    // Counts whole seconds up to the car's own start step: 250 steps to go show 3, and 50 show 1.
    std::snprintf(line, size, TXT_3a_readycnt, (car.raceStartStep - car.stepCounter) / 100 + 1);
    return true;
  }
  // ComposeSessionTexts has already used this countdown for the lap or split time. It gets here
  // only if the next checkpoint is below 2 or the checkpoint texts are switched off.
  if (car.lapDisplayCountdown > 0 && ViewMode != 2) {
    char name[PLAYER_NAME_FIELD + 1];
    GetViewedPlayerName(&car, name, sizeof name);
    std::snprintf(line, size, TXT_3a_ridingwx, name);
    return true;
  }
  return false;
}

}  // namespace

const char* GetSessionTypeName() {
  const Race* race = CurrentRace;
  // Tested before the phase, so a race without laps is practice even in qualifying. With no race,
  // the phase alone decides.
  if (race && race->laps == 0) return TXT_3a_sesnprac;
  return RacePhase == RP_QUALIFY ? TXT_3a_sesnqual : TXT_3a_sesnrace;
}

bool IsWrongWayShown(int32_t wrongWaySteps) {
  // Widened to 64 bits before the multiplication, so a large step count cannot overflow.
  const int64_t w = static_cast<int64_t>(wrongWaySteps) * 10;
  // 300 steps are exactly 3000 ms and show nothing yet, while 301 do. Later, 1250 steps are 12
  // whole seconds, remainder 0, shown; 1400 are 14, remainder 2, hidden.
  return w > WRONG_WAY_FIRST_MS && (w < WRONG_WAY_STEADY_MS || (w / 1000) % 12 < 2);
}

int ComposeSessionTexts(const RaceTextState& state, SessionTexts* out) {
  char* line = out->line;
  const size_t size = sizeof out->line;
  // Both texts are emptied before the first return, so the caller never reads leftovers.
  line[0] = 0;
  out->second[0] = 0;
  if (state.optionsPage != 0 || !state.hudVisible) return 0;
  const Race* race = CurrentRace;
  const World* world = CurrentWorld;
  const bool blinkOn = (GameClockMs & BLINK_BIT) != 0;

  // An outcome ComposeVote does not know returns false, and the search goes on with the next case.
  if (state.voteOutcome && state.voteCountdown && ComposeVote(state.voteOutcome, state.voteCountdown, line, size))
    return 1;
  // In the dark half of the blink this falls through, so the line alternates with whatever case
  // applies below instead of going blank. The pause text behaves the same way.
  if (state.replayHalted && blinkOn) return Put(line, size, TXT_3a_replyoos);
  if (GamePaused && blinkOn) return Put(line, size, TXT_3a_smlpausd);
  if (world && world->phase != 0) {
    std::snprintf(line, size, "%.*s", static_cast<int>(sizeof world->progressText), world->progressText);
    return 1;
  }
  if (!state.carsLoaded) return Put(line, size, TXT_3a_carerror);
  const Car* car = state.viewedCar;
  if (!car) {
    if (ProgramMode == MODE_NORMAL) std::snprintf(line, size, "%s", TXT_3a_nocarsin);
    // Ends the search even when the line stays empty, because the cases below read the car.
    return 1;
  }
  if (state.viewedRetired) return Put(line, size, TXT_3a_retirecp);
  // Tested before the stop-go case, so a penalty still pending at the finish shows as a
  // disqualification.
  if (car->finished) {
    ComposeFinish(*car, state.viewedStopGo, line, size);
    return 1;
  }
  if (IsWrongWayShown(car->wrongWayTime)) return Put(line, size, TXT_3a_wrngwcap);
  if (state.viewedStopGo) return Put(line, size, TXT_3a_stopgopn);
  if (car->lapDisplayCountdown > 0 && car->nextCheckpoint >= 2 && CfgCheckpointText != 0) {
    FormatRaceTime(line, car->finishCrossed ? TXT_3a_laptimet : TXT_3a_splittmt, 1, car->lastTime,
                   static_cast<int>(size));
    return 1;
  }
  if (race && world && world->lightClockMs < DESCRIPTION_MS) {
    ComposeDescription(*race, *world, out);
    return 1;
  }
  return ComposeLater(state, *car, race, world, line, size) ? 1 : 0;
}

void DrawSessionTexts(const RaceTextState& state, float /*top*/) {
  SessionTexts texts;
  if (!ComposeSessionTexts(state, &texts)) return;
  const uint32_t colour = PackColour(CfgSplitText.r, CfgSplitText.g, CfgSplitText.b);
  // Each text is tested on its own, since a case may apply and still leave its line empty.
  if (texts.line[0]) DrawTextCentredHigh(texts.line, 0.0625f, 0.125f, colour);
  if (texts.second[0]) DrawTextCentred(texts.second, 0.03125f, 0.0625f, colour);
}
