// The race setup screen's buttons and what they do.
#include <cstring>

#include "ui/button_list.h"
#include "base/program_mode.h"
#include "base/config.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"
#include "ui/modal_dialogs.h"
#include "race/player_choice.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "net/ai_join.h"
#include "net/join_request.h"
#include "net/kick_votes.h"
#include "race/session_keys.h"
#include "screens/garage.h"
#include "screens/options_menu.h"
#include "screens/race_setup.h"
#include "screens/race_setup_local.h"
#include "screens/track_selection.h"
#include "vehicle/car_models.h"
#include "world/ai_names.h"
#include "world/world.h"

namespace {

const Colour* LightYellow() { return &Palette[11]; }
const Colour* LightGrey() { return &Palette[18]; }
const Colour* LightBlue() { return &Palette[21]; }
const Colour* Green() { return &Palette[20]; }
const Colour* StatusRed() { return &Palette[19]; }
const Colour* Blinking() { return &BlinkColours[1]; }

// The entries point at the text variables, not at the texts, so a text replaced later is picked up
// when the row is next built.
const char* const* const KindTexts[4] = {&TXT_3a_ptp_locl, &TXT_3a_ptp_remt, &TXT_3a_ptp_lcai, &TXT_3a_ptp_rmai};
const char* const* const SkillTexts[5] = {&TXT_3a_rsk_noob, &TXT_3a_rsk_lrnr, &TXT_3a_rsk_okok, &TXT_3a_rsk_quik,
                                          &TXT_3a_rsk_prof};

constexpr float kLeft = -0.95f;
constexpr float kRowH = 0.055f;
constexpr float kSettingsX0 = 0.45f, kSettingsX1 = 0.95f;

void Label(float x0, float y0, float x1, float y1, const char* text, const Colour* colour) {
  AddButton(nullptr, x0, y0, x1, y1, 0, text, 0, 0, BUTTON_LABEL, colour, nullptr);
}

// A click button without owner or callback; it shows the status where the start button would be.
void Inert(float x0, float y0, float x1, float y1, const char* text, const Colour* colour) {
  AddButton(nullptr, x0, y0, x1, y1, 0, text, 0, 0, BUTTON_CLICK, colour, nullptr);
}

void Click(Screen* owner, float x0, float y0, float x1, float y1, const char* text, const Colour* colour,
           intptr_t value, ButtonCallback callback) {
  AddButton(owner, x0, y0, x1, y1, ButtonWord(static_cast<int>(value)), text, 0, 0, BUTTON_CLICK, colour, callback);
}

// A pair of arrows around a text: the arrows are value buttons whose press
// code carries the large-step bit.
void SettingRow(Screen* owner, float x0, float x1, float y, const char* text, int setting, bool arrows) {
  // Without arrows the row is only a label, so nothing on it can step the setting.
  if (!arrows) {
    Label(x0, y, x1, y + kRowH, text, LightGrey());
    return;
  }
  float a = 0.07f;
  // Setting and direction share one number: setting * 2 steps down and setting * 2 + 1 steps up.
  // Setting 1 gives 2 on the left arrow and 3 on the right, and StepRaceSetting takes them apart
  // again.
  AddButton(owner, x0, y, x0 + a, y + kRowH, setting * 2, SymbolText[0], 0, 0, BUTTON_PLAIN, LightGrey(),
            StepRaceSetting);
  // A centred text shows a text cursor at the index in a: -1 shows none.
  AddButton(nullptr, x0 + a, y, x1 - a, y + kRowH, 0, text, -1, 0, BUTTON_CENTRED_TEXT, LightGrey(), nullptr);
  AddButton(owner, x1 - a, y, x1, y + kRowH, setting * 2 + 1, SymbolText[1], 0, 0, BUTTON_PLAIN, LightGrey(),
            StepRaceSetting);
}

bool IsNormalMode() { return ProgramMode == MODE_NORMAL; }
bool TrackChangeLoading() { return TrackChanging != 0; }

const char* Title() {
  if (IsGuestGame()) return TXT_3a_tit_gues;
  return HotLapMode ? TXT_3a_tit_hotl : TXT_3a_tit_sply;
}

// Once the player is ready, the player, garage and track buttons are left out, so these choices
// cannot be changed from here until the readiness is cancelled.
void AddTitleAndTrack(RaceSetupScreen* rs, bool ready) {
  Screen* s = &rs->head;
  AddButton(nullptr, kLeft, -0.95f, -0.35f, -0.86f, 0, Title(), 0, 0, BUTTON_TITLE, LightGrey(), nullptr);
  Label(-0.33f, -0.95f, 0.1f, -0.88f, PlayerChoice.playerName, LightGrey());
  Label(0.12f, -0.95f, 0.4f, -0.88f, rs->previewCarCode, LightGrey());
  if (!ready) Click(s, 0.45f, -0.95f, 0.65f, -0.88f, TXT_3a_playrbtn, LightBlue(), 4, RaceSetupAction);
  if (!ready && IsNormalMode())
    Click(s, 0.67f, -0.95f, 0.87f, -0.88f, TXT_3a_garagbtn, LightBlue(), 2, RaceSetupAction);
  World* world = CurrentWorld;
  // A guest may pick the track only when HostFlags has the bit of value 2; AddSettingsAndStart
  // puts the same condition on the settings.
  bool mayPick = !ready && (!IsGuestGame() || (HostFlags & 2));
  float y = -0.82f;
  if (mayPick) {
    // The button stays while the world loads or is still in a phase other than 0; only its text
    // changes. The null test must come first, as the others read the world.
    const char* text = !world ? TXT_3a_trackbtn
                       : world->IsLoading() ? TXT_3a_load_brk
                       : world->phase != 0  ? TXT_3a_gene_brk
                                            : TXT_3a_trackbtn;
    Click(s, kLeft, y, -0.72f, y + kRowH, text, LightBlue(), 3, RaceSetupAction);
  }
  Label(-0.7f, y, 0.4f, y + kRowH, rs->trackText, LightYellow());
}

void AddSkillAndRaceRows(RaceSetupScreen* rs) {
  Screen* s = &rs->head;
  const Race* race = CurrentRace;
  float y = -0.74f;
  if (!HotLapMode) {
    Label(kLeft, y, -0.65f, y + kRowH, TXT_3a_skillhdr, LightGrey());
    // Clamped for the table lookup only: a stored 7 shows the text of level 4, and CfgSkillLevel
    // keeps its value.
    int level = CfgSkillLevel < 0 ? 0 : CfgSkillLevel > 4 ? 4 : CfgSkillLevel;
    SettingRow(s, -0.64f, -0.2f, y, *SkillTexts[level], SETTING_SKILL, true);
  }
  // The skill row above needs no race and stays during a track change; everything below reads the
  // race or changes its grid.
  if (!IsNormalMode() || TrackChangeLoading() || !race) return;
  y = -0.66f;
  Label(kLeft, y, -0.65f, y + kRowH, TXT_3a_race_hdr, LightGrey());
  World* world = CurrentWorld;
  // AI drivers are offered only when the current path has nodes and carries the driving flag.
  bool aiPath = world && world->currentPath && world->currentPath->nodeCount > 0 &&
                (world->currentPath->flags & PATH_DRIVING);
  if (!HotLapMode && aiPath) Click(s, -0.64f, y, -0.3f, y + kRowH, TXT_3a_addaidrv, LightBlue(), 0, AddAiClicked);
  int local = const_cast<Race*>(race)->FindLocalPlayerIndex();
  // Nothing is offered when the local player is the selected one, as there is nobody to swap with.
  // The second test keeps the join button when there is neither a local player nor a selection,
  // where the two indexes could be equal.
  if (race->selectedPlayer != local || local < 0) {
    if (RacePhase == RP_NONE) {
      if (local < 0)
        Click(s, -0.28f, y, 0.06f, y + kRowH, TXT_3a_joinrace, Blinking(), 0, JoinOrSwapClicked);
      else
        Click(s, -0.28f, y, 0.06f, y + kRowH, TXT_3a_swap_pos, LightBlue(), 0, JoinOrSwapClicked);
    }
  }
}

void AddStartGrid(RaceSetupScreen* rs) {
  Screen* s = &rs->head;
  const Race* race = CurrentRace;
  float y = -0.56f;
  Label(kLeft, y, -0.5f, y + kRowH, TXT_3a_starthdr, LightGrey());
  if (!race) return;
  int n = race->playerCount;
  // Up to 12 rows take 0.06 each; a longer grid shares the same 0.72, so 24 players get 0.03 each
  // and the list grows no further down.
  float pitch = n <= 12 ? 0.06f : 0.72f / static_cast<float>(n);
  y += 0.07f;
  for (int i = 0; i < n; ++i, y += pitch) {
    const PlayerSlot& slot = race->slots[i];
    const Colour* colour = i == race->selectedPlayer ? LightYellow() : LightGrey();
    float h = pitch * 0.9f;
    Click(s, kLeft, y, kLeft + 0.05f, y + h, "-", LightGrey(), i, RemoveSlotClicked);
    // The mask keeps the index inside the four texts whatever the kind holds. Kind and name both
    // select the slot, so nearly the whole row can be clicked.
    AddButton(s, kLeft + 0.06f, y, -0.7f, y + h, i, *KindTexts[slot.info.kind & 3], 0, 0, BUTTON_LABEL, colour,
              SelectSlotClicked);
    AddButton(s, -0.69f, y, -0.2f, y + h, i, slot.info.name, 0, 0, BUTTON_LABEL, colour, SelectSlotClicked);
  }
}

void AddConnections() {
  float y = -0.56f;
  Label(-0.15f, y, 0.4f, y + kRowH, TXT_3a_connects, LightGrey());
  y += 0.07f;
  for (int c = 0; c < ConnectionCount && c < MAX_CLIENTS; ++c, y += 0.06f) {
    Label(-0.15f, y, 0.15f, y + kRowH, ClientInfo[c].nameAndPlate, LightGrey());
    // Only entry 0 on a computer that is not a guest counts as its own. The state text then
    // depends on ServerSide, and readiness replaces either text below.
    bool own = c == 0 ? !IsGuestGame() : false;
    const char* state = own ? TXT_3a_cn_local : ServerSide ? TXT_3a_cn_direc : TXT_3a_cn_viaho;
    if (ClientInfo[c].ready) state = TXT_3a_readybtn;
    Label(0.17f, y, 0.4f, y + kRowH, state, ClientInfo[c].ready ? Green() : LightGrey());
  }
}

void AddLeaveButton(RaceSetupScreen* rs) {
  Screen* owner = TrackChangeLoading() ? nullptr : &rs->head;
  // Offline the button carries id 1 and closes the screen directly; in a multiplayer game it
  // carries id 0, which asks first.
  if (!rs->multiplayer)
    AddButton(owner, -0.95f, 0.8f, -0.7f, 0.95f, 1, TXT_3a_backbutt, 0, 0, BUTTON_CLICK, &Palette[19],
              RaceSetupAction);
  else
    AddButton(owner, -0.95f, 0.8f, -0.7f, 0.95f, 0, IsGuestGame() ? TXT_3a_leavebtn : TXT_3a_endgameb, 0, 0,
              BUTTON_CLICK, &Palette[19], RaceSetupAction);
}

// The right-hand column: a status, or the settings and the start button.
void AddSettingsAndStart(RaceSetupScreen* rs, bool ready) {
  Screen* s = &rs->head;
  World* world = CurrentWorld;
  const Race* race = CurrentRace;
  float y = 0.5f;
  const char* status = nullptr;
  // The first reason that applies wins and takes the place of the settings and the start button.
  // The missing world has to be tested first, since the next test reads its phase.
  if (!world)
    status = TXT_3a_st_notrk;
  else if (world->phase != 0)
    status = world->progressText;
  else if (IsNormalMode() && (!race || race->playerCount == 0))
    status = TXT_3a_st_nodrv;
  else if (IsNormalMode() && !RaceStartRequested)
    status = TXT_3a_st_carer;
  else if (RacePhase != RP_NONE)
    status = TXT_3a_st_racin;
  if (status) {
    Inert(kSettingsX0, 0.8f, kSettingsX1, 0.95f, status, StatusRed());
    return;
  }
  bool qualify = IsQualifyingPossible();
  // The settings are plain text once the player is ready, in hot lapping, and for a guest whose
  // host has not set the HostFlags bit of value 2.
  bool labels = ready || HotLapMode || (IsGuestGame() && !(HostFlags & 2));
  SettingRow(s, kSettingsX0, kSettingsX1, y, rs->lapsText, SETTING_LAPS, !labels);
  SettingRow(s, kSettingsX0, kSettingsX1, y + 0.07f, rs->windText, SETTING_WIND, !labels);
  if (qualify) SettingRow(s, kSettingsX0, kSettingsX1, y + 0.14f, rs->qualifyText, SETTING_QUALIFY, !labels);
  // The cancel button sends 0 through ReadyClicked, the two buttons below send 1.
  if (ready) {
    Click(s, 0.7f, 0.8f, 0.95f, 0.95f, TXT_3a_cancelbt, &Palette[19], 0, ReadyClicked);
    return;
  }
  if (HotLapMode || (IsGuestGame() && !(HostFlags & 2))) {
    Click(s, 0.7f, 0.8f, 0.95f, 0.95f, TXT_3a_readybtn, Green(), 1, ReadyClicked);
  } else if (race && race->playerCount > 0) {
    Click(s, 0.7f, 0.8f, 0.95f, 0.95f, TXT_3a_capitlgo, Green(), 1, ReadyClicked);
  }
}

// Refusals shared by the grid actions; true when the action may go on.
bool RaceNotRunning() {
  // A refusal also puts up its message, so callers make their silent checks of race and slot first
  // and ask this afterwards.
  if (RacePhase == RP_NONE) return true;
  AddErrorMessage(TXT_3a_arinprog);
  return false;
}

// A code that FindCarCode does not find is refused just like no choice at all.
bool CarChosen() {
  if (FindCarCode(PlayerChoice.selectedCar) >= 0) return true;
  AddErrorMessage(TXT_3a_nocarsel);
  return false;
}

constexpr int32_t KEY_ESC = 27;

// The options menu as the screen's child, on the page shown last.
void OpenOptions(RaceSetupScreen* rs) {
  // Set only when the child really opened; UpdateRaceSetup clears it again once the child is gone.
  if (OpenChildScreen(&rs->head, CreateOptionsMenu(&rs->head, 0))) rs->dialogOpen = 1;
}

// The answer yes of the leave question: the action of id 1.
void LeaveAnswered(Screen* screen, int, int id) { RaceSetupAction(screen, 0, id); }

// The packet is 4 bytes long for each type, with unused bytes 0. Removal, swapping, readiness, the
// garage and the race settings are asked for this way; the handlers do not change the race for
// them directly.
void SendSmallPacket(uint8_t type, uint8_t a, uint8_t b, uint8_t c) {
  const uint8_t packet[4] = {type, a, b, c};
  AddFramePacket(packet, sizeof packet);
}

}  // namespace

// Runs for each frame that UpdateRaceSetup keeps for the screen itself, so the rows follow the
// current state. The readiness is read once, so that all parts agree within a frame, and a ready
// player gets no leave button.
void AddRaceSetupButtons(RaceSetupScreen* rs) {
  bool ready = ClientInfo[OwnConnection].ready != 0;
  AddTitleAndTrack(rs, ready);
  AddSkillAndRaceRows(rs);
  AddStartGrid(rs);
  if (rs->multiplayer) AddConnections();
  if (!ready) AddLeaveButton(rs);
  AddSettingsAndStart(rs, ready);
}

void StepRaceSetting(Screen*, int32_t pressCode, intptr_t value) {
  // Undoes the packing of SettingRow: 5 is setting 2 stepped up, 4 is setting 2 stepped down. The
  // press code's bit of value 2 makes the step 10.
  int setting = static_cast<int>(value) / 2;
  int direction = value & 1 ? 1 : -1;
  int step = (pressCode & 2) ? 10 : 1;
  // The skill is this computer's own configuration value: it changes at once, without a packet,
  // and by 1 even on a large step. A step past 0 or 4 is ignored.
  if (setting == SETTING_SKILL) {
    int level = CfgSkillLevel + direction;
    if (level >= 0 && level <= 4) CfgSkillLevel = level;
    return;
  }
  // Both tables are indexed by the setting's number, so they must keep the order of the SETTING_
  // constants. No limit may pass 255, because the new value travels in one byte.
  static const int kMost[3] = {60, 255, 2};
  static const uint8_t kPacket[3] = {29, 30, 31};
  if (setting < 0 || setting > 2) return;
  int old = setting == SETTING_QUALIFY ? QualifyMinutes : setting == SETTING_LAPS ? RaceLaps : WindLevel;
  int next = old + direction * step;
  // Clamped before the comparison: 3 stepped down by 10 becomes 0 and is sent, while 0 stepped
  // down stays 0 and sends nothing.
  if (next < 0) next = 0;
  if (next > kMost[setting]) next = kMost[setting];
  if (next == old) return;
  SendSmallPacket(kPacket[setting], static_cast<uint8_t>(next), 0, 0);
}

void RemoveSlotClicked(Screen*, int32_t, intptr_t slot) {
  Race* race = CurrentRace;
  // The index was fixed when the button was built, so it is checked against the grid as it is now.
  if (!race || slot < 0 || slot >= race->playerCount || !RaceNotRunning() || RefuseIfBusy(TXT_3a_rmplayer)) return;
  // Packet 11 with 0 in its second byte asks for a removal, with 1 for a swap. It names players by
  // id, not by their place in the grid.
  SendSmallPacket(11, 0, race->slots[slot].info.id, 0);
}

void SelectSlotClicked(Screen*, int32_t, intptr_t slot) {
  Race* race = CurrentRace;
  if (!race || slot < 0 || slot >= race->playerCount) return;
  race->selectedPlayer = static_cast<int32_t>(slot);
  // Milliseconds, counted down by UpdateRaceSetup. The selection is local, no packet is sent, and
  // the row stays selected after the time has run out.
  race->selectTimer = 4000;
}

void AddAiClicked(Screen* owner, int32_t, intptr_t) {
  Race* race = CurrentRace;
  if (!race || !RaceNotRunning() || !CarChosen() || RefuseIfBusy(TXT_3a_addaidrv)) return;
  if (race->playerCount >= MaxRacePlayers) return;
  // On success AiNameIndex stands on the free name, which the check and the join request below
  // both use.
  if (!PickFreeAiName()) return;
  for (int i = 0; i < race->playerCount; ++i) {
    const PlayerInfo& info = race->slots[i].info;
    // Only players of this computer's own connection are compared, with case, over at most
    // PLAYER_NAME_FIELD characters.
    if (info.connection == OwnConnection && std::strncmp(info.name, AiNames[AiNameIndex].name, PLAYER_NAME_FIELD) == 0) {
      ShowMessage(owner, TXT_3a_locsamen);
      return;
    }
  }
  SendAiJoinRequest(AiNameIndex);
}

void JoinOrSwapClicked(Screen*, int32_t, intptr_t) {
  Race* race = CurrentRace;
  if (!race || !RaceNotRunning()) return;
  int local = race->FindLocalPlayerIndex();
  // One callback serves both buttons: the grid at the moment of the click decides between swapping
  // and joining, not the text that was shown.
  if (local >= 0) {
    if (RefuseIfBusy(TXT_3a_swap_pos)) return;
    int selected = race->selectedPlayer;
    // With nobody selected (-1) there is no partner for the swap, and nothing is sent.
    if (selected < 0 || selected >= race->playerCount) return;
    SendSmallPacket(11, 1, race->slots[local].info.id, race->slots[selected].info.id);
    return;
  }
  if (!CarChosen() || RefuseIfBusy(TXT_3a_joinrace)) return;
  SendJoinRequest();
}

// Only asks for the change: the ready flag in ClientInfo, which the buttons are built from, is not
// set here.
void ReadyClicked(Screen*, int32_t, intptr_t value) {
  if (RefuseIfBusy(TXT_3a_setready)) return;
  SendSmallPacket(14, value ? 1 : 0, 0, 0);
}

void OpenGarageFromRaceSetup() {
  RaceSetupScreen* rs = RaceSetupScreenPtr;
  if (!rs || rs->head.child) return;
  // The preview car is freed and its code emptied before the garage opens. The preview is not
  // updated while a child is open, so previewDirty has the car chosen again once the garage has
  // closed.
  FreePreviewCar();
  rs->previewCarCode[0] = 0;
  rs->previewDirty = 1;
  OpenChildScreen(&rs->head, CreateGarage(&rs->head, 0));
}

void RaceSetupAction(Screen* screen, int32_t, intptr_t id) {
  // The cast holds only while head is the first member of RaceSetupScreen.
  RaceSetupScreen* rs = reinterpret_cast<RaceSetupScreen*>(screen);
  switch (id) {
    case 0:
      // Only a guest can be refused here for being busy; a host always gets the question. A yes
      // comes back to this function as id 1.
      if (IsGuestGame() && RefuseIfBusy(TXT_3a_leavegam)) return;
      AskYesNo(screen, LeaveAnswered, IsGuestGame() ? TXT_3a_leaveonl : TXT_3a_endonlin, nullptr, 0, 1);
      rs->dialogOpen = 1;
      return;
    case 1:
      // Set before closing, so that RaceSetupInput ignores further keys and clicks until the
      // update has removed the screen.
      rs->leaving = 1;
      CloseScreen(screen);
      return;
    case 2:
      // The garage is not opened here, only asked for; OpenGarageFromRaceSetup is the function
      // that opens it.
      SendSmallPacket(18, 0, 0, 0);
      return;
    case 3:
      OpenChildScreen(screen, CreateTrackSelectScreen(screen));
      return;
    case 4:
      // The page must be set first, because OpenOptions shows the page used last.
      LastOptionsPage = OPTIONS_PLAYER;
      OpenOptions(rs);
      return;
    default:
      return;
  }
}

void RaceSetupInput(Screen* screen, int32_t type, void* data) {
  // Comes before the check of leaving, so a running session gets its input in any case.
  if (CurrentSession) {  // the running session takes the keys and the mouse
    HandleSessionKey(CurrentSession, type, data);
    return;
  }
  RaceSetupScreen* rs = reinterpret_cast<RaceSetupScreen*>(screen);
  if (rs->leaving) return;
  if (type == INPUT_KEY) {
    int32_t key = *static_cast<int32_t*>(data);
    // Small letters are folded to capitals in a copy, so q (113) becomes Q (81); the data passed
    // on below keeps the key as it came.
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    if (key == KEY_ESC) {
      OpenOptions(rs);
      return;
    }
    if (key == 'Q' || key == 'X') {
      // The same choice as the leave button: the question in a multiplayer game, closing at once
      // offline.
      RaceSetupAction(screen, 0, rs->multiplayer ? 0 : 1);
      return;
    }
    if (key == '1' && InMultiplayer && !MprPlayback) {  // agrees to the running kick or ban vote
      CastVote();
      return;
    }
    // Of the remaining keys only these three go on to the default handling; all others are dropped
    // here.
    if (key == '/' || key == 'T' || key == 'H') HandleDefaultKeys(screen, type, data);
    return;
  }
  // Input other than keys, such as the mouse, goes on unfiltered.
  HandleDefaultKeys(screen, type, data);
}
