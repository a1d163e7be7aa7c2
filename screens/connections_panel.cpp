/*
 * Lists the connections of a game, one row each, and turns clicks on a row into actions for that
 * client. AddConnectionsPanel lays out a row from left to right as name, kick and ban, setup
 * exchange and view, leaving out columns that the mode and flags do not call for.
 * ConnectionsPanelLeft computes the starting edge from the same conditions, so a column's width
 * must be changed in both. Clicks go to the plugged-in actions, to the options screen, or to a
 * kick or ban, which the host carries out and a guest requests by packet.
 */
#include "screens/connections_panel.h"

#include "base/config.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "gfx/palette.h"
#include "net/bans.h"
#include "net/client_connections.h"
#include "net/individual_packets.h"
#include "net/kick_votes.h"
#include "net/multiplayer_state.h"
#include "race/game_state.h"
#include "screens/master_connection.h"
#include "ui/button_list.h"
#include "ui/key_state.h"
#include "ui/screen.h"

// Starts with null pointers, which Call tests before each use.
ConnectionsPanelCalls ConnectionsPanelActions = {};

namespace {

constexpr int kGrey = 8, kLightGreen = 10, kLightYellow = 11, kLightGrey = 18;
// The name column spans 0.65 to the right edge at 0.95 when it stands alone.
constexpr float kNameWidth = 0.3f;
constexpr float kKickColumn = 0.2f;
constexpr float kNarrow = 0.05f;
constexpr float kWide = 0.1f;
constexpr int32_t kVoteFlag = 1;  // "MP Flags": guests may vote to kick or ban

const Colour* C(int index) { return &Palette[index]; }

// A grey box without owner or callback that fills a column, so that later columns stay aligned
// between rows.
void Inert(float x0, float y0, float x1, float y1, const char* text = "") {
  AddButton(nullptr, x0, y0, x1, y1, 0, text, 0, 0, BUTTON_PLAIN, C(kGrey), nullptr);
}

// The index is checked against the connection count at the time of the click, not the count when
// the button was built.
void Call(void (*action)(Screen*, int), Screen* owner, intptr_t client) {
  if (action && client >= 0 && client < ConnectionCount) action(owner, static_cast<int>(client));
}

void MessageClicked(Screen* owner, int32_t, intptr_t c) { Call(ConnectionsPanelActions.messageTo, owner, c); }
void SendSetupClicked(Screen* owner, int32_t, intptr_t c) { Call(ConnectionsPanelActions.sendSetup, owner, c); }
void SaveSetupClicked(Screen* owner, int32_t, intptr_t c) { Call(ConnectionsPanelActions.saveSetup, owner, c); }
void FollowClicked(Screen* owner, int32_t, intptr_t c) { Call(ConnectionsPanelActions.followCar, owner, c); }

void OptionsClicked(Screen* owner, int32_t, intptr_t) {
  if (owner && !owner->child) OpenChildScreen(owner, CreateMasterConnectionScreen(owner));
}

// A guest's kick or ban: the vote request to the host.
void AskForVote(int kind, int client) {
  // A guest without a connection to the host sends nothing.
  const int connection = FindClientConnection(0);
  if (connection < 0) return;
  const uint8_t packet[VOTE_PACKET_SIZE] = {PKT_VOTE, static_cast<uint8_t>(kind), static_cast<uint8_t>(client), 0,
                                            0,        0,                          0,                            0};
  SendIndividual(connection, packet, sizeof packet);
}

void KickOrBan(intptr_t client, bool ban) {
  // Client 0 is the host, who cannot be removed, and nobody can remove himself.
  if (client <= 0 || client >= ConnectionCount || client == OwnConnection) return;
  if (ServerSide) KickOrBanClient(static_cast<int>(client), ban ? 1 : 0, 0);
  else AskForVote(ban ? VOTE_BAN : VOTE_KICK, static_cast<int>(client));
}

}  // namespace

float ConnectionsRowHeight(int n) {
  // Both formulas meet at 12 rows, 0.72 / 12 = 0.06; 24 connections get 0.03 each.
  return n > CONNECTIONS_FULL_ROWS ? CONNECTIONS_ALL_ROWS / static_cast<float>(n) : CONNECTIONS_ROW_HEIGHT;
}

bool ConnectionsKickColumnShown(int mode) {
  // During a playback there is nobody to remove; a guest sees the column only when the vote flag
  // is set.
  return mode != 0 && InMultiplayer && !MprPlayback && (ServerSide || (CfgMPFlags & kVoteFlag));
}

float ConnectionsPanelLeft(int mode, int hasLocalCar, int live) {
  // With the kick column, a mode other than 0, a local car and live all set, the edge is 0.65 -
  // 0.2 - 3 x 0.05 = 0.3.
  float x0 = 0.65f;
  if (ConnectionsKickColumnShown(mode)) x0 -= kKickColumn;
  if (mode != 0) x0 -= kNarrow;
  if (hasLocalCar) x0 -= kNarrow;
  if (live) x0 -= kNarrow;
  return x0;
}

void AddConnectionsPanel(Screen* owner, int mode, int hasLocalCar, int live) {
  const int n = ConnectionCount < MAX_CLIENTS ? ConnectionCount : MAX_CLIENTS;
  const float h = ConnectionsRowHeight(n);
  const bool kickColumn = ConnectionsKickColumnShown(mode);
  const float x0 = ConnectionsPanelLeft(mode, hasLocalCar, live);
  // The header rises with the number of rows so that the last row starts at 0.89: three
  // connections put the header at 0.71.
  float y = CONNECTIONS_HEADER_TOP - static_cast<float>(n) * h;
  AddButton(nullptr, x0, y, CONNECTIONS_RIGHT, y + h, 0, TXT_3a_connects, 0, 0, BUTTON_LABEL, C(kLightGrey), nullptr);
  // A null owner makes the buttons inert, in mode 0 and while a child screen is open.
  Screen* clickable = mode != 0 && owner && !owner->child ? owner : nullptr;
  // Holding Ctrl and Shift swaps the name and plate for the user name.
  const bool showUser = CtrlHeld && ShiftHeld;
  for (int i = 0; i < n; ++i) {
    y += h;
    const IPClientInfo& c = ClientInfo[i];
    const bool own = i == OwnConnection;
    float x = x0;
    // No message can be sent to oneself or to the clients of a playback.
    Screen* nameOwner = own || MprPlayback ? nullptr : clickable;
    AddButton(nameOwner, x, y, x + kNameWidth, y + h, i, showUser ? c.userName : c.nameAndPlate, 0, 0, BUTTON_LABEL,
              C(kLightGrey), nameOwner ? MessageClicked : nullptr);
    x += kNameWidth;
    if (kickColumn) {
      // The host's row has no kick or ban; it offers the options to the host himself, but not in
      // mode 2, where the options screen is already open.
      if (i == 0) {
        if (own && mode != 2)
          AddButton(clickable, x, y, x + kKickColumn, y + h, 0, TXT_3a_hoptions, 0, 0, BUTTON_PLAIN, C(kLightYellow),
                    OptionsClicked);
        else if (own)
          Inert(x, y, x + kKickColumn, y + h, TXT_3a_hoptions);
        else
          Inert(x, y, x + kKickColumn, y + h);
      } else if (own) {
        Inert(x, y, x + kKickColumn, y + h);
      } else {
        // Kick and ban each take half of the column and carry the client index as their value.
        AddButton(clickable, x, y, x + kWide, y + h, i, TXT_3a_smlb_kik, 0, 0, BUTTON_PLAIN, C(kLightGrey),
                  ConnectionsKickClicked);
        AddButton(clickable, x + kWide, y, x + kKickColumn, y + h, i, TXT_3a_smlb_ban, 0, 0, BUTTON_PLAIN,
                  C(kLightGrey), ConnectionsBanClicked);
      }
      x += kKickColumn;
    }
    if (hasLocalCar || live) {
      // A local car needs room for two narrow buttons, or for one wide one that sends.
      const float width = hasLocalCar ? kWide : kNarrow;
      if (own) {
        Inert(x, y, x + width, y + h);
      } else if (c.setupReceived) {
        // Once the client's setup has arrived, light green saves it; light grey, present only with
        // a local car, sends the own one.
        float sx = x;
        if (hasLocalCar) {
          AddButton(clickable, sx, y, sx + kNarrow, y + h, i, TXT_3a_setup_s1, 0, 0, BUTTON_PLAIN, C(kLightGrey),
                    SendSetupClicked);
          sx += kNarrow;
        }
        AddButton(clickable, sx, y, sx + kNarrow, y + h, i, TXT_3a_setup_s1, 0, 0, BUTTON_PLAIN, C(kLightGreen),
                  SaveSetupClicked);
      } else if (hasLocalCar) {
        // Nothing has arrived to be saved, so the send button takes the whole width.
        AddButton(clickable, x, y, x + kWide, y + h, i, TXT_3a_setup_ss, 0, 0, BUTTON_PLAIN, C(kLightGrey),
                  SendSetupClicked);
      } else {
        Inert(x, y, x + width, y + h);
      }
      x += width;
    }
    if (mode != 0)
      AddButton(clickable, x, y, x + kNarrow, y + h, i, c.controlText ? c.controlText : "", 0, 0, BUTTON_PLAIN,
                C(kLightGrey), FollowClicked);
  }
}

void ConnectionsKickClicked(Screen*, int32_t, intptr_t client) { KickOrBan(client, false); }
void ConnectionsBanClicked(Screen*, int32_t, intptr_t client) { KickOrBan(client, true); }
