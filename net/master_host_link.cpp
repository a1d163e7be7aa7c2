/*
 * Keeps up the host's link to the master server and acts on what the master sends.
 * UpdateHostMasterLink leaves the link alone during an announcement, starts a new one through
 * Reconnect when there is no socket, and otherwise polls, which passes packets to
 * ReadMasterPacket. Receiving renews LastMasterReceiveMs and clears MasterKeepAliveSent, and from
 * these the upkeep chooses between a keep-alive and giving the link up. A lost link sets the
 * schedule back to its first wait.
 */
#include "net/master_host_link.h"

#include <cstring>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language.h"
#include "base/le_bytes.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "net/auth_joiners.h"
#include "net/host_commands.h"
#include "net/individual_packets.h"
#include "net/master_announce.h"
#include "net/master_link.h"
#include "net/master_packets.h"
#include "net/multiplayer_state.h"
#include "net/network_debug.h"
#include "net/packet_to_master_report.h"
#include "ui/message_list.h"

int32_t MasterReconnectAttempts = 0;
int32_t NextMasterReconnectMs = 0;
int32_t MasterClosedByHand = 0;

namespace {

constexpr int kMessageText = 64;
constexpr int32_t kFirstWaitMs = 60000;

void DebugLine(const char* text) {
  if (NetworkDebug) AddSystemMessage(text);
}

uint16_t NextSeed() {
  // The mask keeps the state within 16 bits; from 0 it runs 1, 6, 31, 156.
  RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
  return static_cast<uint16_t>(RandomSeed);
}

int32_t Now() { return GameClockMs.load(std::memory_order_relaxed); }

// True once the clock reached the time (wrapping like the tick count).
bool Reached(int32_t time) { return static_cast<int32_t>(static_cast<uint32_t>(Now()) - static_cast<uint32_t>(time)) >= 0; }

// The unsigned subtraction stays right when the clock wraps: a last receipt at 2147483640 and a
// clock of -2147483640 give 16 ms.
int32_t SilenceMs() { return static_cast<int32_t>(static_cast<uint32_t>(Now()) - static_cast<uint32_t>(LastMasterReceiveMs)); }

// Every guest client with the user id is to be removed.
void KickUser(uint32_t userId) {
  // Starts at 1 so that the host's own record is not marked; the loop only sets the mark and
  // closes no connection itself.
  for (int c = 1; c < ConnectionCount && c < MAX_CLIENTS; ++c)
    if (ClientMasterUserIds[c] == userId) ClientInfo[c].kick = 1;
  DebugLine(TXT_3n_gstmstkk);
}

void SendMessageTo(int connection, const char* text) {
  uint8_t packet[MESSAGE_PACKET_SIZE] = {PKT_MESSAGE};
  CopyBounded(reinterpret_cast<char*>(packet + 4), text, kMessageText);
  SendIndividual(connection, packet, MESSAGE_PACKET_SIZE);
}

// To every connection that serves a guest whose record passes the test.
template <typename Test>
void SendMessageToGuests(const char* text, Test test) {
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    const int client = NetConnections[i].clientIndex;
    // The index is checked before test runs, since a test may use it to read ClientMasterUserIds.
    if (client >= 1 && client < ConnectionCount && client < MAX_CLIENTS && test(client)) SendMessageTo(i, text);
  }
}

void ReadMasterMessage(const uint8_t* p) {
  const int32_t target = static_cast<int32_t>(GetLe32(p));
  char text[kMessageText];
  std::memcpy(text, p + 4, kMessageText);
  // The last of the 64 bytes is given up for the terminator, so at most 63 characters remain.
  text[kMessageText - 1] = 0;
  if (target == MASTER_TARGET_COMMAND) {
    // The master's command runs with an administrator guest's rights: never
    // with the host user's own, which include ending the program.
    HostCommand(text, MASTER_COMMAND_SENDER);
    return;
  }
  if (target == MASTER_TARGET_ALL) {
    AddSystemMessage(text);
    SendMessageToGuests(text, [](int) { return true; });
    return;
  }
  const uint32_t id = static_cast<uint32_t>(target);
  if (id == OwnMasterUserId.load(std::memory_order_acquire)) {
    if (text[0] == ':')
      AddMessage(text, &Palette[18], MESSAGE_LOCAL);
    else
      AddSystemMessage(LocaliseText(text));
    return;
  }
  SendMessageToGuests(text, [id](int client) { return ClientMasterUserIds[client] == id; });
}

bool LinkUpkeepApplies() {
  return InMultiplayer && ServerSide && !MprPlayback && CfgConnToMaster != 0 && !MasterClosedByHand;
}

void Reconnect() {
  if (!Reached(NextMasterReconnectMs)) return;
  // Once the attempts are used up, the error line returns every MASTER_LOST_CHECK_MS, but no
  // announcement starts until the count is set back.
  if (MasterReconnectAttempts >= MASTER_MAX_ATTEMPTS) {
    AddErrorMessage(TXT_3a_lostmast);
    NextMasterReconnectMs = Now() + MASTER_LOST_CHECK_MS;
    return;
  }
  DebugLine(TXT_3n_autorecn);
  StartAnnounce();
  // The wait is worked out before the count goes up, so the first attempt uses the wait for 0. The
  // attempt counts whether or not StartAnnounce got a thread going.
  NextMasterReconnectMs = Now() + MasterReconnectWait(MasterReconnectAttempts, NextSeed());
  ++MasterReconnectAttempts;
}

}  // namespace

int32_t MasterReconnectWait(int attempts, uint16_t s) {
  int64_t wait = 3600000;
  if (attempts < 10)
    wait = 60000;
  else if (attempts < 20)
    wait = 300000;
  else if (attempts < 60)
    wait = 1200000;
  // Scales the wait by a half to just under one and a half: for 60000, s 0 gives 30000, 32768
  // gives 60000 and 65535 gives 89999. The product needs 64 bits, as 3600000 * 98303 does not fit
  // in 32.
  return static_cast<int32_t>(wait * (static_cast<int64_t>(s) + 32768) / 65536);
}

void ResetMasterSchedule() {
  MasterReconnectAttempts = 0;
  NextMasterReconnectMs = Now() + static_cast<int32_t>(int64_t{kFirstWaitMs} * (NextSeed() + 32768) / 65536);
}

void ReadMasterPacket(int, int length, const uint8_t* p) {
  // Done before the length is looked at, so even an unexpected packet counts as a sign of life.
  LastMasterReceiveMs = Now();
  MasterKeepAliveSent = 0;
  switch (length) {
    case 1: DebugLine(TXT_3n_gotmastr); return;
    case 4: KickUser(GetLe32(p)); return;
    case 8:
      // A join authorisation: its third byte is always 0.
      if (p[2] != 0) break;
      ReportJoinAuthResult(p);
      return;
    case AUTH_RECORD_SIZE: {
      // The record's user name is terminated within its field by its keeper.
      const int answer = AuthorisePendingJoiner(p);
      SendJoinAnswer(GetLe32(p + 24), static_cast<uint16_t>(answer));
      DebugLine(TXT_3n_gstwants);
      return;
    }
    case 68: ReadMasterMessage(p); return;
    default: break;
  }
  DebugLine(TXT_3a_unexmstr);
}

int SendMasterKeepAlive() {
  const uint8_t zero = 0;
  return SendMasterPacket(&zero, 1);
}

void UpdateHostMasterLink() {
  if (!LinkUpkeepApplies()) return;
  // While the thread owns the link, nothing below may poll it, close it or send on it.
  if (AnnounceRunning.load(std::memory_order_acquire)) {
    SyncMasterFrameSender(1);
    return;
  }
  SyncMasterFrameSender(0);
  if (MasterConnection.socket == NO_SOCKET) {
    Reconnect();
    return;
  }
  if (!PollMasterLink(ReadMasterPacket)) {
    DebugLine(TXT_3n_mslisten);
    ResetMasterSchedule();
    return;
  }
  // Measured after the poll, so a packet that waited through a long frame still counts before the
  // link is given up.
  if (SilenceMs() >= MASTER_SILENCE_MS) {
    CloseMasterLink();
    DebugLine(TXT_3n_mstimout);
    ResetMasterSchedule();
    return;
  }
  // The flag allows one keep-alive per silence; without it each further frame would send another
  // until a packet arrives.
  if (SilenceMs() >= MASTER_KEEP_ALIVE_MS && !MasterKeepAliveSent) {
    MasterKeepAliveSent = 1;
    if (!SendMasterKeepAlive()) {
      DebugLine(TXT_3n_mssendco);
      ResetMasterSchedule();
      return;
    }
  }
  SendMasterRefreshes();
}
