/*
 * Registers the host's game with the master server on a worker thread. StartAnnounce claims
 * AnnounceRunning, fills Job and starts AnnounceThread, which connects and polls; the poll hands
 * an answer to AnnounceReply on that same thread, and the result comes back to the loop through
 * AnnounceAccepted or AnnounceStatus. Clearing AnnounceRunning gives the link back to the main
 * thread, so it is the thread's last act on each path.
 */
#include "net/master_announce.h"

#include <cstring>

#include "base/game_clock.h"
#include "base/language.h"
#include "base/le_bytes.h"
#include "base/program_mode.h"
#include "gfx/palette.h"
#include "net/master_link.h"
#include "net/master_packets.h"
#include "net/multiplayer_state.h"
#include "net/net_errors.h"
#include "net/packet_to_master_report.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"

std::atomic<int32_t> AnnounceRunning{0};
std::atomic<int32_t> AnnounceAccepted{0};
std::atomic<int32_t> AnnounceStatus{AS_NONE};
char AnnounceText[ANNOUNCE_TEXT_SIZE + 1] = {};
std::atomic<int32_t> SkipHostPlayers{0};

namespace {

constexpr uint32_t kPollPauseMs = 1;  // between two polls of the wait

// What the thread connects with and sends, made on the main thread.
struct AnnounceJob {
  MasterConnectRequest connect;
  int dedicated;  // an 8-byte answer is unexpected
  uint8_t version[HVP_SIZE];
  uint8_t info[HIP_SIZE];
  int hasInfo;
  uint8_t players[HPP_SIZE];
  int hasPlayers;
};
AnnounceJob Job;  // written only while no thread runs

void SetStatus(int32_t status) {
  // Only AS_NONE is replaced, so the first cause stays: a name refused in the same poll that
  // passes the time limit is still reported as in use.
  int32_t none = AS_NONE;
  AnnounceStatus.compare_exchange_strong(none, status, std::memory_order_acq_rel);
}

int32_t ClockNow() { return GameClockMs.load(std::memory_order_acquire); }

void AnnounceThread(void*) {
  OnConnectThread = 1;  // no message line is touched from here
  if (!ConnectToMaster(Job.connect)) {
    AnnounceRunning.store(0, std::memory_order_release);
    return;
  }
  const int32_t t0 = ClockNow();
  for (;;) {
    // The order counts: acceptance is looked at only after the link and the time, so one found
    // more than 12000 ms after t0 ends as AS_NO_REPLY, while at exactly 12000 it still passes.
    if (!PollMasterLink(AnnounceReply))
      SetStatus(AS_LINK_FAILED);
    else if (ClockNow() - t0 > ANNOUNCE_WAIT_MS)
      SetStatus(AS_NO_REPLY);
    else if (AnnounceAccepted.load(std::memory_order_acquire))
      break;
    if (AnnounceStatus.load(std::memory_order_acquire) != AS_NONE) {
      CloseMasterLink();
      AnnounceRunning.store(0, std::memory_order_release);
      return;
    }
    Sleep(kPollPauseMs);
  }
  // The silence is counted from here; with an old receive time the host link's upkeep could take
  // the new link for a dead one.
  LastMasterReceiveMs = ClockNow();
  MasterKeepAliveSent = 0;
  SendMasterPacket(Job.version, HVP_SIZE);
  if (Job.hasInfo) SendMasterPacket(Job.info, HIP_SIZE);
  if (Job.hasPlayers) SendMasterPacket(Job.players, HPP_SIZE);
  // Only now may the main thread poll the link or send on it.
  AnnounceRunning.store(0, std::memory_order_release);
}

// The first answer's result byte.
void TakeResult(uint8_t result) {
  if (result == 0)
    AnnounceAccepted.store(1, std::memory_order_release);
  else
    SetStatus(result == 1 ? AS_NAME_IN_USE : AS_UNEXPECTED);
}

}  // namespace

int StartAnnounce() {
  int32_t idle = 0;
  // The exchange tests and claims the flag in one step, so two calls cannot both start a thread.
  if (!AnnounceRunning.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) return 0;
  AnnounceAccepted.store(0, std::memory_order_release);
  AnnounceStatus.store(AS_NONE, std::memory_order_release);
  // The main thread gives the link up to the thread.
  CloseMasterLink();
  Job = AnnounceJob{};
  Job.connect = PrepareMasterConnect(HK_ANNOUNCE, 1);
  Job.dedicated = ProgramMode != MODE_NORMAL;
  BuildHostVersion(Job.version);
  Job.hasInfo = BuildHostInfo(Job.info);
  // A dedicated host's own record is not a player to report.
  Job.hasPlayers = !SkipHostPlayers.load(std::memory_order_acquire) && BuildHostPlayers(Job.dedicated ? 1 : 0, Job.players) > 0;
  if (StartWorkerThread(AnnounceThread, nullptr)) return 1;
  // No thread will clear the flag now, and left set it would refuse each later announcement.
  AnnounceRunning.store(0, std::memory_order_release);
  return 0;
}

bool MasterWorkerRunning() {
  return AnnounceRunning.load(std::memory_order_acquire) || MasterConnecting.load(std::memory_order_acquire);
}

void AnnounceReply(int, int length, const uint8_t* p) {
  switch (length) {
    case 4:
      OwnMasterUserId.store(0, std::memory_order_release);
      TakeResult(p[0]);
      break;
    case 8:
      OwnMasterUserId.store(0, std::memory_order_release);
      if (Job.dedicated) {
        SetStatus(AS_UNEXPECTED);
        break;
      }
      // The id is stored before the acceptance, so whoever sees AnnounceAccepted set also finds
      // the id.
      if (p[0] == 0) OwnMasterUserId.store(GetLe32(p + 4), std::memory_order_release);
      TakeResult(p[0]);
      break;
    case ANNOUNCE_TEXT_SIZE:
      // The text is complete before SetStatus publishes AS_TEXT, so a reader that loads the status
      // with acquire sees all of it.
      std::memcpy(AnnounceText, p, ANNOUNCE_TEXT_SIZE);
      AnnounceText[ANNOUNCE_TEXT_SIZE] = 0;
      SetStatus(AS_TEXT);
      break;
    default: SetStatus(AS_BAD_SIZE); break;
  }
}

const char* AnnounceStatusText(int32_t status) {
  switch (status) {
    case AS_LINK_FAILED: return TXT_3a_masterro;
    case AS_NAME_IN_USE: return TXT_3a_gmnmused;
    case AS_UNEXPECTED: return TXT_3a_unexrepl;
    case AS_TEXT: return LocaliseText(AnnounceText);
    case AS_BAD_SIZE: return TXT_3a_unexpack;
    case AS_NO_REPLY: return TXT_3a_mnoreply;
    default: return nullptr;
  }
}

void ReportAnnounceStatus(Screen* screen) {
  const char* text = AnnounceStatusText(AnnounceStatus.load(std::memory_order_acquire));
  if (!text || !text[0]) return;
  if (screen)
    ShowMessage(screen, text);
  else
    AddMessage(text, &Palette[9], MESSAGE_LOCAL);
}
