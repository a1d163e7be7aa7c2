// The connect threads: slots, the hand-over of their arguments, records
// added under the lock, errors, and a slot cancelled while its thread is
// still in the connect.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "base/game_clock.h"
#include "net/connect_threads.h"
#include "net_test_support.h"
#include "support/dialog_test_support.h"
#include "ui/message_dialog.h"

using namespace net_test;

namespace {

// Runs real connects over loopback against a Listener, each on a thread of its own. A test takes a
// slot from AllocConnectSlot, passes it to StartConnectThread and waits for the slot's state to
// come back to CS_FREE; only then does it read the outcome, because the thread writes error,
// progress and the connection table while it runs. Slots, table and argument hand-over are globals
// shared by the tests, so the network is reset on both sides of each test, and TearDown requires
// the threads to have ended first.
class ConnectThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    ResetNetwork();
    ASSERT_EQ(NetInit(0, nullptr), 0);
    ASSERT_EQ(NetInitialised, 1);
  }
  void TearDown() override {
    // The stop comes before the reset: a thread still in its connect could otherwise write into
    // the tables after they were cleared. 1 means that all threads ended within the wait, 0 that
    // time ran out.
    EXPECT_EQ(StopConnectThreads(10000), 1);
    ResetNetwork();
  }
  // Gives up after 10 seconds and returns false, so callers assert on it before they read the
  // slot.
  static bool SlotFree(int slot) {
    return WaitUntil([&] { return ConnectSlots[slot].state.load() == CS_FREE; }, 10000);
  }
  static std::string Port(uint16_t port) { return std::to_string(port); }
};

TEST_F(ConnectThreads, EightSlotsAreGivenOutClearedUntilAllAreBusy) {
  // Left-overs in a free slot: the checks at k = 3 then show that the allocation clears them.
  ConnectSlots[3].error = CE_CONNECT;
  ConnectSlots[3].progress = 2;
  for (int k = 0; k < CONNECT_SLOTS; ++k) {
    const int slot = AllocConnectSlot();
    ASSERT_EQ(slot, k);
    EXPECT_EQ(ConnectSlots[slot].error.load(), CE_NONE);
    EXPECT_EQ(ConnectSlots[slot].progress.load(), 0);
    // Marked by hand, as no thread is started here. A busy slot is passed over, so the next call
    // gives k + 1 and, after the eighth, -1.
    ConnectSlots[slot].state = CS_BUSY;
  }
  EXPECT_EQ(AllocConnectSlot(), -1);
  ConnectSlots[5].state = CS_FREE;
  EXPECT_EQ(AllocConnectSlot(), 5);
  // No thread stands behind these busy slots, so nothing else would ever free them.
  ClearConnectSlots();
}

TEST_F(ConnectThreads, TwoConnectsStartedBackToBackBothAddTheirRecords) {
  Listener host;
  NetworkDebug = 1;
  const int a = AllocConnectSlot();
  ASSERT_EQ(StartConnectThread(a, "127.0.0.1", Port(host.port).c_str(), 0, 0, 2), 1);
  // ConnectArgs is one shared set of arguments, so a start that returned earlier would let the
  // second call overwrite what the first thread had not yet copied.
  EXPECT_EQ(ThreadArgsPending.load(), 0) << "the start returns once the thread has its arguments";
  const int b = AllocConnectSlot();
  ASSERT_EQ(StartConnectThread(b, "127.0.0.1", Port(host.port).c_str(), 5, 0, 2), 1);
  ASSERT_TRUE(SlotFree(a));
  ASSERT_TRUE(SlotFree(b));
  EXPECT_EQ(ConnectSlots[a].progress.load(), 2);
  EXPECT_EQ(ConnectSlots[b].progress.load(), 2);
  EXPECT_EQ(ConnectSlots[a].error.load(), CE_NONE);
  EXPECT_EQ(NetConnectionCount.load(), 2);
  int clients = 0;
  // The threads may add their records in either order, so the loop checks what both share and only
  // sums the client indices: 0 + 5 = 5. Had both threads read the same arguments, the sum would be
  // 0 or 10.
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(NetConnections[i].socket, NO_SOCKET);
    EXPECT_STREQ(NetConnections[i].ipText, "127.0.0.1");
    EXPECT_EQ(NetConnections[i].tcpPeer.port, host.port);
    EXPECT_NE(NetConnections[i].receiveBuffer, nullptr);
    clients += NetConnections[i].clientIndex;
  }
  EXPECT_EQ(clients, 5) << "each record has its own thread's client index";
  char line[32];
  std::snprintf(line, sizeof line, TXT_3n_thrdslot, b);
  EXPECT_TRUE(Shown(line));
}

TEST_F(ConnectThreads, TheHandshakeGoesOutAsTheFirstFrame) {
  Listener host;
  const int slot = AllocConnectSlot();
  ASSERT_EQ(StartConnectThread(slot, "127.0.0.1", Port(host.port).c_str(), 0, 1, 2), 1);
  ASSERT_TRUE(SlotFree(slot));
  EXPECT_EQ(ConnectSlots[slot].progress.load(), 2);
  // The connect completes in the listener's queue, so the thread can finish and free its slot
  // before the host accepts; the frame waits in the socket until it is read.
  const NetSocket guest = host.Accept();
  PeerReader reader;
  const auto& frames = reader.Read(guest, 1);
  ASSERT_EQ(frames.size(), 1u);
  const std::vector<uint8_t> expected = {0, 3, 'H', 0, 28, 2, 0x17, 0x27, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(frames[0], expected);
  EXPECT_EQ(NetConnections[0].joined, 0) << "forced for the handshake only";
  NetCloseSocket(guest);
}

// The 64-byte join by user name draws its salt from RandomSeed, which the
// simulation steps on the main thread: the draw happens when the thread is
// started, never on the thread itself.
TEST_F(ConnectThreads, TheSaltOfAJoinByNameIsDrawnBeforeTheThreadStarts) {
  Listener host;
  std::strcpy(JoinAccount.userName, "driver");
  std::strcpy(JoinAccount.password, "secret");
  RandomSeed = 1234;
  // One step of the seed: 1234 * 5 + 1 = 6171, below 65536, so the mask changes nothing here.
  const uint16_t salt = static_cast<uint16_t>((1234 * 5 + 1) & 0xFFFF);
  const int slot = AllocConnectSlot();
  ASSERT_EQ(StartConnectThread(slot, "127.0.0.1", Port(host.port).c_str(), 0, 1, HK_JOIN_BY_NAME), 1);
  EXPECT_EQ(RandomSeed, salt) << "advanced once, by the starter";
  ASSERT_TRUE(SlotFree(slot));
  EXPECT_EQ(RandomSeed, salt) << "the thread leaves the seed alone";
  const NetSocket guest = host.Accept();
  PeerReader reader;
  const auto& frames = reader.Read(guest, 1);
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].size(), static_cast<size_t>(HANDSHAKE_NAME_SIZE));
  // The salt travels low byte first: 6171 is 0x181B, so byte 58 is 0x1B and byte 59 is 0x18.
  EXPECT_EQ(frames[0][58] | frames[0][59] << 8, salt);
  for (uint8_t b : ConnectArgs.handshake) ASSERT_EQ(b, 0) << "the hand-over copy holds no password proof";
  JoinAccount = HandshakeAccount{};
  NetCloseSocket(guest);
}

TEST_F(ConnectThreads, ErrorsAreShownByTheirTexts) {
  const uint16_t nobody = FreePort();
  const int slot = AllocConnectSlot();
  // The start still returns 1: the refusal is met on the thread, and shows only in the slot's
  // error once it is free.
  ASSERT_EQ(StartConnectThread(slot, "127.0.0.1", Port(nobody).c_str(), 0, 1, 2), 1);
  ASSERT_TRUE(SlotFree(slot));
  EXPECT_EQ(ConnectSlots[slot].error.load(), CE_CONNECT);
  EXPECT_EQ(ConnectSlots[slot].progress.load(), 0);
  EXPECT_EQ(NetConnectionCount.load(), 0);

  dialog_test::ResetInterface();
  dialog_test::HostScreen host{};
  InitScreen(&host.head, nullptr, dialog_test::HostUpdate, nullptr);
  // The slot is free by now, but its error stays readable until AllocConnectSlot hands it out
  // again and clears it.
  ReportConnectError(&host.head, slot);
  EXPECT_STREQ(LastDialogMessage(), TXT_3n_ccconnfl);
  dialog_test::Key(13);
  dialog_test::Frame(&host.head);

  // A name is never looked up: only dotted addresses connect.
  const int named = AllocConnectSlot();
  // Refused by the starter itself: it returns 0 and leaves the slot free, so there is nothing to
  // wait for, and the error is there at once.
  EXPECT_EQ(StartConnectThread(named, "host.example", "63392", 0, 0, 2), 0);
  EXPECT_EQ(ConnectSlots[named].state.load(), CS_FREE);
  ReportConnectError(&host.head, named);
  EXPECT_STREQ(LastDialogMessage(), TXT_3n_ccresolv);
  dialog_test::Key(13);
  dialog_test::Frame(&host.head);
  dialog_test::EndInterface();
}

TEST_F(ConnectThreads, ASlotCancelledDuringItsConnectEndsFreeWithNoRecordAndNoError) {
  // A host whose queue of connections not yet accepted is full: the next
  // connect waits for it.
  Listener host(0);
  NetSocket queued = NetOpenTcp();
  ASSERT_EQ(NetConnect(queued, Loopback(host.port)), 1);
  const int slot = AllocConnectSlot();
  ASSERT_EQ(StartConnectThread(slot, "127.0.0.1", Port(host.port).c_str(), 0, 0, 2), 1);
  // Gives the thread time to enter the connect; the assert that follows fails the test if the
  // connect did not block.
  Sleep(50);
  ASSERT_EQ(ConnectSlots[slot].state.load(), CS_BUSY) << "still in the connect";
  // Cancelling only marks the slot and returns. The thread frees it when its own connect ends.
  CancelConnectSlot(slot);
  EXPECT_EQ(ConnectSlots[slot].state.load(), CS_CANCELLED);
  // Program end does not wait long for it.
  EXPECT_EQ(StopConnectThreads(20), 0);
  // The host goes: the connect fails, and the cancelled slot tells nothing.
  NetCloseSocket(host.socket);
  // The handle is closed and the system may give its number out again, so the listener must not
  // keep it.
  host.socket = NO_SOCKET;
  ASSERT_TRUE(SlotFree(slot));
  // A failed connect leaves CE_CONNECT in a slot that was not cancelled; here the cancel keeps it
  // at CE_NONE.
  EXPECT_EQ(ConnectSlots[slot].error.load(), CE_NONE);
  EXPECT_EQ(ConnectSlots[slot].progress.load(), 0);
  EXPECT_EQ(NetConnectionCount.load(), 0);
  NetCloseSocket(queued);
}

TEST_F(ConnectThreads, ACancelledSlotWhoseConnectSucceedsDropsItsRecord) {
  Listener host(0);
  NetSocket queued = NetOpenTcp();
  ASSERT_EQ(NetConnect(queued, Loopback(host.port)), 1);
  const int slot = AllocConnectSlot();
  ASSERT_EQ(StartConnectThread(slot, "127.0.0.1", Port(host.port).c_str(), 0, 0, 2), 1);
  Sleep(50);
  // The cancel has to come before the accept, or the connect could go through and add its record
  // while the slot still counts as wanted.
  CancelConnectSlot(slot);
  // Room in the host's queue: the waiting connect now goes through.
  const NetSocket first = host.Accept();
  ASSERT_TRUE(SlotFree(slot));
  EXPECT_EQ(ConnectSlots[slot].error.load(), CE_NONE);
  EXPECT_EQ(ConnectSlots[slot].progress.load(), 0);
  // The connect itself succeeded, yet no record is left and progress is 0, not the 2 of a finished
  // connect.
  EXPECT_EQ(NetConnectionCount.load(), 0);
  NetCloseSocket(first);
  NetCloseSocket(queued);
}

}  // namespace
