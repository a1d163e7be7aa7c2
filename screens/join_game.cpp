/*
 * Takes a player from typing a host's address to a running multiplayer session. The screen is a
 * state machine: UpdateJoin draws the present state and Act does one step of it per update, while
 * NetPoll hands received packets to ReadJoinReply during the handshake and to ReadStartInfo
 * afterwards. Those two find the screen through CurrentJoinScreen and steer it by changing its
 * state, which the waiting step checks after the poll. Early failures go back to the edit page by
 * FailToEdit; later ones set abort, and UpdateJoin undoes the whole join once the message is
 * closed. Timed waits count from stamp.
 */
#include "screens/join_game.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language.h"
#include "base/language_texts.h"
#include "base/program_mode.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "net/client_connections.h"
#include "net/connect_threads.h"
#include "net/frame_bundle.h"
#include "net/frame_dispatch.h"
#include "net/game_data_check.h"
#include "net/individual_packets.h"
#include "net/join_handshake.h"
#include "net/multiplayer_mode.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/net_poll.h"
#include "net/net_start.h"
#include "net/position_receive.h"
#include "net/tcp_frames.h"
#include "race/game_packets.h"
#include "race/game_state.h"
#include "race/player_choice.h"
#include "race/race.h"
#include "race/race_result.h"
#include "race/race_settings.h"
#include "screens/race_setup.h"
#include "ui/button_list.h"
#include "ui/control_rows.h"
#include "ui/message_dialog.h"
#include "world/layout_objects.h"
#include "world/track_table.h"
#include "world/world.h"

// The packet readers are called without a screen and use this pointer. UpdateJoin clears it when
// it deletes the screen, and the readers do nothing while it is null.
JoinScreen* CurrentJoinScreen = nullptr;

namespace {

constexpr int kLightGrey = 18;
constexpr float kFirstRowY = -0.65f;

// The host's replies to the handshake, by length.
constexpr int kRefusalSize = 32;
constexpr int kTrackPacketSize = 36;
constexpr int kCheckSize = 16;
constexpr int kHostInfoSize = 68;
constexpr int kOkSize = 2;
constexpr int kNameField = 32;

// The start information's packets: type and the length each must have.
constexpr uint8_t PKT_NEW_CONNECTION = 7, PKT_START_INFO_ACK = 22, PKT_NEW_USER = 24, PKT_JOIN_START = 19,
                  PKT_JOIN_RESULT = 50;
constexpr int kPlayerPacketSize = 64, kCarPacketSize = 240, kConnectionPacketSize = 60, kLayoutPacketSize = 132,
              kResultPacketSize = 84, kJoinStartSize = 12, kNewUserSize = 36;
constexpr int32_t kMostFrameLag = 100;

const char* const* const kJoinOnTexts[] = {&TXT_3a_lan_netw, &TXT_3a_joininet};

JoinScreen* Join(Screen* s) { return reinterpret_cast<JoinScreen*>(s); }

uint32_t Now() { return static_cast<uint32_t>(GameClockMs); }
// Unsigned subtraction keeps this right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
// Exactly ms elapsed does not yet count as passed.
bool Passed(uint32_t since, uint32_t ms) { return Now() - since > ms; }

// Lowest byte first, whatever the machine's own order or the pointer's alignment: 10 27 00 00
// reads as 0x2710, which is 10000.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The host's connection: its index in NetConnections, or -1 once it has
// gone (closed, failed or never made).
int HostConnection() {
  const int c = FindClientConnection(0);
  if (c < 0) return -1;
  const NetConnection& n = NetConnections[c];
  return n.socket == NO_SOCKET || n.fatal ? -1 : c;
}

// The text shown for the state while it runs.
const char* StateText(const JoinScreen* j) {
  switch (j->state) {
    case JST_FIND_USER: case JST_MASTER_USER: case JST_FIND_HOST: case JST_MASTER_HOST: return TXT_3a_connmast;
    case JST_WAIT_TRACK: return TXT_3a_wtrkinfo;
    case JST_LOAD_TRACK: return CurrentWorld ? CurrentWorld->progressText : TXT_3a_wtrkinfo;
    case JST_WAIT_OK: return TXT_3a_waitfrok;
    case JST_UDP: return TXT_3a_mkudpcon;
    case JST_WAIT_GUEST_INFO: return TXT_3a_wgstinfo;
    case JST_CHANGE_LIGHT: return TXT_3a_chglight;
    case JST_READY: return "";
    case JST_START_INFO: return TXT_3a_wplyinfo;
    case JST_WAIT_START_INFO: return j->status;
    case JST_FIRST_MESSAGES: return TXT_3a_wfrstmsg;
    default: return TXT_3a_connhost;
  }
}

// A failure while talking to the host: the message, the network closed,
// back to editing.
void FailToEdit(JoinScreen* j, const char* text) {
  if (text) ShowMessage(&j->head, text);
  j->state = JST_EDIT;
  CloseNetwork();
}

// A failure once the join was under way: the message, and the join is
// undone when the message has been closed.
void Abort(JoinScreen* j, const char* text) {
  // A message already open is kept, so the first reason given is the one shown. The flag only asks
  // for the undo; steps that could go on must test abort after a call that may set it.
  if (text && !j->head.child) ShowMessage(&j->head, text);
  j->abort = 1;
}

// The join undone: no multiplayer mode, no world, no race, no network.
void UndoJoin(JoinScreen* j) {
  SetMultiplayerMode(0);
  delete CurrentWorld;
  CurrentWorld = nullptr;
  LoadedTrackName[0] = 0;
  delete CurrentRace;
  CurrentRace = nullptr;
  CloseNetwork();
  ResetNetState(1, 0);
  j->abort = 0;
  CloseScreen(&j->head);
}

// Before the session begins the host's connection is not yet joined, and
// sends on it do nothing: the join's own packets go with the flag forced on,
// as the handshake's do. True when the connection is still there after.
bool SendOnHost(bool individual, const uint8_t* packet, int length) {
  const int c = HostConnection();
  if (c < 0) return false;
  NetConnection& n = NetConnections[c];
  const int32_t joined = n.joined;
  n.joined = 1;
  if (individual) SendIndividual(c, packet, length);
  else SendFrameTo(c, packet, length);
  // The send can lose the connection, so it is looked up again and the flag is put back only if
  // the host still has the same entry.
  if (HostConnection() == c) n.joined = joined;
  return HostConnection() >= 0;
}

void SendToHostConnection(JoinScreen* j, const uint8_t* packet, int length) {
  if (!SendOnHost(true, packet, length)) Abort(j, TXT_3a_errconrs);
}

// Sent once by PrepareSession before any start information is read, then after each accepted
// player packet, layout chunk and result packet whose second byte is set.
void AckStartInfo(JoinScreen* j) {
  const uint8_t packet[4] = {PKT_START_INFO_ACK, 0, 0, 0};
  SendToHostConnection(j, packet, sizeof packet);
}

void SendOwnInfo(JoinScreen* j, uint8_t ucid) {
  uint8_t packet[kNewUserSize] = {PKT_NEW_USER, static_cast<uint8_t>(CfgAcceptConns == 0 ? 1 : 0), ucid, 0};
  // The length is that of the name and plate together, so playerName must have the plate's bytes
  // right behind it.
  std::memcpy(packet + 4, PlayerChoice.playerName, sizeof ClientInfo[0].nameAndPlate);
  SendToHostConnection(j, packet, sizeof packet);
}

// The name field of a host's packet, ended within the field.
void TakeName(char* out, const uint8_t* field) {
  std::memcpy(out, field, kNameField);
  out[kNameField - 1] = 0;
}

bool SameTrack(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// ---- The handshake replies.

void ReadTrackPacket(JoinScreen* j, const uint8_t* p) {
  // The name picks "data\wld\<track>.wld": it is taken only when it names
  // a track of the built-in table.
  char name[kNameField];
  TakeName(name, p + 4);
  const TrackTableEntry* entry = FindTrack(name);
  if (!entry) {
    ShowMessage(&j->head, TXT_3a_noldtrck);
    return;
  }
  TrackChoice.config = p[1];
  TrackChoice.reversed = p[2] ? 1 : 0;
  TrackChoice.weather = p[3];
  j->hostScheme = p[3];
  CopyBounded(SelectedTrack, entry->name, sizeof SelectedTrack);
  // This packet is handled twice when the track is not loaded: the first sends the screen to
  // LoadHostTrack, which asks again, and the second finds the names equal and goes on to HK_JOIN.
  if (!CurrentWorld || !SameTrack(LoadedTrackName, SelectedTrack)) {
    j->state = JST_LOAD_TRACK;
    j->trackLoading = 0;
    return;
  }
  SendHandshake(HK_JOIN);
  j->state = JST_WAIT_OK;
}

void ReadGameDataCheck(JoinScreen* j, const uint8_t* p) {
  SetGameRules(static_cast<int32_t>(ReadU32(p)), static_cast<int32_t>(ReadU32(p + 4)));
  HandshakeSeed = ReadU32(p + 12);
  j->checkAnswered = 1;
  MaxRacePlayers = 16;
  uint32_t sums[GAME_DATA_CHECKSUMS];
  GameDataChecksums(sums);
  uint8_t answer[kCheckSize] = {};
  // Each sum goes out lowest byte first, so 0x11223344 becomes 44 33 22 11; GAME_DATA_CHECKSUMS
  // times 4 must not exceed the 16 bytes of the answer.
  for (int i = 0; i < GAME_DATA_CHECKSUMS; ++i)
    for (int b = 0; b < 4; ++b) answer[i * 4 + b] = static_cast<uint8_t>(sums[i] >> (8 * b));
  if (!SendOnHost(false, answer, sizeof answer)) Abort(j, TXT_3a_errrhost);
}

void ReadHostInformation(JoinScreen* j, const uint8_t* p) {
  TakeName(JoinedHostName, p);
  const int guests = p[32];
  if (guests > JOIN_MOST_GUESTS) {
    Abort(j, TXT_3a_gstbound);
    return;
  }
  // Index 0 is the host and the guests already there follow it, so with 3 guests this player
  // becomes 4. StartSession later requires ConnectionCount to equal this number.
  j->ownClientIndex = guests + 1;
  char track[kNameField];
  TakeName(track, p + 36);
  if (!CurrentWorld) {
    Abort(j, TXT_3a_unktrker);
    return;
  }
  // The host may have changed track since the handshake; the session can only be joined on the one
  // loaded.
  if (!SameTrack(track, LoadedTrackName)) {
    Abort(j, TXT_3a_unxtrkch);
    return;
  }
  CurrentWorld->SelectConfig(p[33], p[34] ? 1 : 0);
  j->hostScheme = p[35];
  // Both states run PrepareSession; the separate one puts the light-change text on screen before
  // the change is made.
  j->state = j->hostScheme == CurrentWorld->scheme ? JST_READY : JST_CHANGE_LIGHT;
}

void Unexpected(JoinScreen* j, const char* text, bool abort) {
  // The comparison relies on the order of the JST_ values: from the wait for guest information on,
  // a stray packet undoes the join. Before that a message is enough, since WaitForHostReply takes
  // any message as a failure.
  if (abort || j->state >= JST_WAIT_GUEST_INFO) Abort(j, text);
  else ShowMessage(&j->head, text);
}

// ---- The start information.

void AddConnection(JoinScreen* j, const uint8_t* p) {
  if (ConnectionCount < 0 || ConnectionCount >= MAX_CLIENTS) {
    Abort(j, TXT_3a_gstbound);
    return;
  }
  IPClientInfo& c = ClientInfo[ConnectionCount];
  c = IPClientInfo{};
  c.UCID = p[1];
  std::memcpy(c.nameAndPlate, p + 4, sizeof c.nameAndPlate);
  std::memcpy(c.userName, p + 36, sizeof c.userName);
  c.userName[sizeof c.userName - 1] = 0;
  ++ConnectionCount;
  std::snprintf(j->status, sizeof j->status, TXT_3a_nconnsxd, ConnectionCount);
}

void StartSession(JoinScreen* j, const uint8_t* p) {
  // Every connection the host announced must have been received, and there must be a free entry
  // for this player.
  if (ConnectionCount != j->ownClientIndex || ConnectionCount >= MAX_CLIENTS) {
    Abort(j, TXT_3a_gstbound);
    return;
  }
  StepClockOrigin = GameClockMs;
  ProcessedFrame = StepTarget = LastBundleFrame = 0;
  // Compared as unsigned, so 250 becomes 100 and a value with the top bit set also becomes 100
  // instead of a negative lag.
  FrameLag = static_cast<int32_t>(std::min<uint32_t>(ReadU32(p + 8), kMostFrameLag));
  QualifyMinutes = p[3];
  RaceLaps = p[4];
  WindLevel = p[5];
  RacePhase = p[6];
  CfgPacksPerSec = p[7];
  OwnConnection = j->ownClientIndex;
  IPClientInfo& own = ClientInfo[OwnConnection];
  own = IPClientInfo{};
  own.UCID = p[1];
  std::memcpy(own.nameAndPlate, PlayerChoice.playerName, sizeof own.nameAndPlate);
  std::memcpy(own.userName, JoinAccount.userName, sizeof own.userName);
  own.userName[sizeof own.userName - 1] = 0;
  ++ConnectionCount;
  SetMultiplayerMode(1);
  for (int c = 0; c < MAX_CLIENTS; ++c) ClientInfo[c].voteLife = 0;
  const int connections = NetConnectionCount.load(std::memory_order_acquire);
  // Set before SendOwnInfo: SendOnHost puts back the value it found, which from here on is 1, and
  // ordinary sends work.
  for (int i = 0; i < connections && i < MAX_NET_CONNECTIONS; ++i) NetConnections[i].joined = 1;
  SendOwnInfo(j, p[1]);
  j->state = JST_FIRST_MESSAGES;
  j->stamp = Now();
}

bool LongEnough(JoinScreen* j, int length, int needed) {
  // Longer packets pass; a short one undoes the join before its other fields are read.
  if (length >= needed) return true;
  Abort(j, TXT_3a_unexsize);
  return false;
}

// ---- The states.

void StartConnect(JoinScreen* j) {
  Screen* screen = &j->head;
  NetInit(0, screen);
  // A message that NetInit leaves on the screen is taken as its failure, and the page goes back to
  // editing.
  if (screen->child) {
    j->state = JST_EDIT;
    return;
  }
  j->slot = AllocConnectSlot();
  if (j->slot < 0) {
    FailToEdit(j, TXT_3a_noconslt);
    return;
  }
  if (!StartConnectThread(j->slot, j->hostIp, j->hostPort, 0, 1, HK_JOIN_BY_NAME)) {
    ReportConnectError(screen, j->slot);
    FailToEdit(j, nullptr);
    return;
  }
  j->stamp = Now();
  j->state = JST_WAIT_CONNECT;
}

void WaitForConnect(JoinScreen* j) {
  ConnectSlot& slot = ConnectSlots[j->slot];
  if (slot.progress.load(std::memory_order_acquire) >= 2) {
    j->stamp = Now();
    j->state = JST_WAIT_TRACK;
    return;
  }
  if (slot.state.load(std::memory_order_acquire) == CS_FREE && slot.error.load(std::memory_order_acquire) != CE_NONE) {
    ReportConnectError(&j->head, j->slot);
    FailToEdit(j, nullptr);
    return;
  }
  // No time-out while the thread is connecting: only one that never began.
  if (!Passed(j->stamp, JOIN_HOST_PHASE_MS)) return;
  EnterCriticalSection(&ConnectLock);
  // Read again under the lock, so the test and the cancel form one step towards other holders of
  // ConnectLock.
  const bool notStarted = slot.progress.load(std::memory_order_acquire) == 0 &&
                          slot.state.load(std::memory_order_acquire) == CS_BUSY;
  if (notStarted) CancelConnectSlot(j->slot);
  LeaveCriticalSection(&ConnectLock);
  if (notStarted) FailToEdit(j, nullptr);
}

void WaitForHostReply(JoinScreen* j) {
  // The poll may change the state through ReadJoinReply, so the state waited in is kept both to
  // notice progress and to choose the right message.
  const int before = j->state;
  NetPoll(&j->head, ReadJoinReply);
  if (j->state != before && (j->state == JST_LOAD_TRACK || j->state == JST_WAIT_OK || j->state == JST_UDP)) {
    j->stamp = Now();
    return;
  }
  if (j->abort) return;
  if (!j->head.child && (HostConnection() < 0 || Passed(j->stamp, JOIN_HOST_PHASE_MS)))
    ShowMessage(&j->head, before == JST_WAIT_TRACK ? TXT_3a_notrakpk : TXT_3a_nookpack);
  // Any message ends the attempt, whether it is a refusal, an unexpected packet or the time-out
  // just above.
  if (j->head.child) FailToEdit(j, nullptr);
}

void LoadHostTrack(JoinScreen* j) {
  // The first call begins the load, then every call does one LoadStep while the world's phase is
  // not 0, so the screen keeps drawing and HK_ALIVE goes to the host at intervals.
  if (!j->trackLoading) {
    if (!CurrentWorld || !SameTrack(LoadedTrackName, SelectedTrack)) {
      if (!LoadSelectedTrack() || !CurrentWorld) {
        FailToEdit(j, TXT_3a_noldtrck);
        return;
      }
    }
    j->trackLoading = 1;
    j->lastAliveMs = Now();
  }
  if (CurrentWorld && CurrentWorld->phase != 0) {
    CurrentWorld->LoadStep();
    if (Passed(j->lastAliveMs, JOIN_ALIVE_MS)) {
      SendHandshake(HK_ALIVE);
      j->lastAliveMs = Now();
    }
    return;
  }
  j->trackLoading = 0;
  SendHandshake(HK_JOIN_LISTED);  // the track once more, now that it is loaded
  j->stamp = Now();
  j->state = JST_WAIT_TRACK;
}

void OpenUdp(JoinScreen* j) {
  if (!UDPConnect(j->hostIp, j->hostPort)) {
    FailToEdit(j, TXT_3a_nocrtudp);
    return;
  }
  SendUdpToHost(GameTag, GAME_TAG_SIZE);
  if (UdpSocket == NO_SOCKET) {
    FailToEdit(j, TXT_3a_nosndudp);
    return;
  }
  j->checkAnswered = 0;
  j->lastHelloMs = Now();
  j->stamp = Now();
  j->state = JST_WAIT_GUEST_INFO;
}

void WaitForGuestInfo(JoinScreen* j) {
  NetPoll(&j->head, ReadJoinReply);
  if (j->abort || j->state != JST_WAIT_GUEST_INFO) return;
  // The check packet does not renew stamp, so one JOIN_HOST_PHASE_MS covers both it and the host
  // information.
  if (HostConnection() < 0 || Passed(j->stamp, JOIN_HOST_PHASE_MS)) {
    Abort(j, TXT_3a_norcvgst);
    return;
  }
  // A datagram can be lost, so the tag is repeated until the check packet arrives. Passed tests
  // for more than its limit, so the - 1 makes the repeat due at exactly JOIN_HELLO_REPEAT_MS.
  if (!j->checkAnswered && Passed(j->lastHelloMs, JOIN_HELLO_REPEAT_MS - 1)) {
    SendUdpToHost(GameTag, GAME_TAG_SIZE);
    j->lastHelloMs = Now();
    if (UdpSocket == NO_SOCKET) Abort(j, TXT_3a_nosndudp);
  }
}

void PrepareSession(JoinScreen* j) {
  if (CurrentWorld && CurrentWorld->scheme != j->hostScheme) CurrentWorld->SelectLightScheme(j->hostScheme);
  AckStartInfo(j);
  // A failed send has set abort; going on would replace the race and move the state while the join
  // is waiting to be undone.
  if (j->abort) return;
  delete CurrentRace;
  CurrentRace = new Race;
  ResetNetState(0, j->ownClientIndex);
  FrameBase = 50;
  j->state = JST_START_INFO;
}

void WaitForStartInfo(JoinScreen* j) {
  NetPoll(&j->head, ReadStartInfo);
  if (j->abort || j->state != JST_WAIT_START_INFO) return;
  // ReadStartInfo renews stamp with each packet, so this limits the silence between packets and
  // not the whole transfer.
  if (HostConnection() < 0 || Passed(j->stamp, JOIN_HOST_PHASE_MS)) Abort(j, TXT_3a_norcvply);
}

bool EveryoneHasSent() {
  // StartSession sets ProcessedFrame to 0, so each other connection needs at least one bundle; the
  // own entry is left out. With no other connection the result is true.
  for (int c = 0; c < ConnectionCount && c < MAX_CLIENTS; ++c)
    if (c != OwnConnection && ClientInfo[c].bundles.bundleCount <= ProcessedFrame) return false;
  return true;
}

void WaitForFirstMessages(JoinScreen* j) {
  if (CurrentWorld && CurrentWorld->phase != 0) CurrentWorld->LoadStep();
  NetPoll(&j->head, ReadConnectionFrame);
  if (HostConnection() < 0) {
    Abort(j, TXT_3a_losthost);
    return;
  }
  if (EveryoneHasSent()) {
    RequestRaceStart();
    CloseScreen(&j->head);
    return;
  }
  if (Passed(j->stamp, JOIN_FIRST_MESSAGES_MS)) Abort(j, TXT_3a_norvcall);
}

void Act(JoinScreen* j) {
  switch (j->state) {
    // One update is spent here so that the connecting text is drawn before StartConnect does its
    // work.
    case JST_LAN_START: j->state = JST_LAN_CONNECT; return;
    case JST_LAN_CONNECT: StartConnect(j); return;
    case JST_WAIT_CONNECT: WaitForConnect(j); return;
    case JST_WAIT_TRACK: case JST_WAIT_OK: WaitForHostReply(j); return;
    case JST_LOAD_TRACK: LoadHostTrack(j); return;
    case JST_UDP: OpenUdp(j); return;
    case JST_WAIT_GUEST_INFO: WaitForGuestInfo(j); return;
    case JST_CHANGE_LIGHT: case JST_READY: PrepareSession(j); return;
    case JST_START_INFO:
      CopyBounded(j->status, TXT_3a_wplyinfo, sizeof j->status);
      j->stamp = Now();
      j->state = JST_WAIT_START_INFO;
      return;
    case JST_WAIT_START_INFO: WaitForStartInfo(j); return;
    case JST_FIRST_MESSAGES: WaitForFirstMessages(j); return;
    case JST_EDIT: return;
    default: j->state = JST_EDIT; return;  // the master server's lookup
  }
}

void DrawEditRows(JoinScreen* j) {
  Screen* screen = &j->head;
  const RowLayout& l = *CurrentRowLayout;
  float y = kFirstRowY;
  if (j->fromList) {
    AddButton(nullptr, l.labelX0, y, l.labelX1, y + l.rowHeight, 0, TXT_3a_selhostc, 0, 0, BUTTON_LABEL,
              &Palette[kLightGrey], nullptr);
    AddButton(nullptr, l.valueX0, y, l.valueX1, y + l.rowHeight, 0, j->hostName, 0, 0, BUTTON_LABEL,
              &Palette[kLightGrey], nullptr);
    y += l.rowHeight;
  } else {
    // The value indexes kJoinOnTexts, which has two entries, so one out of range becomes 0.
    if (CfgAddressName < 0 || CfgAddressName > 1) CfgAddressName = 0;
    AddChoiceRow(screen, TXT_3a_joingmon, y, &CfgAddressName, 2, kJoinOnTexts, nullptr, "ip_name");
    y += l.rowHeight;
    if (CfgAddressName == 1) {
      AddTextRow(screen, TXT_3a_hostname, y, CfgServerName, 32, "host_nm");
      y += l.rowHeight;
    } else {
      AddTextRow(screen, TXT_3a_hostipad, y, CfgServerIP, 16, "host_ip");
      y += l.rowHeight;
      AddTextRow(screen, TXT_3a_hostport, y, CfgServerPort, 6, "host_port");
      y += l.rowHeight;
    }
  }
  AddPasswordRow(screen, TXT_3a_hostpass, y, CfgServerPass, 14, "host_pw");
  AddBackButton(screen, 0, JoinScreenAction);
  AddGoButton(screen, 1, JoinScreenAction);
}

void Draw(JoinScreen* j) {
  BeginRows(j->findUser ? TXT_3a_tit_usrs : TXT_3a_tit_join, 0, 0.95f);
  if (j->state == JST_EDIT) {
    DrawEditRows(j);
    return;
  }
  const RowLayout& l = *CurrentRowLayout;
  AddButton(nullptr, l.labelX0, kFirstRowY, l.valueX1, kFirstRowY + l.rowHeight, 0, StateText(j), 0, 0,
            BUTTON_LABEL, &Palette[kLightGrey], nullptr);
}

Screen* UpdateJoin(Screen* screen) {
  JoinScreen* j = Join(screen);
  // A user search has no edit page: back in that state with its message closed, the screen closes,
  // and the test below deletes it in the same update.
  if (screen->alive && j->state == JST_EDIT && j->findUser && !screen->child) CloseScreen(screen);
  if (!screen->alive) {
    if (CurrentJoinScreen == j) CurrentJoinScreen = nullptr;
    delete j;
    return nullptr;
  }
  UpdateChildScreen(screen);
  // Tested after the child's update, so the undo runs in the update where the message goes.
  // UndoJoin closes the screen, and the next update deletes it.
  if (!screen->child && j->abort) {
    UndoJoin(j);
    return screen;
  }
  if (screen->child) return screen;
  if (!NoRender) Draw(j);
  Act(j);
  return screen;
}

void JoinInput(Screen* screen, int32_t type, void* data) {
  if (type == INPUT_KEY && Join(screen)->state == JST_EDIT) {
    HandleCloseKeys(screen, type, data);
    if (!screen->alive) ResetNetState(1, 0);
    return;
  }
  if (type == INPUT_MOUSE) HandleButtonMouse(screen, static_cast<MouseState*>(data));
}

}  // namespace

Screen* CreateJoinScreen(Screen* parent, const char* hostIp, const char* hostName, const char* hostPort,
                         int findUser) {
  JoinScreen* j = new (std::nothrow) JoinScreen{};
  if (!j) return nullptr;
  InitScreen(&j->head, parent, UpdateJoin, JoinInput);
  CurrentJoinScreen = j;
  // Holds until the host's check packet raises it to 16.
  MaxRacePlayers = 12;
  if (hostIp && hostName && hostPort) {
    CopyBounded(j->hostIp, hostIp, sizeof j->hostIp);
    CopyBounded(j->hostName, hostName, sizeof j->hostName);
    CopyBounded(j->hostPort, hostPort, sizeof j->hostPort);
    j->fromList = 1;
  }
  if (findUser) {
    j->findUser = 1;
    j->state = JST_FIND_USER;
  }
  SetGameRules(0xFFFF, 0);
  SetActiveScreen(&j->head);
  if (CommandLineState == CL_JOIN) {
    // Cleared first, so a later join screen does not start by itself; then Go is pressed on the
    // player's behalf.
    CommandLineState = CL_NONE;
    JoinScreenAction(&j->head, 0, 1);
  }
  return &j->head;
}

void JoinScreenAction(Screen* screen, int32_t, intptr_t id) {
  JoinScreen* j = Join(screen);
  if (id == 0) {
    ResetNetState(1, 0);
    CloseScreen(screen);
    return;
  }
  // Go counts only on the edit page, so a join under way is not started again.
  if (id != 1 || j->state != JST_EDIT) return;
  if (j->fromList) {
    CopyBounded(CfgServerName, j->hostName, sizeof CfgServerName);
    j->state = JST_FIND_HOST;
    return;
  }
  if (CfgAddressName == 1) {
    j->state = JST_FIND_HOST;
    return;
  }
  if (!IsLanAddress(CfgServerIP)) {
    ShowMessage(screen, TXT_3a_vldadreq);
    return;
  }
  // The join works on copies: StartConnect and OpenUdp use these, not the settings.
  CopyBounded(j->hostIp, CfgServerIP, sizeof j->hostIp);
  CopyBounded(j->hostPort, CfgServerPort, sizeof j->hostPort);
  j->state = JST_LAN_START;
}

void ReadJoinReply(int, int length, const uint8_t* p) {
  JoinScreen* j = CurrentJoinScreen;
  // After a message or an abort the remaining packets of the same poll are ignored, so they cannot
  // move the state on.
  if (!j || j->abort || j->head.child) return;
  switch (length) {
    case kOkSize:
      if (j->state == JST_WAIT_OK) j->state = JST_UDP;
      else Unexpected(j, TXT_3a_unexokpk, false);
      return;
    case kRefusalSize: {
      char text[kRefusalSize + 1];
      std::memcpy(text, p, kRefusalSize);
      // The 32 bytes may be full without a terminator, hence the buffer of 33.
      text[kRefusalSize] = 0;
      ShowMessage(&j->head, LocaliseText(text));
      // The message is already open, so only the flag is needed; in earlier states
      // WaitForHostReply handles it.
      if (j->state >= JST_WAIT_GUEST_INFO) j->abort = 1;
      return;
    }
    case kTrackPacketSize:
      if (j->state == JST_WAIT_TRACK) ReadTrackPacket(j, p);
      else Unexpected(j, TXT_3a_unextrkp, false);
      return;
    case kCheckSize:
      if (j->state == JST_WAIT_GUEST_INFO) ReadGameDataCheck(j, p);
      else Unexpected(j, TXT_3a_unexgstp, true);
      return;
    case kHostInfoSize:
      if (j->state == JST_WAIT_GUEST_INFO) ReadHostInformation(j, p);
      else Unexpected(j, TXT_3a_unexgstp, true);
      return;
    default:
      Unexpected(j, TXT_3a_unexsize, true);
      return;
  }
}

void ReadStartInfo(int, int length, const uint8_t* p) {
  JoinScreen* j = CurrentJoinScreen;
  if (!j || j->abort || j->state != JST_WAIT_START_INFO || length < 1) return;
  j->stamp = Now();
  Race* race = CurrentRace;
  switch (p[0]) {
    case PKT_UPDATE_PLAYER: {
      if (!LongEnough(j, length, kPlayerPacketSize) || !race) return;
      PlayerInfo info;
      info.Read(p + 4);
      race->UpdatePlayer(info);
      std::snprintf(j->status, sizeof j->status, TXT_3a_inracexd, race->playerCount);
      AckStartInfo(j);
      return;
    }
    case PKT_UPDATE_CAR: {
      if (!LongEnough(j, length, kCarPacketSize) || !race) return;
      // The player packet must come before the car packet, since the slot is looked up by player
      // id.
      PlayerSlot* slot = race->FindPlayerById(p[1]);
      if (!slot) {
        ShowMessage(&j->head, TXT_3a_carnoply);
        return;
      }
      uint8_t packet[kCarPacketSize];
      std::memcpy(packet, p, sizeof packet);
      slot->UnpackCar(packet);
      return;
    }
    case PKT_NEW_CONNECTION:
      if (LongEnough(j, length, kConnectionPacketSize)) AddConnection(j, p);
      return;
    case PKT_LAYOUT_CHUNK:
      if (!LongEnough(j, length, kLayoutPacketSize)) return;
      ReceiveLayoutChunk(p);
      std::snprintf(j->status, sizeof j->status, TXT_3a_objectxd, CurrentWorld ? CurrentWorld->layoutObjectCount : 0);
      AckStartInfo(j);
      return;
    case PKT_JOIN_RESULT:
      if (!LongEnough(j, length, kResultPacketSize) || !race) return;
      // Results beyond either limit are dropped, yet they are still acknowledged when the packet
      // asks for it.
      if (race->resultCount < MaxRacePlayers && race->resultCount < RACE_MAX_PLAYERS)
        race->results[race->resultCount++].Read(p + 4);
      std::snprintf(j->status, sizeof j->status, TXT_3a_resultxd, race->resultCount);
      if (p[1]) AckStartInfo(j);
      return;
    case PKT_JOIN_START:
      if (LongEnough(j, length, kJoinStartSize)) StartSession(j, p);
      return;
    default:
      // The text is built in the screen's own buffer, which lives as long as the screen that shows
      // it.
      std::snprintf(j->shownText, sizeof j->shownText, TXT_3a_unexpktt, p[0]);
      Abort(j, j->shownText);
      return;
  }
}
