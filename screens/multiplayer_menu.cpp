/*
 * Keeps a menu on screen from which a networked game is joined or started, and stays the parent of
 * whatever screen that opens. A button reaches MultiplayerMenuAction, which may switch the display
 * through PrepareConnectScreen before it hangs the new screen below the menu.
 * UpdateMultiplayerMenu then tests its conditions in a fixed order, and a later one counts only
 * when the earlier ones let it through. The Back button and a leave request merely set `closing`;
 * the menu closes once the connect slots are free and the socket layer has been released.
 */
#include "screens/multiplayer_menu.h"

#include <cstdio>
#include <new>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/program_mode.h"
#include "base/string_helpers.h"
#include "gfx/engine/display_setup.h"
#include "gfx/palette.h"
#include "net/connect_threads.h"
#include "net/net_start.h"
#include "race/game_state.h"
#include "screens/join_game.h"
#include "screens/race_setup.h"
#include "screens/start_new_game.h"
#include "ui/button_list.h"
#include "ui/control_rows.h"
#include "ui/message_dialog.h"
#include "ui/modal_dialogs.h"

namespace {

constexpr float kToggleRowY = -0.1f;
constexpr int kFindUserEntry = 24;  // bytes of the typed name with its terminator
constexpr int kLightGrey = 18;

const char* const* const kOffOnTexts[] = {&TXT_3a_smlofbrk, &TXT_3a_smlonbrk};

// The cast relies on `head` being the first member of MultiplayerMenu, so that both share one
// address.
MultiplayerMenu* Menu(Screen* screen) { return reinterpret_cast<MultiplayerMenu*>(screen); }

// The result is a snapshot. The acquire load keeps later work of this thread, such as the socket
// release, from moving ahead of having seen a slot free.
int BusyConnectSlots() {
  int busy = 0;
  for (const ConnectSlot& slot : ConnectSlots)
    if (slot.state.load(std::memory_order_acquire) != CS_FREE) ++busy;
  return busy;
}

// While leaving: the title counts the connect threads still running; once
// none is left the socket layer is let go and the menu closes.
void UpdateClosing(MultiplayerMenu* menu) {
  // Counted once per call, so the test and the title agree; a slot freed in between is noticed on
  // the next frame.
  const int busy = BusyConnectSlots();
  if (busy == 0) {
    WinsockRelease(WSU_GAME);
    CloseScreen(&menu->head);
    return;
  }
  // A single remaining thread has a fixed text of its own; with 3 left, the other text is a format
  // that receives 3.
  if (busy == 1) CopyBounded(menu->closingText, TXT_3a_cls1conn, sizeof menu->closingText);
  else std::snprintf(menu->closingText, sizeof menu->closingText, TXT_3a_clsxconn, busy);
  if (!NoRender) BeginRows(menu->closingText, 0, 0.95f);
}

void DrawMenu(MultiplayerMenu* menu) {
  Screen* screen = &menu->head;
  BeginRows(TXT_3a_tit_mply, 0, 0.95f);
  AddToggleRow(screen, TXT_3a_windocon, kToggleRowY, &CfgWindowedLink, kOffOnTexts, 1, nullptr, "con_wind");
  if (ProgramMode == MODE_NORMAL) {
    // The static table holds the addresses of the text pointers, not the texts, so each draw uses
    // the pointers' present values.
    static const struct {
      const char* const* text;
      int id;
    } rows[] = {{&TXT_3a_dispgame, MPM_GAME_LIST},
                {&TXT_3a_joingame, MPM_JOIN},
                {&TXT_3a_startnew, MPM_START_NEW},
                {&TXT_3a_finduser, MPM_FIND_USER}};
    // Row i takes its place from MULTIPLAYER_ROW_Y[i], so both tables need the same length and
    // order: MPM_JOIN, at index 1, lies at 0.16.
    for (int i = 0; i < 4; ++i) AddRowButton(screen, *rows[i].text, MULTIPLAYER_ROW_Y[i], rows[i].id, MultiplayerMenuAction);
  }
  AddBackButton(screen, MPM_BACK, MultiplayerMenuAction);
}

// The join screen without a chosen host, joining (findUser 0) or searching
// for "Find User" (1).
Screen* OpenJoinScreen(Screen* parent, int findUser) {
  return CreateJoinScreen(parent, nullptr, nullptr, nullptr, findUser);
}

// A null child is dropped, which leaves the menu childless and drawing its own rows.
void OpenFromMenu(MultiplayerMenu* menu, Screen* child) {
  if (child) OpenChildScreen(&menu->head, child);
}

}  // namespace

Screen* CreateMultiplayerMenu(Screen* parent) {
  MultiplayerMenu* menu = new (std::nothrow) MultiplayerMenu{};
  if (!menu) return nullptr;
  InitScreen(&menu->head, parent, UpdateMultiplayerMenu, HandleDefaultKeys);
  // Done before a command line child is created, so this call cannot take the active place back
  // from that child.
  SetActiveScreen(&menu->head);
  if (CommandLineState == CL_HOST) {
    PrepareConnectScreen(menu);
    OpenFromMenu(menu, CreateStartGameScreen(&menu->head));
  } else if (CommandLineState == CL_JOIN) {
    PrepareConnectScreen(menu);
    OpenFromMenu(menu, OpenJoinScreen(&menu->head, 0));
  }
  return &menu->head;
}

Screen* UpdateMultiplayerMenu(Screen* screen) {
  MultiplayerMenu* menu = Menu(screen);
  // Comes before the test of `alive`, so a menu closed by this call is freed in the same update.
  if (menu->closing && screen->alive) UpdateClosing(menu);
  if (!screen->alive) {
    delete menu;
    return nullptr;
  }
  if (menu->closing) return screen;
  UpdateChildScreen(screen);
  if (screen->child) return screen;
  if (LeaveGameRequest) {
    menu->closing = 1;
    return screen;
  }
  // Reached only with no child open, and before the lobby is created. If CfgStartWindowed has
  // become 0 in the meantime, the flag is dropped without a mode change.
  if (menu->windowedForConnect) {
    menu->windowedForConnect = 0;
    if (CfgStartWindowed) SelectDisplayMode(DisplayModeIndex);
  }
  // While InMultiplayer stays set, a lobby that has closed is opened again by the next update that
  // gets this far.
  if (InMultiplayer) {
    OpenFromMenu(menu, CreateRaceSetupScreen(screen));
    return screen;
  }
  if (!NoRender) DrawMenu(menu);
  return screen;
}

void MultiplayerMenuAction(Screen* screen, int32_t, intptr_t id) {
  MultiplayerMenu* menu = Menu(screen);
  switch (id) {
    case MPM_BACK:
      menu->closing = 1;
      return;
    case MPM_START_NEW:
      PrepareConnectScreen(menu);
      OpenFromMenu(menu, CreateStartGameScreen(screen));
      return;
    case MPM_JOIN:
      PrepareConnectScreen(menu);
      OpenFromMenu(menu, OpenJoinScreen(screen, 0));
      return;
    case MPM_FIND_USER:
      // The display is left alone until FindUserEntered has a usable name.
      AskText(screen, FindUserEntered, TXT_3a_userfind, kFindUserEntry, 0, CfgFindUser, 0, 0);
      return;
    default:  // the list of games comes with the master server's lists
      return;
  }
}

void FindUserEntered(Screen* screen, const char* text, int) {
  if (!text || !text[0]) {
    ShowMessage(screen, TXT_3a_validnam);
    return;
  }
  // Must come before the join screen opens: that screen is handed only the flag 1, not the name.
  CopyBounded(CfgFindUser, text, sizeof CfgFindUser);
  MultiplayerMenu* menu = Menu(screen);
  PrepareConnectScreen(menu);
  OpenFromMenu(menu, OpenJoinScreen(screen, 1));
}

void PrepareConnectScreen(MultiplayerMenu* menu) {
  // The flag is set only when the switch happens here. A display that was already a window leaves
  // it untouched, so the menu does not later undo a mode it did not choose.
  if (CfgWindowedLink && !CfgStartWindowed) {
    SelectWindowedMode();
    menu->windowedForConnect = 1;
  }
}
