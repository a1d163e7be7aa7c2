/*
 * Condenses the shared game state into a few check bytes and one main value, and compares those of
 * each client with the host's own. RequestSyncIfDue puts a request into the frame bundle and marks
 * the clients pending; SendSyncReply computes OwnSyncCheck and queues it as the answer;
 * CheckSyncReply clears the mark and compares. The host's OwnSyncCheck must therefore belong to
 * the same request as the reply, which is why a new request waits while a reply is pending. A
 * mismatch or a late reply ends in KickWithText.
 */
#include "net/sync_check.h"

#include <cstdio>
#include <cstring>

#include "base/crc32.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "net/busy_refusal.h"
#include "net/client_connections.h"
#include "net/frame_bundle.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/packet_to_master_report.h"
#include "race/game_packets.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "race/votes.h"
#include "ui/message_list.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "vehicle/grip_table.h"
#include "vehicle/tyre_curves.h"
#include "world/world.h"

int32_t LastSyncFrame = 0;
int32_t NoSyncBefore = 0;
int32_t SyncSuppressed = 0;
uint8_t OwnSyncCheck[SYNC_REPLY_SIZE] = {};

namespace {

constexpr int MESSAGE_PACKET_SIZE = 68;  // 44, 0, 0, 0, 64 text bytes
constexpr uint8_t PKT_MESSAGE = 44;
constexpr uint16_t VERSION_WORD_H = 72;  // a guest's handshake version 'H'
// The three flags share one 32-bit word with the user id, so they can be told apart from it only
// while the id stays below 1 << 28.
constexpr uint32_t OOS_OLD_VERSION = 1u << 30;
constexpr uint32_t OOS_NO_RACE = 1u << 29;
constexpr uint32_t OOS_NEVER_PASSED = 1u << 28;

uint32_t AddCrcFloat(uint32_t crc, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return AddCrcInt(crc, bits);
}

// The player name of a client's record, terminated within its 24 bytes.
void ClientName(int client, char name[25]) {
  std::memcpy(name, ClientInfo[client].nameAndPlate, 24);
  name[24] = 0;
}

int ClientsInUse() { return ConnectionCount < 0 ? 0 : (ConnectionCount > MAX_CLIENTS ? MAX_CLIENTS : ConnectionCount); }

// The frame serves as the starting value of the checksum, so the same StepDelay at another frame
// gives another result.
uint32_t CountPart() { return AddCrcInt(static_cast<uint32_t>(ProcessedFrame), static_cast<uint32_t>(StepDelay)); }

uint32_t MultiplayerPart() {
  uint32_t crc = AddCrcInt(static_cast<uint32_t>(VoteOutcome), static_cast<uint32_t>(VoteCountdown));
  const World* world = CurrentWorld;
  // Each value is cut to its low byte. The order of the list is part of the check and must be the
  // same on every computer.
  const uint8_t bytes[] = {static_cast<uint8_t>(GameState),         static_cast<uint8_t>(world && world->IsLoading()),
                           static_cast<uint8_t>(RacePhase),         static_cast<uint8_t>(TrackChoice.config),
                           static_cast<uint8_t>(TrackChoice.reversed), static_cast<uint8_t>(TrackChoice.weather),
                           static_cast<uint8_t>(QualifyMinutes),    static_cast<uint8_t>(RaceLaps),
                           static_cast<uint8_t>(WindLevel),         static_cast<uint8_t>(ConnectionCount)};
  for (uint8_t b : bytes) crc = AddCrcByte(crc, b);
  return crc;
}

uint32_t ConnectionsPart() {
  uint32_t crc = 0;
  // The checksum runs on from record to record, so the clients must stand in the same order
  // everywhere, not merely be the same set.
  for (int c = 0; c < ClientsInUse(); ++c) {
    const IPClientInfo& info = ClientInfo[c];
    char name[25];
    ClientName(c, name);
    crc = AddCrcByte(crc, info.UCID);
    crc = AddCrcString(crc, name);
    crc = AddCrcByte(crc, info.voteKind);
    crc = AddCrcInt(crc, static_cast<uint32_t>(info.voteLife));
    crc = AddCrcByte(crc, info.ready);
  }
  return crc;
}

// The race's size and the constants every car steps with.
uint32_t RacePart() {
  const Race* race = CurrentRace;
  const World* world = CurrentWorld;
  uint32_t crc = static_cast<uint32_t>(race ? race->playerCount : 0);
  crc = AddCrcFloat(crc, world ? world->gravity : -9.81f);
  crc = AddCrcFloat(crc, TimeScale);
  crc = AddCrcBytes(crc, SlipstreamConstants, sizeof SlipstreamConstants);
  crc = AddCrcBytes(crc, TyreCurveConstants, sizeof TyreCurveConstants);
  crc = AddCrcBytes(crc, GripTable, sizeof GripTable);
  // Wind enters the check only during a race; in other states a difference in wind goes unnoticed
  // here.
  if (GameState == GAME_RACE && world) {
    crc = AddCrcFloat(crc, world->windSpeed);
    crc = AddCrcFloat(crc, world->windDirection);
  }
  return crc;
}

uint32_t PlayersPart() {
  uint32_t crc = 0;
  if (const Race* race = CurrentRace)
    for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) crc = race->slots[i].ComputeCheck(crc);
  return crc;
}

uint32_t CarsPart() {
  uint32_t crc = 0;
  const Race* race = CurrentRace;
  // Outside a race the part is 0. Within one, a slot without a car adds nothing.
  if (GameState != GAME_RACE || !race) return crc;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (const Car* car = race->slots[i].car) crc = car->ComputeChecksum(crc);
  return crc;
}

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The OOS report of a guest to the master server: the tag and the user id
// with the flags of what the host knew of it.
void ReportOutOfSync(int client) {
  const uint32_t userId = ClientMasterUserIds[client];
  if (!userId || !IsHostOnMaster()) return;
  // For user id 5, a client that never passed a check while the game is idle gives 5 + 0x20000000
  // + 0x10000000 = 0x30000005.
  uint32_t value = userId;
  const int connection = FindClientConnection(client);
  if (connection >= 0 && NetConnections[connection].guestVersion == VERSION_WORD_H) value |= OOS_OLD_VERSION;
  if (GameState == GAME_IDLE) value |= OOS_NO_RACE;
  if (!ClientInfo[client].bundles.syncedOnce) value |= OOS_NEVER_PASSED;
  // The leading 8 counts the bytes after it: the four of the tag and the four of the value.
  uint8_t frame[9] = {8, 'O', 'O', 'S', 0};
  PutLe32(frame + 5, value);
  MasterFrameSender(frame, sizeof frame);
}

// "%c %s^1 : ..." of a client, kicked, told to every connection.
void KickWithText(int client, const char* format, const char* parts) {
  char name[25];
  ClientName(client, name);
  char text[MESSAGE_TEXT_SIZE];
  // A format that has no place for the parts ignores the extra argument, so the late-reply text
  // can share this path with an empty string.
  std::snprintf(text, sizeof text, format, SYNC_KICK_MARK, name, parts);
  ClientInfo[client].kick = 1;
  TellEveryConnection(text);
}

}  // namespace

void ResetSyncCheck() {
  LastSyncFrame = NoSyncBefore = SyncSuppressed = 0;
  std::memset(OwnSyncCheck, 0, sizeof OwnSyncCheck);
}

void ComputeSyncCheck(uint32_t nonce, uint8_t out[SYNC_REPLY_SIZE]) {
  // The nonce starts MAIN only; the seven check bytes do not depend on it.
  uint32_t main = nonce;
  const uint32_t parts[SYNC_PARTS - 1] = {CountPart(),   MultiplayerPart(), ConnectionsPart(),
                                          RacePart(),    PlayersPart(),     CarsPart()};
  out[0] = PKT_SYNC_REPLY;
  for (int i = 0; i < SYNC_PARTS - 1; ++i) {
    // Only the low byte of a part is sent, while MAIN takes all 32 bits. Parts 0x1256 and 0x3456
    // both send 0x56, and the difference then shows in MAIN alone.
    out[1 + i] = static_cast<uint8_t>(parts[i]);
    main = AddCrcInt(main, parts[i]);
  }
  // The layout objects are counted, not hashed.
  const int objects = CurrentWorld ? CurrentWorld->layoutObjectCount : 0;
  out[SYNC_PARTS] = static_cast<uint8_t>(objects);
  main = AddCrcInt(main, static_cast<uint32_t>(objects));
  PutLe32(out + 8, main);
}

void SendSyncReply(uint32_t nonce) {
  // The check is stored even when no reply goes out, since CheckSyncReply measures the other
  // replies against it.
  ComputeSyncCheck(nonce, OwnSyncCheck);
  if (ProcessedFrame > NoSyncBefore && !SyncSuppressed) AddFramePacket(OwnSyncCheck, SYNC_REPLY_SIZE);
}

void CheckSyncReply(int client, const uint8_t* packet) {
  if (client < 0 || client >= ClientsInUse()) return;
  BundleQueue& q = ClientInfo[client].bundles;
  if (!q.syncPending) {
    char name[25];
    ClientName(client, name);
    char text[MESSAGE_TEXT_SIZE];
    std::snprintf(text, sizeof text, TXT_3n_unexpsyn, name);
    AddSystemMessage(text);
    return;
  }
  // Cleared before the tests below, so a reply that arrives while checks are suspended still uses
  // up its request, and a second reply to the same request is reported as unexpected.
  q.syncPending = 0;
  if (OwnSyncCheck[0] != PKT_SYNC_REPLY || ProcessedFrame <= NoSyncBefore || SyncSuppressed) return;
  if (client == OwnConnection) return;  // the host's own reply
  const char* const names[SYNC_PARTS] = {TXT_3n_syncpcnt, TXT_3n_syncpmps, TXT_3n_syncpcon, TXT_3n_syncprac,
                                         TXT_3n_syncpply, TXT_3n_syncpcar, TXT_3n_syncpobj};
  char differing[MESSAGE_TEXT_SIZE] = "";
  // The names of the differing parts are strung together, cut off where the buffer is full.
  for (int i = 0; i < SYNC_PARTS; ++i)
    if (packet[1 + i] != OwnSyncCheck[1 + i])
      std::strncat(differing, names[i], sizeof differing - std::strlen(differing) - 1);
  // Reached with an empty list when the seven bytes agree, so that a difference hidden in the
  // upper bits still gets a name and leads to the kick.
  if (!differing[0] && GetLe32(packet + 8) != GetLe32(OwnSyncCheck + 8))
    std::snprintf(differing, sizeof differing, "%s", TXT_3n_syncpmai);
  if (!differing[0]) {
    q.syncedOnce = 1;
    return;
  }
  ReportOutOfSync(client);
  KickWithText(client, q.syncedOnce ? TXT_3n_oos_kick : TXT_3n_joos_kck, differing);
}

void RequestSyncIfDue(int bundleBytes) {
  // This comes before the room test, so the request is put off even when the current bundle is too
  // full to carry one.
  if (ProcessedFrame >= NextSyncFrame && PlayerConnecting) PostponeSync();
  // A bundle with little room left takes no request: it would have to be
  // sent early from inside its own send.
  if (bundleBytes >= SYNC_BUNDLE_ROOM) return;
  if (ProcessedFrame >= NextSyncFrame) {
    for (int c = 0; c < ClientsInUse(); ++c) {
      IPClientInfo& info = ClientInfo[c];
      if (info.kick || !info.bundles.syncPending) continue;
      // For a request at frame 10000, a client is still waited for at frame 12000 and given up at
      // 12001.
      if (ProcessedFrame - LastSyncFrame > SYNC_LATE_FRAMES) {
        info.bundles.syncPending = 0;
        if (c == OwnConnection)
          AddSystemMessage(TXT_3n_nohstsyn);
        else
          KickWithText(c, TXT_3n_synclate, "");
      }
      PostponeSync();
    }
  }
  // The frame is tested again because PostponeSync may have changed NextSyncFrame above.
  if (ProcessedFrame < NextSyncFrame || ProcessedFrame <= NoSyncBefore || SyncSuppressed) return;
  RandomSeed = (RandomSeed * 25 + 6) & 0xFFFF;
  const uint32_t value = static_cast<uint32_t>(RandomSeed);
  uint8_t request[SYNC_REQUEST_SIZE] = {PKT_SYNC_REQUEST, 0, 0, 0};
  // The 16-bit seed fills both halves of the nonce: a seed of 1 becomes 31, and 31 x 65536 + 31 =
  // 2031647.
  PutLe32(request + 4, value * 65536u + value);
  AddFramePacket(request, sizeof request);
  LastSyncFrame = ProcessedFrame;
  NextSyncFrame = ProcessedFrame + SYNC_INTERVAL_FRAMES;
  // The host's own record is marked too, as its reply comes back through CheckSyncReply like the
  // others.
  for (int c = 0; c < ClientsInUse(); ++c) ClientInfo[c].bundles.syncPending = 1;
}

void TellEveryConnection(const char* text) {
  uint8_t packet[MESSAGE_PACKET_SIZE] = {PKT_MESSAGE};
  // Copies at most 63 characters; the last byte stays 0 from the initialiser, so a longer text is
  // cut but still terminated.
  std::strncpy(reinterpret_cast<char*>(packet + 4), text, MESSAGE_PACKET_SIZE - 4 - 1);
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i)
    if (NetConnections[i].joined) SendIndividual(i, packet, sizeof packet);
  AddSystemMessage(text);
}
