#include "net/frame_bundle.h"

#include <cstdio>
#include <cstring>

#include "app/frame_loop.h"
#include "base/language.h"
#include "ui/message_list.h"
#include "net/bundle_packets.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/network_debug.h"
#include "race/game_state.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "race/race_results.h"

int32_t FrameBase = 0;
int32_t LastBundleStep = 0;
int32_t NextSyncFrame = 0;
uint8_t OutBundle[OUT_BUNDLE_SIZE] = {OUT_BUNDLE_EMPTY};

namespace {

int ClientCount() { return ConnectionCount < 1 ? 1 : (ConnectionCount > MAX_CLIENTS ? MAX_CLIENTS : ConnectionCount); }

int OwnClient() { return OwnConnection >= 0 && OwnConnection < MAX_CLIENTS ? OwnConnection : 0; }

}  // namespace

void ResetFrameBundles() {
  StepTarget = ProcessedFrame = FrameLag = StepDelay = FrameBase = 0;
  LastBundleFrame = LastBundleStep = NextSyncFrame = 0;
  for (IPClientInfo& c : ClientInfo) c.bundles.Clear();
  std::memset(OutBundle, 0, sizeof OutBundle);
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  StepClockOrigin = GameClockMs;
  GameState = GAME_IDLE;  // a new game: no race runs yet
}

void UpdateStepTarget() { StepTarget = (GameClockMs - StepClockOrigin) / 10; }

void AddFramePacket(const uint8_t* packet, int length) {
  if (MprPlayback) return;
  if (length < 1 || OUT_BUNDLE_EMPTY + length + 1 > OUT_BUNDLE_LIMIT) return;
  if (OutBundle[0] < OUT_BUNDLE_EMPTY || OutBundle[0] > OUT_BUNDLE_LIMIT) OutBundle[0] = OUT_BUNDLE_EMPTY;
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
  OutBundle[0] = static_cast<uint8_t>(end - 1);
  // The network game sends OutBundle + 1 (OutBundle[0] bytes) to every
  // joined connection here, each with its own lead value in bytes 4-5.

  BundleQueue& own = ClientInfo[OwnClient()].bundles;
  own.StoreBundle(OutBundle + OUT_BUNDLE_EMPTY, end - OUT_BUNDLE_EMPTY);
  LastBundleFrame = own.bundleCount;
  while (LastBundleFrame < StepTarget + FrameBase) {
    own.StoreEmptyBundle();
    LastBundleFrame = own.bundleCount;
  }
  OutBundle[0] = OUT_BUNDLE_EMPTY;
}

void StoreReceivedBundle(int client, int length, const uint8_t* payload) {
  if (client < 0 || client >= MAX_CLIENTS || length < 5 || length > OUT_BUNDLE_LIMIT - 1) return;
  BundleQueue& q = ClientInfo[client].bundles;
  if (q.leaving) return;
  const uint16_t frame = static_cast<uint16_t>(payload[1] | payload[2] << 8);
  q.lead = static_cast<int16_t>(static_cast<uint16_t>(StepTarget) - frame);
  q.reportedLead = static_cast<int16_t>(payload[3] | payload[4] << 8);
  if (ProcessedFrame == 0 && q.bundleCount == 0) {
    q.firstFrame = frame;
    q.bundleCount = frame;
  }
  const int k = static_cast<int16_t>(static_cast<uint16_t>(frame + FrameBase - q.bundleCount));
  q.StoreBundle(payload + 5, length - 5);
  for (int i = 1; i < k; ++i) q.StoreEmptyBundle();
}

bool AreBundlesReady() {
  const int n = ClientCount();
  for (int c = 0; c < n; ++c) {
    const BundleQueue& q = ClientInfo[c].bundles;
    if (!q.leaving && q.bundleCount <= ProcessedFrame) return false;
  }
  return true;
}

void ProcessFrameBundles() {
  const int n = ClientCount();
  uint8_t entry[BUNDLE_ENTRY_MAX];
  for (int c = 0; c < n; ++c) {
    BundleQueue& q = ClientInfo[c].bundles;
    if (q.bundleCount <= ProcessedFrame) continue;
    const int length = q.ReadBundle(entry);
    if (length > 0) ReadGamePackets(c, length, entry);
  }
  ++ProcessedFrame;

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
      race->RemovePlayer(i);
    }
    if (race->newResults) CheckResultsDue();
  }
}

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

void PostponeSync() { NextSyncFrame = ProcessedFrame + 200; }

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
  PlugFrameStream(stream);
}
