/*
 * Lock-step play rests on one queue of entries per client, one entry for each frame. Packets
 * gathered in OutBundle are sent with a frame number and also stored in this computer's own queue,
 * while received bundles go into the queue of their sender, so local and remote packets are read
 * in the same way. Once AreBundlesReady finds the current frame in every queue that counts,
 * ProcessFrameBundles reads one entry per client and moves on by one frame. FrameBase keeps the
 * queues ahead of the stamped numbers, which gives bundles time to arrive.
 */
#include "net/frame_bundle.h"

#include <cstdint>

#include <cstdio>
#include <cstring>

#include "base/game_clock.h"
#include "base/language.h"
#include "ui/message_list.h"
#include "net/bundle_packets.h"
#include "net/client_connections.h"
#include "net/client_removal.h"
#include "net/frame_bundle_clock.h"
#include "net/frame_dispatch.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/network_debug.h"
#include "net/network_upkeep.h"
#include "net/sync_check.h"
#include "net/tcp_frames.h"
#include "race/game_state.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "race/mpr_recording.h"
#include "race/race_results.h"

int32_t FrameBase = 0;
int32_t LastBundleStep = 0;
int32_t NextSyncFrame = 0;
uint8_t OutBundle[OUT_BUNDLE_SIZE] = {OUT_BUNDLE_EMPTY};

namespace {

// At least 1, so that a game without any connection record still runs on the queue of client 0,
// which OwnClient falls back to as well.
int ClientCount() { return ConnectionCount < 1 ? 1 : (ConnectionCount > MAX_CLIENTS ? MAX_CLIENTS : ConnectionCount); }

int OwnClient() { return OwnConnection >= 0 && OwnConnection < MAX_CLIENTS ? OwnConnection : 0; }

int Connections() { return NetConnectionCount.load(std::memory_order_acquire); }

void DebugLine(const char* text) {
  if (NetworkDebug) AddSystemMessage(text);
}

void DebugInt(const char* format, int value) {
  if (!NetworkDebug) return;
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, format, value);
  AddSystemMessage(line);
}

bool IsLeavingClient(int client) {
  return client >= 0 && client < MAX_CLIENTS && ClientInfo[client].bundles.leaving;
}

// OutBundle (its length in byte 0) to every joined connection, each with
// the lead this computer measured for the connection's client.
void SendToConnections() {
  for (int i = 0; i < Connections(); ++i) {
    NetConnection& connection = NetConnections[i];
    if (!connection.joined) continue;
    const int client = connection.clientIndex;
    if (IsLeavingClient(client)) {
      DebugLine(TXT_3n_nosndlvg);
      continue;
    }
    if (connection.fatal) {
      DebugLine(TXT_3n_nosndfat);
      continue;
    }
    const int16_t lead = client >= 0 && client < MAX_CLIENTS ? ClientInfo[client].bundles.lead : 0;
    // The lead differs per recipient, so these two bytes are rewritten before each send, low byte
    // first: a lead of -3 is 0xFFFD and goes out as FD FF.
    OutBundle[4] = static_cast<uint8_t>(static_cast<uint16_t>(lead) & 0xFF);
    OutBundle[5] = static_cast<uint8_t>(static_cast<uint16_t>(lead) >> 8);
    SendFrame(i, OutBundle, 0);
  }
}

// Host: a guest's bundle goes on to the first forwardCount connections but
// the guest's own, each taking it as the guest's (its UCID).
void RelayBundle(int client, int length, const uint8_t* payload) {
  IPClientInfo& sender = ClientInfo[client];
  const int count = Connections();
  if (sender.forwardCount > count) {
    char line[MESSAGE_TEXT_SIZE];
    std::snprintf(line, sizeof line, TXT_3n_corfwdnm, client);
    AddSystemMessage(line);
  }
  const int reach = sender.forwardCount < count ? sender.forwardCount : count;
  for (int i = 0; i < reach; ++i) {
    NetConnection& to = NetConnections[i];
    const int target = to.clientIndex;
    if (target == client) continue;
    if (IsLeavingClient(target)) {
      // The sender still counts on a client that is leaving: tell it again.
      const int back = FindClientConnection(client);
      const uint8_t leave[4] = {PKT_CLIENT_LEAVE, static_cast<uint8_t>(target), ClientInfo[target].UCID, 0};
      if (back >= 0) SendIndividual(back, leave, sizeof leave);
      DebugLine(TXT_3n_sntleav2);
      continue;
    }
    if (to.fatal) {
      DebugLine(TXT_3n_nofwdft2);
      continue;
    }
    // A connection that has not joined yet counts as joined for this one frame. The old value is
    // put back only while the socket is still open, so a close during the call keeps what it left
    // in joined.
    const int32_t joined = to.joined;
    to.joined = 1;
    ForwardFrame(i, sender.UCID, length, payload);
    if (to.socket != NO_SOCKET) to.joined = joined;
  }
}

// The bundles of a client that no longer fit in its ring cannot be
// placed: the frames of every computer would differ from here on. The
// connection that delivered them fails, so that the client (on a guest,
// this guest itself) is removed in the orderly way.
void FailOverflowingClient(int client) {
  // From now on StoreReceivedBundle drops this client's bundles, so nothing is stored behind the
  // gap.
  ClientInfo[client].bundles.overflowed = 1;
  const int connection = ServerSide ? FindClientConnection(client) : (Connections() > 0 ? 0 : -1);
  if (connection < 0) return;
  NetConnections[connection].Close(0);
  NetConnections[connection].fatal = 1;
}

}  // namespace

void ResetFrameBundles() {
  StepTarget = ProcessedFrame = FrameLag = StepDelay = FrameBase = 0;
  LastBundleFrame = LastBundleStep = NextSyncFrame = 0;
  ResetSyncCheck();
  StartClockRound();
  for (IPClientInfo& c : ClientInfo) c.bundles.Clear();
  std::memset(OutBundle, 0, sizeof OutBundle);
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  StepClockOrigin = GameClockMs;
  GameState = GAME_IDLE;  // a new game: no race runs yet
}

// One step is 10 ms of game clock: 259 ms after the origin StepTarget is 25.
void UpdateStepTarget() {
  // In 64 bits: an origin pushed to the clock's end must not overflow the
  // difference.
  const int64_t steps = (int64_t{GameClockMs} - StepClockOrigin) / 10;
  StepTarget = steps > INT32_MAX ? INT32_MAX : steps < INT32_MIN ? INT32_MIN : static_cast<int32_t>(steps);
}

void AddFramePacket(const uint8_t* packet, int length) {
  if (MprPlayback) return;
  if (length < 1 || OUT_BUNDLE_EMPTY + length + 1 > OUT_BUNDLE_LIMIT) return;
  if (OutBundle[0] < OUT_BUNDLE_EMPTY || OutBundle[0] > OUT_BUNDLE_LIMIT) OutBundle[0] = OUT_BUNDLE_EMPTY;
  // With the offset at 200, a packet of 60 bytes would end at 261, past 253, so the bundle goes
  // out first and the packet opens the next one at offset 6.
  if (OutBundle[0] + length + 1 > OUT_BUNDLE_LIMIT) {
    if (NetworkDebug) AddSystemMessage(TXT_3a_emcomsnd);
    SendFrameBundle();
  }
  int at = OutBundle[0];
  OutBundle[at] = static_cast<uint8_t>(length);
  std::memcpy(OutBundle + at + 1, packet, static_cast<size_t>(length));
  OutBundle[0] = static_cast<uint8_t>(at + 1 + length);
}

void SendFrameBundle() {
  int end = OutBundle[0];
  if (end < OUT_BUNDLE_EMPTY || end > OUT_BUNDLE_LIMIT) end = OUT_BUNDLE_EMPTY;
  OutBundle[1] = 0;
  OutBundle[2] = static_cast<uint8_t>(StepTarget & 0xFF);
  OutBundle[3] = static_cast<uint8_t>((StepTarget >> 8) & 0xFF);
  LastBundleStep = StepTarget;
  const bool network = InMultiplayer && !MprPlayback && Connections() > 0;
  if (network && ServerSide) {
    // RequestSyncIfDue works on OutBundle, so byte 0 must hold the write offset during the call,
    // and the end is read back in case a request was added.
    OutBundle[0] = static_cast<uint8_t>(end);
    RequestSyncIfDue(end - OUT_BUNDLE_EMPTY);
    end = OutBundle[0];
  }
  // Byte 0 turns from write offset into frame length, which does not count byte 0 itself: an empty
  // bundle has offset 6 and length 5.
  OutBundle[0] = static_cast<uint8_t>(end - 1);
  SendToConnections();

  BundleQueue& own = ClientInfo[OwnClient()].bundles;
  own.StoreBundle(OutBundle + OUT_BUNDLE_EMPTY, end - OUT_BUNDLE_EMPTY);
  LastBundleFrame = own.bundleCount;
  // With StepTarget 120 and FrameBase 50 the queue is filled up to 170. StoreReceivedBundle works
  // out the same number of empty entries from the stamped frame, so the packets fall on the same
  // frame on every computer.
  while (LastBundleFrame < StepTarget + FrameBase) {
    own.StoreEmptyBundle();
    LastBundleFrame = own.bundleCount;
  }
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  // Must follow the emptying of OutBundle: a PKT_LEAVE added by the check belongs to the next
  // bundle and would be lost if the offset were reset after it.
  if (network) CheckConnections();
}

void StoreReceivedBundle(int client, int length, const uint8_t* payload) {
  if (client < 0 || client >= MAX_CLIENTS || length < 5 || length > OUT_BUNDLE_LIMIT - 1) return;
  BundleQueue& q = ClientInfo[client].bundles;
  if (q.leaving || q.overflowed) return;
  const uint16_t frame = static_cast<uint16_t>(payload[1] | payload[2] << 8);
  // The subtraction is done in 16 bits so that it survives the wrap of the frame number:
  // StepTarget 65540 (low bits 4) against frame 65530 gives 10. A positive lead means this
  // computer is ahead of the sender's stamp.
  q.lead = static_cast<int16_t>(static_cast<uint16_t>(StepTarget) - frame);
  if (ServerSide && client != OwnClient()) RelayBundle(client, length, payload);
  q.reportedLead = static_cast<int16_t>(payload[3] | payload[4] << 8);
  // Starting the count at the sender's frame avoids filling the queue from frame 0. A first frame
  // of 30 with FrameBase 50 gives k = 50 below: one entry and 49 empty ones, up to 80.
  if (ProcessedFrame == 0 && q.bundleCount == 0) {
    q.firstFrame = frame;
    q.bundleCount = frame;
    DebugInt(TXT_3n_setdeduc, frame);
  }
  if (!ServerSide && client == 0) AlignClockToHost(q.lead, q.reportedLead);
  // k is how far the queue has to grow: frame 120, FrameBase 50 and bundleCount 168 give 2, the
  // bundle itself and one empty entry. A second bundle within the same step gives 1 or less and is
  // stored without empties.
  const int k = static_cast<int16_t>(static_cast<uint16_t>(frame + FrameBase - q.bundleCount));
  const int empties = k > 1 ? k - 1 : 0;
  // Room for the bundle and all its empties is tested before anything is stored, so a queue is not
  // left half extended.
  if (q.BytesToStore(length - 5, empties) > q.FreeBytes()) {
    FailOverflowingClient(client);
    return;
  }
  q.StoreBundle(payload + 5, length - 5);
  for (int i = 0; i < empties; ++i) q.StoreEmptyBundle();
}

bool AreBundlesReady() {
  const int n = ClientCount();
  for (int c = 0; c < n; ++c) {
    const BundleQueue& q = ClientInfo[c].bundles;
    // A bundleCount of 10 covers frames 0 to 9, so frame 10 still has to wait. Leaving clients are
    // passed over, or their silence would stop the game for everyone.
    if (!q.leaving && q.bundleCount <= ProcessedFrame) return false;
  }
  return true;
}

void ProcessFrameBundles() {
  FlushDueMprFrames();
  const int n = ClientCount();
  uint8_t entry[BUNDLE_ENTRY_MAX];
  for (int c = 0; c < n; ++c) {
    BundleQueue& q = ClientInfo[c].bundles;
    // Reached for a leaving client that has run out of entries, since AreBundlesReady does not
    // wait for it.
    if (q.bundleCount <= ProcessedFrame) continue;
    const int length = q.ReadBundle(entry);
    if (length <= 0) continue;
    StashMprGamePacket(ProcessedFrame - StepDelay, c, length, entry);
    ReadGamePackets(c, length, entry);
  }
  ++ProcessedFrame;

  // Clients leave only between frames, so that every computer has read the
  // same entries of them; the record moved into the freed place is
  // examined next.
  for (int c = 0; c < ConnectionCount && c < MAX_CLIENTS;) {
    if (c != OwnClient() && ClientInfo[c].bundles.removePending)
      RemoveConn(c);
    else
      ++c;
  }

  if (Race* race = CurrentRace) {
    for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS;) {
      PlayerSlot& slot = race->slots[i];
      if (slot.info.connection < ConnectionCount) {
        ++i;
        continue;
      }
      char text[96];
      std::snprintf(text, sizeof text, TXT_3a_rmvbadcn, slot.info.name);
      AddSystemMessage(text);
      RemovePlayerCar(&slot);
      // The index stays where it is, because another player may now stand in place i. The name and
      // the car are dealt with first, while the slot still belongs to the removed player.
      race->RemovePlayer(i);
    }
    if (race->newResults) CheckResultsDue();
  }
}

// The wait counts from the newest unannounced finish, so finishes close together are announced
// together. With FrameBase 50 and the newest finish at frame 1000, that happens once
// ProcessedFrame reaches 1151.
void CheckResultsDue() {
  Race* race = CurrentRace;
  if (!race) return;
  int newest = -1;
  bool any = false;
  for (int i = 0; i < race->resultCount && i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    const RaceResult& r = race->results[i];
    if (r.announced) continue;
    if (!any || r.frame > newest) newest = r.frame;
    any = true;
  }
  if (any && ProcessedFrame - newest > FrameBase + 100) AnnounceNewResults();
}

// The frame is set and not added to, so several calls within one frame postpone the check only
// once.
void PostponeSync() { NextSyncFrame = ProcessedFrame + 200; }

// The race reaches the bundle code through these pointers, so they must be plugged in before it
// runs frames, in a single-player game as well.
void PlugFrameBundlesIntoRace() {
  FrameStream stream;
  stream.addPacket = AddFramePacket;
  stream.sendFrame = SendFrameBundle;
  stream.framesReady = AreBundlesReady;
  stream.processFrame = ProcessFrameBundles;
  stream.updateStepTarget = UpdateStepTarget;
  stream.postponeSync = PostponeSync;
  stream.clearReadyFlags = ClearReadyFlags;
  stream.clearVotes = ClearVotes;
  stream.updateNetwork = UpdateNetwork;
  PlugFrameStream(stream);
}
