#include "screens/in_race_menu.h"

#include <cstring>
#include <new>

#include "ui/button_list.h"
#include "ui/control_rows.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "net/bundle_packets.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/multiplayer_state.h"
#include "net/race_votes.h"
#include "base/string_helpers.h"
#include "race/game_state.h"
#include "race/player_info.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "race/session_keys.h"
#include "race/replay_control.h"
#include "race/spr_replay.h"
#include "screens/options_menu.h"
#include "vehicle/car.h"
#include "world/layout_checkpoints.h"

namespace {

constexpr float kFirstRowY = -0.65f, kRowStep = 0.12f;

const char* TitleOf(int mode) {
  return mode == IM_REPLAY ? TXT_3a_tit_rpig : mode == IM_LOADED ? TXT_3a_tit_rpld : TXT_3a_tit_escm;
}

void AddRows(InRaceMenu* menu) {
  Screen* screen = &menu->head;
  Race* race = CurrentRace;
  const bool hasLocal = race && race->HasLocalPlayer();
  const bool startPosition = LayoutCheckpoints.autocrossStart != 0;
  BeginRows(TitleOf(menu->mode), 1, 0.95f);
  float y = kFirstRowY;
  auto row = [&](const char* text, int id) {
    AddRowButton(screen, text, y, id, InRaceMenu::OnButton);
    y += kRowStep;
  };
  row(TXT_3a_opselect, IR_OPTIONS);
  if (menu->mode == IM_ESCAPE) {
    row(hasLocal ? TXT_3a_row_pits : TXT_3a_row_garg, IR_PITS);
    if (hasLocal) row(TXT_3a_row_spec, IR_SPECTATE);
    else if (race && race->playerCount < MaxRacePlayers) row(TXT_3a_row_join, IR_JOIN);
    else y += kRowStep;  // a full race: no row, the next keeps its place
  }
  if (!InMultiplayer) row(TXT_3a_row_rply, IR_REPLAY);
  if (menu->mode != IM_ESCAPE) row(TXT_3a_row_lapd, IR_LAP_DATA);
  if (IsGuestGame()) {
    row(startPosition ? TXT_3a_row_rstr : TXT_3a_row_vtst, IR_START);
    row(TXT_3a_row_vten, IR_END);
    if (QualifyMinutes != 0) row(TXT_3a_row_vtql, IR_QUALIFY);
    row(TXT_3a_row_leav, IR_LEAVE);
  } else if (menu->mode == IM_LOADED) {
    row(TXT_3a_row_test, IR_START);
    row(TXT_3a_row_endr, IR_END);
  } else {
    row(startPosition ? TXT_3a_row_rstr : TXT_3a_row_strt, IR_START);
    if (QualifyMinutes != 0) row(TXT_3a_row_qual, IR_QUALIFY);
    row(TXT_3a_row_endr, IR_END);
  }
  AddBackButton(screen, IR_RESUME, InRaceMenu::OnButton, TXT_3a_row_resm);
}

void SendPlayerAction(int32_t action) {
  const uint8_t packet[4] = {PKT_PLAYER_ACTION, static_cast<uint8_t>(action), 0, 0};
  AddFramePacket(packet, 4);
}

// "Test drive" of a replay started from the replay screen: the first local
// player takes the replay over under the name "Test Drive" with the plate
// "TEST DRV", and the race restarts from that point with the player
// driving.
void TakeOverReplay(Race* race) {
  PlayerSlot* slot = race ? race->FindLocalPlayer() : nullptr;
  if (!slot) {
    AddSystemMessage(TXT_3a_notestdr);
    return;
  }
  char* name = slot->info.name;
  std::memset(name, 0, PLAYER_NAME_SIZE);
  CopyBounded(name, TXT_3a_testdrvn, PLAYER_NAME_FIELD);
  std::memcpy(name + PLAYER_NAME_FIELD, TXT_3a_testdrvp, strnlen(TXT_3a_testdrvp, PLAYER_NAME_SIZE - PLAYER_NAME_FIELD));
  if (Car* car = slot->car) {
    car->FreeModel();  // gives the old plate back; the rebuild takes the new one
    std::memcpy(car->plateText, name + PLAYER_NAME_FIELD, sizeof car->plateText);
  }
  std::memcpy(ClientInfo[0].nameAndPlate, name, sizeof ClientInfo[0].nameAndPlate);
  if (slot->car) slot->car->BuildModel();
  SendPlayerAction(RACE_COMMAND_VOTE_RESTART);
}

// Carries out the chosen row; returns the screen that follows the menu,
// or null.
Screen* CarryOut(InRaceMenu* menu) {
  Race* race = CurrentRace;
  const bool hasLocal = race && race->HasLocalPlayer();
  const bool hasOwn = race && race->HasOwnConnectionPlayer();
  const bool mayVote = ServerSide || hasOwn;
  switch (menu->chosen) {
    case IR_PITS: {
      if (PlayerConnecting && hasLocal) {
        ReportPlayerConnecting(TXT_3a_enterpit);
        return nullptr;
      }
      CloseSpr();
      const uint8_t packet[4] = {PKT_PIT, 0, 0, 0};
      AddFramePacket(packet, 4);
      return nullptr;
    }
    case IR_START:
      if (!mayVote) AddSystemMessage(TXT_3a_novotelp);
      else if (menu->mode == IM_LOADED) TakeOverReplay(race);
      else VoteRestart();
      return nullptr;
    case IR_END:
      if (mayVote) VoteEndRace();
      else AddSystemMessage(TXT_3a_novotelp);
      return nullptr;
    case IR_QUALIFY:
      if (mayVote) VoteQualify();
      else AddSystemMessage(TXT_3a_novotelp);
      return nullptr;
    case IR_LEAVE:
      if (PlayerConnecting) {
        ReportPlayerConnecting(TXT_3a_leavewrd);
        return nullptr;
      }
      if (hasLocal)
        for (int i = 0; i < race->playerCount; ++i)
          if (race->slots[i].info.kind == PK_LOCAL && race->slots[i].car)
            race->slots[i].car->ReportDistance(&race->slots[i]);
      return nullptr;
    case IR_SPECTATE:
      if (PlayerConnecting) {
        ReportPlayerConnecting(TXT_3a_spectwrd);
        return nullptr;
      }
      CloseSpr();
      SendPlayerAction(RACE_COMMAND_SPECTATE);
      return nullptr;
    case IR_OPTIONS:
      return CreateOptionsMenu(menu->head.parent, 0);
    case IR_REPLAY: {
      // A restart that could not open the replay leaves its message box
      // on the owner in the menu's place: it follows the menu.
      WatchReplay();
      Screen* owner = menu->head.parent;
      return owner && owner->child && owner->child != &menu->head ? owner->child : nullptr;
    }
    case IR_LAP_DATA:
      RequestLapDataName();
      return nullptr;
    default:
      // Join opens a game that this program does not have.
      return nullptr;
  }
}

}  // namespace

Screen* InRaceMenu::Update(Screen* screen) {
  InRaceMenu* menu = reinterpret_cast<InRaceMenu*>(screen);
  if (screen->alive) {
    if (GameState == GAME_IDLE) {  // the race ended under the menu: it turns into the options menu
      Screen* options = CreateOptionsMenu(menu->head.parent, 0);
      delete menu;
      return options ? options->update(options) : nullptr;
    }
    UpdateChildScreen(screen);
    if (!screen->child && !NoRender) AddRows(menu);
    return screen;
  }
  Screen* next = CarryOut(menu);
  delete menu;
  return next ? next->update(next) : nullptr;
}

void InRaceMenu::OnButton(Screen* screen, int32_t, intptr_t id) {
  reinterpret_cast<InRaceMenu*>(screen)->chosen = static_cast<int32_t>(id);
  CloseScreen(screen);
}

Screen* CreateInRaceMenu(Screen* owner, int mode) {
  InRaceMenu* menu = new (std::nothrow) InRaceMenu{};
  if (!menu) return nullptr;
  InitScreen(&menu->head, owner, InRaceMenu::Update, HandleDefaultKeys);
  menu->mode = mode;
  return SetActiveScreen(&menu->head);
}
