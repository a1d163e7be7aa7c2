/*
 * Gives a new race its defaults, tracks whether the current and next hot lap count, finds players
 * and names finishing places. A lap's state is set in hotLapNext, and AdvanceHotLap moves it to
 * hotLapCurrent. The searches return a pointer to the race's own slot, or null.
 */
#include "race/race.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/language_texts.h"
#include "ui/message_list.h"

Race* CurrentRace = nullptr;
int32_t MaxRacePlayers = 12;

Race::Race() {
  // Clears every member, so the defaults must follow it. Race must not gain virtual functions or
  // members with constructors of their own, which this would overwrite.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  selectTimer = 4000;
  qualifyMinutes = 0;
  laps = 5;
  aiSkill = static_cast<uint8_t>(CfgSkillLevel);
  wind = 1;
}

Race::~Race() { FreePlayerSlots(); }

// Only laps marked valid change, so a second contact in the same laps finds nothing to do and adds
// no second message.
void Race::InvalidateHotLap(int reason) {
  bool changed = false;
  if (hotLapCurrent == HOT_LAP_VALID) {
    hotLapCurrent = HOT_LAP_INVALID;
    changed = true;
  }
  if (hotLapNext == HOT_LAP_VALID) {
    hotLapNext = HOT_LAP_INVALID;
    changed = true;
  }
  if (!changed) return;
  const char* why = reason == HOT_LAP_REASON_WALL     ? TXT_3a_hli_wall
                    : reason == HOT_LAP_REASON_OBJECT ? TXT_3a_hli_obje
                                                      : TXT_3a_hli_grnd;
  char text[128];
  // The language text is itself the format and has to take one string. A result over 127
  // characters is cut.
  std::snprintf(text, sizeof text, TXT_3a_htlpinvl, why);
  AddSystemMessage(text);
}

void Race::AdvanceHotLap() {
  // The copy must precede the reset, or the state of the coming lap would be lost.
  hotLapCurrent = hotLapNext;
  hotLapNext = HOT_LAP_UNCHECKED;
}

void Race::SetNextHotLapValid(int valid) { hotLapNext = valid ? HOT_LAP_VALID : HOT_LAP_INVALID; }

PlayerSlot* Race::FindLocalPlayer() {
  for (int i = 0; i < playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (slots[i].info.kind == PK_LOCAL) return &slots[i];
  return nullptr;
}

// Case is ignored and the first match wins. The name field is copied to get a sure terminator, so
// a wanted name over 24 characters never matches.
PlayerSlot* Race::FindPlayerByName(const char* name) {
  char wanted[PLAYER_NAME_SIZE + 1];
  std::snprintf(wanted, sizeof wanted, "%s", name);
  for (int i = 0; i < playerCount && i < RACE_MAX_PLAYERS; ++i) {
    char own[PLAYER_NAME_FIELD + 1];
    std::memcpy(own, slots[i].info.name, PLAYER_NAME_FIELD);
    own[PLAYER_NAME_FIELD] = 0;
    if (strcasecmp(own, wanted) == 0) return &slots[i];
  }
  return nullptr;
}

const char* FormatOrdinal(int place) {
  // The table holds the addresses of the text pointers, so each call reads the text that is
  // current then.
  static const char* const* const kPlaces[16] = {
      &TXT_3a_fnsh_1st, &TXT_3a_fnsh_2nd, &TXT_3a_fnsh_3rd, &TXT_3a_fnsh_4th,
      &TXT_3a_fnsh_5th, &TXT_3a_fnsh_6th, &TXT_3a_fnsh_7th, &TXT_3a_fnsh_8th,
      &TXT_3a_fnsh_9th, &TXT_3a_fnsh10th, &TXT_3a_fnsh11th, &TXT_3a_fnsh12th,
      &TXT_3a_fnsh13th, &TXT_3a_fnsh14th, &TXT_3a_fnsh15th, &TXT_3a_fnsh16th};
  // With MaxRacePlayers at 12, place 13 gives TXT_3a_fnshuncl. The test against 16 protects the
  // table if that limit is raised.
  if (place < 1 || place > MaxRacePlayers || place > 16) return TXT_3a_fnshuncl;
  return *kPlaces[place - 1];
}
