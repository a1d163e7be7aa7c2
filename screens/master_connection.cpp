/*
 * Shows the host's settings and drives the announcement that connects to the master server. The
 * screen has two states: in state 0 each update rebuilds all the rows from the current settings
 * and link, and in state 1 it shows a single waiting row. MasterConnectAction enters state 1 when
 * an announcement starts, and WaitForAnnouncement returns to state 0 on acceptance or failure.
 * Link status comes from the shared connection and announcement variables, so the screen keeps no
 * copy of it.
 */
#include "screens/master_connection.h"

#include <cstdio>
#include <new>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "gfx/palette.h"
#include "net/bans.h"
#include "net/master_announce.h"
#include "net/master_link.h"
#include "net/net_connection.h"
#include "screens/ban_editor.h"
#include "screens/connections_panel.h"
#include "screens/start_new_game.h"
#include "ui/button_list.h"
#include "ui/control_rows.h"
#include "ui/message_dialog.h"

// MasterClosedByHand is kept with the host link (net/master_host_link.cpp),
// whose upkeep reads it.

namespace {

constexpr int kGrey = 8, kLightYellow = 11, kLightBlue = 12, kLightGrey = 18;
constexpr float kFirstRowY = -0.65f;
constexpr float kConnectWidth = 0.25f;

// Indexed by CfgConnToMaster, so the order must match its values 0 to 2.
const char* const* const kVisibilityTexts[] = {&TXT_3a_vis_locl, &TXT_3a_vis_inet, &TXT_3a_vid_hidn};

MasterConnectionScreen* Master(Screen* s) { return reinterpret_cast<MasterConnectionScreen*>(s); }

bool MasterLinkOpen() { return MasterConnection.socket != NO_SOCKET; }

void Back(Screen* screen, int32_t, intptr_t) { CloseScreen(screen); }
void EditBans(Screen* screen, int32_t, intptr_t) { BanEditorCreate(screen); }

void Row(Screen* owner, float x0, float y, float x1, const char* text, int colour, ButtonCallback callback = nullptr,
         int32_t kind = BUTTON_LABEL) {
  // A row without a callback gets no owner either, which makes it plain text with nothing to
  // click.
  AddButton(callback ? owner : nullptr, x0, y, x1, y + CurrentRowLayout->rowHeight, 0, text, 0, 0, kind,
            &Palette[colour], callback);
}

void DrawRows(MasterConnectionScreen* m) {
  Screen* screen = &m->head;
  const RowLayout& l = *CurrentRowLayout;
  float y = kFirstRowY;
  if (AnnounceRunning.load()) {
    Row(screen, l.labelX0, y, l.valueX0, TXT_3a_autorcon, kLightGrey);
  } else if (MasterLinkOpen()) {
    Row(screen, l.labelX0, y, l.valueX0, TXT_3a_yesconnm, kLightYellow);
  } else {
    Row(screen, l.labelX0, y, l.valueX0, TXT_3a_notconnm, kLightYellow);
    // The connect button is left out at visibility 0, though the text saying there is no
    // connection stays.
    if (CfgConnToMaster != 0)
      Row(screen, l.valueX0, y, l.valueX0 + kConnectWidth, TXT_3a_connmstr, kLightGrey, MasterConnectAction,
          BUTTON_CLICK);
  }
  y += l.rowHeight;
  // A configured value outside 0 to 2, such as 5, shows the first text instead of reading past the
  // table.
  const int visibility = CfgConnToMaster >= 0 && CfgConnToMaster <= 2 ? CfgConnToMaster : 0;
  Row(screen, l.labelX0, y, l.labelX1, TXT_3a_visibilc, kLightGrey);
  Row(screen, l.valueX0, y, l.valueX1, *kVisibilityTexts[visibility], kGrey);
  AddRowHelpButton(screen, TXT_3a_visibilc, y, "use_master");
  y += l.rowHeight;
  // The helpers take y by address and move it past the rows they add, so the rows below close up
  // when the name rows are left out.
  if (!MasterLinkOpen()) AddGameNameRows(screen, &y);
  AddNetworkOptionRows(screen, &y, &m->uploadFits, 1);
  // Formatted into the screen's own buffer rather than a local one, so the text outlives this
  // function.
  if (UserBanCount > 0) std::snprintf(m->bansText, sizeof m->bansText, TXT_3a_num_bans, UserBanCount);
  Row(screen, l.labelX0, y, l.labelX1, UserBanCount > 0 ? m->bansText : TXT_3a_zerobans, kLightGrey);
  Row(screen, l.valueX0, y, l.valueX1, TXT_3a_editbans, kLightBlue, EditBans, BUTTON_CLICK);
  y += l.rowHeight;
  AddRuleToggles(screen, &y, 1);
  AddConnectionsPanel(screen, 2, 0, 0);
  AddBackButton(screen, 0, Back);
}

// The announcement started by "connect": its row until it is accepted, or
// its failure shown and the link closed.
void WaitForAnnouncement(MasterConnectionScreen* m) {
  Screen* screen = &m->head;
  const RowLayout& l = *CurrentRowLayout;
  Row(screen, l.labelX0, kFirstRowY, l.valueX1, TXT_3a_connmast, kLightGrey);
  if (MasterError.load() != ME_NONE) {
    ReportMasterConnectError(screen);
  } else if (AnnounceStatus.load() != AS_NONE) {
    ReportAnnounceStatus(screen);
  } else {
    // Acceptance returns here with the link left open; with no result yet, the state stays 1 and
    // the next update looks again. Only the two failure branches reach the close below.
    if (AnnounceAccepted.load()) m->state = 0;
    return;
  }
  m->state = 0;
  CloseMasterLink();
}

Screen* UpdateMasterConnection(Screen* screen) {
  MasterConnectionScreen* m = Master(screen);
  if (!screen->alive) {
    delete m;
    return nullptr;
  }
  UpdateChildScreen(screen);
  // A child hides this screen's rows and also pauses the check on a running announcement until it
  // closes.
  if (screen->child || NoRender) return screen;
  BeginRows(CfgGameName, 0, 0.95f);
  // Chosen before the branch because both WaitForAnnouncement and DrawRows take their positions
  // through this pointer.
  CurrentRowLayout = &HOST_SETTINGS_COLUMN;
  if (m->state == 1) {
    WaitForAnnouncement(m);
    return screen;
  }
  DrawRows(m);
  return screen;
}

}  // namespace

Screen* CreateMasterConnectionScreen(Screen* parent) {
  MasterConnectionScreen* m = new (std::nothrow) MasterConnectionScreen{};
  if (!m) return nullptr;
  InitScreen(&m->head, parent, UpdateMasterConnection, HandleDefaultKeys);
  SetActiveScreen(&m->head);
  return &m->head;
}

void MasterConnectAction(Screen* screen, int32_t, intptr_t) {
  MasterConnectionScreen* m = Master(screen);
  if (MasterLinkOpen()) {
    // Closing by hand must leave this flag at 1, or the link's upkeep could reconnect what the
    // user has just closed.
    MasterClosedByHand = 1;
    CloseMasterLink();
    return;
  }
  MasterClosedByHand = 0;
  // The old connection state is reset before the new announcement starts, not after, so the reset
  // can't wipe out what the announcement sets up.
  ResetMasterConnection();
  if (StartAnnounce()) {
    m->state = 1;
    return;
  }
  // If the announcement can't start, the screen stays on its normal rows, since state 1 would wait
  // for a result that never comes.
  m->state = 0;
  CloseMasterLink();
  ShowMessage(screen, TXT_3a_errmthrd);
}
