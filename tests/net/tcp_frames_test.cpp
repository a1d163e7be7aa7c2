// Frames on the game's TCP streams: cutting a stream into frames, the
// channel dispatch and the host's forwarding, and the send path with its
// emergency queue, over real loopback sockets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/frame_dispatch.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/net_errors.h"
#include "net/net_poll.h"
#include "net_test_support.h"
#include "race/frame_stream.h"

using namespace net_test;

namespace {

// The frame sink is a plain function with no context argument, so Keep gathers into this global.
// It copies each payload, so the checks never depend on the receive buffer's later contents. Clear
// it before counting a new stream; SetUp does so for each test.
std::vector<std::vector<uint8_t>> Delivered;
void Keep(int, int length, const uint8_t* payload) { Delivered.emplace_back(payload, payload + length); }

// A stream of frames whose payloads count up: frame i holds i + 1 bytes of i.
std::vector<uint8_t> CountingStream(int frames) {
  // The length byte counts the payload but not itself: three frames give 1 0, 2 1 1, 3 2 2 2. At
  // most 255 frames can be built this way, since the length must fit one byte.
  std::vector<uint8_t> stream;
  for (int i = 0; i < frames; ++i) {
    stream.push_back(static_cast<uint8_t>(i + 1));
    stream.insert(stream.end(), static_cast<size_t>(i + 1), static_cast<uint8_t>(i));
  }
  return stream;
}

void ExpectCounting(const std::vector<std::vector<uint8_t>>& frames, int count) {
  // A failed ASSERT leaves only this helper, which is enough to keep the loop below from indexing
  // past the frames that arrived. The calling test goes on.
  ASSERT_EQ(frames.size(), static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) EXPECT_EQ(frames[i], std::vector<uint8_t>(static_cast<size_t>(i + 1), static_cast<uint8_t>(i))) << i;
}

class TcpFrames : public ::testing::Test {
 protected:
  // The network state, the client table and the received-packet log are globals shared by all
  // tests in the process, so each test starts by putting them back. One connection means only
  // client 0 has a record; tests needing more raise ConnectionCount themselves.
  void SetUp() override {
    BindLanguageSlots();
    ResetNetwork();
    Delivered.clear();
    ReceivedPackets = ReceivedPacketLog{};
    std::memset(ClientInfo, 0, sizeof ClientInfo);
    ConnectionCount = 1;
    ProcessedFrame = 0;
  }
  void TearDown() override {
    ResetNetwork();
    std::memset(ClientInfo, 0, sizeof ClientInfo);
    ConnectionCount = 1;
    // The peer ends belong to the fixture. A test that closes one early must also take it out of
    // this vector, or it would be closed twice here.
    for (NetSocket s : peers) NetCloseSocket(s);
  }
  // A joined connection for the client; returns its index.
  int Connect(int client, int peerReceiveBuffer = 0) {
    const Pair p = ConnectedPair(peerReceiveBuffer);
    peers.push_back(p.peer);
    AddConnection(p.ours, client);
    // A new connection goes at the end of the table. After a reset, the returned index therefore
    // also finds the matching socket in peers, as the tests use it.
    return NetConnectionCount.load() - 1;
  }
  std::vector<NetSocket> peers;
};

TEST_F(TcpFrames, AStreamCutAnyWayGivesEveryFrameOnceAndInOrder) {
  const std::vector<uint8_t> stream = CountingStream(40);
  // The 40 frames take 860 bytes: 40 length bytes and 1 + 2 + ... + 40 = 820 of payload. Pieces of
  // 1 part each length byte from its payload, pieces of 100 end in the middle of frames, and the
  // last size brings everything in one receive.
  for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, size_t{100}, stream.size()}) {
    ReceiveBuffer buffer{};
    Delivered.clear();
    for (size_t at = 0; at < stream.size(); at += piece) {
      const size_t n = std::min(piece, stream.size() - at);
      ASSERT_EQ(ReceiveFrames(&buffer, 0, stream.data() + at, static_cast<int>(n), Keep), RF_OK);
    }
    ExpectCounting(Delivered, 40);
    // The stream ends on a frame boundary, so no bytes may stay held whatever the piece size, and
    // no receive buffer may still be marked as current after the call.
    EXPECT_EQ(buffer.fill, 0) << piece;
    EXPECT_EQ(CurRecvBuffer.load(), nullptr);
  }
}

TEST_F(TcpFrames, AFullReceiveWhilePartOfAFrameIsHeldIsTakenInPasses) {
  // 200 bytes of frames of 200 bytes each: the first receive holds part of
  // one, the next brings 4096 bytes, more than the buffer has room for.
  std::vector<uint8_t> stream;
  for (int i = 0; i < 30; ++i) {
    stream.push_back(199);
    stream.insert(stream.end(), 199, static_cast<uint8_t>(i));
  }
  ReceiveBuffer buffer{};
  // 300 bytes are one whole frame and 100 bytes of the second.
  ASSERT_EQ(ReceiveFrames(&buffer, 0, stream.data(), 300, Keep), RF_OK);
  EXPECT_EQ(Delivered.size(), 1u);
  EXPECT_EQ(buffer.fill, 100);
  // The 100 held bytes and these 4096 make 4196: 20 whole frames with 196 bytes left over. The
  // last 1604 bytes then complete 1800, the remaining 9 frames, for 30 in all.
  ASSERT_EQ(ReceiveFrames(&buffer, 0, stream.data() + 300, 4096, Keep), RF_OK);
  ASSERT_EQ(ReceiveFrames(&buffer, 0, stream.data() + 4396, static_cast<int>(stream.size()) - 4396, Keep), RF_OK);
  ASSERT_EQ(Delivered.size(), 30u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(Delivered[i], std::vector<uint8_t>(199, static_cast<uint8_t>(i))) << i;
  EXPECT_EQ(buffer.fill, 0);
}

TEST_F(TcpFrames, ALengthByteOfZeroClosesTheConnectionAsFatal) {
  ReceiveBuffer buffer{};
  // The first frame, two bytes of 9, is complete and still delivered. The zero after it stops the
  // parsing, so the 5 is never taken as a length.
  const uint8_t bad[] = {2, 9, 9, 0, 5};
  EXPECT_EQ(ReceiveFrames(&buffer, 0, bad, sizeof bad, Keep), RF_STREAM_ERROR);
  EXPECT_EQ(Delivered.size(), 1u);
  EXPECT_EQ(CurRecvBuffer.load(), nullptr);

  const int i = Connect(1);
  const uint8_t zero = 0;
  ASSERT_EQ(NetSend(peers[0], &zero, 1), 1);
  // Loopback delivery is not immediate, so the poll is repeated until the byte has arrived and the
  // connection has failed.
  ASSERT_TRUE(WaitUntil([&] {
    NetPoll(nullptr, Keep);
    return NetConnections[i].fatal != 0;
  }));
  EXPECT_EQ(NetConnections[i].socket, NO_SOCKET);
  EXPECT_FALSE(Shown(TXT_3n_avoidbuf));
}

TEST_F(TcpFrames, ChannelsGoToTheirReaders) {
  ConnectionCount = 3;
  ServerSide = 1;
  // The reader gets the payload after the channel byte, hence a length of 3 from these 4 bytes,
  // with 40 first.
  const uint8_t individual[] = {CH_INDIVIDUAL, 40, 1, 2};
  ReadConnectionFrame(2, sizeof individual, individual);
  EXPECT_EQ(ReceivedPackets.individualCount, 1);
  EXPECT_EQ(ReceivedPackets.lastClient, 2);
  EXPECT_EQ(ReceivedPackets.lastLength, 3);
  EXPECT_EQ(ReceivedPackets.lastPacket[0], 40);

  // A channel byte above 3 (its top bit ignored first) is a frame bundle.
  for (uint8_t channel : {uint8_t{0}, uint8_t{9}, uint8_t{0x80}, uint8_t{0xFF}}) {
    // Cleared for each channel value, so a count above zero can only come from this frame. Channel
    // 0 is a bundle too: 0x80 becomes 0 without its top bit, and 0xFF becomes 127.
    ClientInfo[1].bundles.Clear();
    const uint8_t bundle[] = {channel, 0, 0, 0, 0, 3, 50, 0, 0};
    ReadConnectionFrame(1, sizeof bundle, bundle);
    EXPECT_GT(ClientInfo[1].bundles.bundleCount, 0) << int(channel);
  }
  // The guest being admitted has no record yet: its frames go whole,
  // without the channel byte, to the new player's reader.
  ReadConnectionFrame(3, sizeof individual, individual);
  EXPECT_EQ(ReceivedPackets.newPlayerCount, 1);
  EXPECT_EQ(ReceivedPackets.newPlayerLength, 3);
  EXPECT_EQ(ReceivedPackets.individualCount, 1);

  // With three connections, clients 0 to 2 have records and 3 is the guest being admitted.
  // Anything outside 0 to 3 is reported and dropped before it can index the client table.
  for (int client : {-1, 4, 200}) ReadConnectionFrame(client, sizeof individual, individual);
  EXPECT_EQ(CountShown(TXT_3n_plnumoob), 3);
  EXPECT_EQ(ReceivedPackets.individualCount, 1);
}

TEST_F(TcpFrames, AGuestReadsAForwardedFrameAsComingFromTheClientItsUcidNames) {
  ServerSide = 0;
  ConnectionCount = 3;
  ClientInfo[2].UCID = 7;
  // UCID 7 belongs to client 2, so the packet is credited to that client and not to client 0,
  // whose connection brought it. Without the three leading bytes, 2 remain.
  const uint8_t forwarded[] = {CH_FORWARDED, 7, CH_INDIVIDUAL, 11, 12};
  ReadConnectionFrame(0, sizeof forwarded, forwarded);
  EXPECT_EQ(ReceivedPackets.individualCount, 1);
  EXPECT_EQ(ReceivedPackets.lastClient, 2);
  EXPECT_EQ(ReceivedPackets.lastLength, 2);

  // No client has UCID 8, so the frame is reported and dropped. The count of 1 checked at the end
  // covers this frame as well as the nested one.
  const uint8_t unknown[] = {CH_FORWARDED, 8, CH_INDIVIDUAL, 11};
  ReadConnectionFrame(0, sizeof unknown, unknown);
  EXPECT_TRUE(Shown(TXT_3n_unkncnnc));

  // Forwarded inside forwarded would present client 2's packet as coming
  // from a third client: dropped.
  ClientInfo[1].UCID = 5;
  const uint8_t nested[] = {CH_FORWARDED, 7, CH_FORWARDED, 5, CH_INDIVIDUAL, 11};
  ReadConnectionFrame(0, sizeof nested, nested);
  EXPECT_EQ(ReceivedPackets.individualCount, 1);
}

TEST_F(TcpFrames, TheHostForwardsAGuestsPacketToTheClientItNames) {
  ServerSide = 1;
  NetworkDebug = 1;
  ConnectionCount = 3;
  ClientInfo[1].UCID = 5;
  ClientInfo[2].UCID = 7;
  const int a = Connect(1), b = Connect(2);
  // On the way to the host the second byte names the target. On the way out it must name the
  // sender, because the receiving guest looks up the packet's origin by it.
  const uint8_t toB[] = {CH_FORWARDED, 7, CH_INDIVIDUAL, 33, 44};
  ReadConnectionFrame(1, sizeof toB, toB);
  PeerReader reader;
  const auto& frames = reader.Read(peers[b], 1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], (std::vector<uint8_t>{CH_FORWARDED, 5, CH_INDIVIDUAL, 33, 44})) << "the sender's UCID replaces the target's";
  EXPECT_EQ(ClientInfo[1].forwardCount, 2);
  EXPECT_EQ(NetConnections[b].joined, 1);

  char line[64];
  std::snprintf(line, sizeof line, TXT_3n_noguestu, 9);
  const uint8_t toNobody[] = {CH_FORWARDED, 9, CH_INDIVIDUAL, 1};
  ReadConnectionFrame(1, sizeof toNobody, toNobody);
  EXPECT_TRUE(Shown(line));

  // A join in progress: an unknown UCID means the guest being admitted,
  // the newest connection.
  JoinerState = JS_ACCEPTED;
  ReadConnectionFrame(1, sizeof toNobody, toNobody);
  std::snprintf(line, sizeof line, TXT_3n_fwdnewgs, 1);
  EXPECT_TRUE(Shown(line));
  // A PeerReader adds to the frames it has already read, so a fresh one counts just the frame sent
  // during the join.
  PeerReader again;
  EXPECT_EQ(again.Read(peers[b], 1).size(), 1u);
  JoinerState = JS_NONE;

  // A leaving target: the sender hears of the leave again, nothing goes on.
  ClientInfo[2].bundles.leaving = 1;
  ReadConnectionFrame(1, sizeof toB, toB);
  PeerReader toSender;
  const auto& told = toSender.Read(peers[a], 1);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], (std::vector<uint8_t>{CH_INDIVIDUAL, PKT_CLIENT_LEAVE, 2, 7, 0}));
  EXPECT_TRUE(Shown(TXT_3n_sntleave));
  ClientInfo[2].bundles.leaving = 0;

  // Only the flag is set and the socket stays open, so a frame sent in spite of it would really
  // reach the peer.
  NetConnections[b].fatal = 1;
  ReadConnectionFrame(1, sizeof toB, toB);
  EXPECT_TRUE(Shown(TXT_3n_nofwdfat));
  uint8_t byte;
  // The pause gives a wrongly sent frame time to arrive before the read that must find nothing. It
  // also shows that nothing was passed on while the target was leaving.
  Sleep(20);
  EXPECT_EQ(NetReceive(peers[b], &byte, 1), -1) << "nothing went to the failed guest";
}

TEST_F(TcpFrames, SendPacketViaHostRefusesAnInnerPayloadAbove253Bytes) {
  ServerSide = 0;
  Connect(0);
  uint8_t packet[256] = {};
  // The first byte is the inner payload length. Wrapping adds the forward channel and the target's
  // UCID, 2 bytes: 253 + 2 = 255 just fits the outer length byte, while 254 + 2 = 256 would wrap
  // to 0, which a receiver treats as a broken stream.
  packet[0] = 254;
  packet[1] = CH_INDIVIDUAL;
  SendPacketViaHost(packet, 4);
  EXPECT_TRUE(Shown(TXT_3n_viahstmx));
  packet[0] = 253;
  SendPacketViaHost(packet, 4);
  PeerReader reader;
  const auto& frames = reader.Read(peers[0], 1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].size(), 255u);
  EXPECT_EQ(frames[0][0], CH_FORWARDED);
  EXPECT_EQ(frames[0][1], 4);
  EXPECT_EQ(frames[0][2], CH_INDIVIDUAL);
}

// Fills the connection's socket until a frame waits in the queue: the peer
// reads nothing and both buffers are small.
void FillUntilQueued(int connection, int* sent) {
  uint8_t payload[200];
  // The guard ends the loop if the socket never blocks; callers that depend on a queue must check
  // queueHead afterwards.
  for (int guard = 0; guard < 100000 && !NetConnections[connection].queueHead; ++guard) {
    std::memset(payload, 0, sizeof payload);
    // Each frame carries its number, low byte first, so the receiver can check the order: 300 is
    // stored as 44, 1 and read back as 44 + 256.
    payload[0] = static_cast<uint8_t>(*sent);
    payload[1] = static_cast<uint8_t>(*sent >> 8);
    SendFrameTo(connection, payload, sizeof payload);
    ++*sent;
  }
}

TEST_F(TcpFrames, FramesThatWouldBlockWaitInOrderAndGoFirstOnceThePeerReads) {
  // Both buffers are kept small so that the unread stream fills them after few frames.
  const int i = Connect(1, 4096);
  NetSetSendBuffer(NetConnections[i].socket, 4096);
  int sent = 0;
  FillUntilQueued(i, &sent);
  ASSERT_NE(NetConnections[i].queueHead, nullptr);
  // A few more wait behind; the same error is told once.
  uint8_t payload[200] = {};
  for (int k = 0; k < 5; ++k, ++sent) {
    payload[0] = static_cast<uint8_t>(sent);
    payload[1] = static_cast<uint8_t>(sent >> 8);
    SendFrameTo(i, payload, sizeof payload);
  }
  const std::string wouldBlock = std::string(TXT_3n_neterror) + " " + TXT_3n_errwblck;
  // lastSendError remembers the code already told, so the refused frames behind the first add no
  // further messages.
  EXPECT_EQ(CountShown(wouldBlock), 1);
  EXPECT_EQ(NetConnections[i].lastSendError, NET_EWOULDBLOCK);
  EXPECT_FALSE(Shown(TXT_3n_clrdemrg));

  // The peer reads everything; the next frame sends the queue first.
  PeerReader reader;
  reader.Read(peers[0], 0);
  // Reading frees room at the peer, and the system then moves over bytes still waiting in our send
  // buffer. The second read takes those, leaving room for the queue.
  Sleep(20);
  reader.Read(peers[0], 0);
  payload[0] = static_cast<uint8_t>(sent);
  payload[1] = static_cast<uint8_t>(sent >> 8);
  // The queue is emptied by a send, so this frame is needed to set it moving. It must follow the
  // queued ones, or the numbers checked below would be out of order.
  SendFrameTo(i, payload, sizeof payload);
  ++sent;
  EXPECT_EQ(NetConnections[i].queueHead, nullptr);
  EXPECT_TRUE(Shown(TXT_3n_clrdemrg));
  const auto& frames = reader.Read(peers[0], static_cast<size_t>(sent));
  ASSERT_EQ(frames.size(), static_cast<size_t>(sent));
  for (int k = 0; k < sent; ++k) {
    ASSERT_EQ(frames[k].size(), 200u);
    EXPECT_EQ(frames[k][0] | frames[k][1] << 8, k) << "every frame once, in order, the stream whole";
  }
  EXPECT_EQ(NetConnections[i].fatal, 0);
}

TEST_F(TcpFrames, SixtyFourQueuedFramesAreKeptAndTheSixtyFifthIsFatal) {
  const int i = Connect(1, 4096);
  NetSetSendBuffer(NetConnections[i].socket, 4096);
  int sent = 0;
  FillUntilQueued(i, &sent);
  uint8_t payload[200] = {};
  // Positions forwarded by the host are dropped, never queued.
  const int before = CountQueuedFrames(NetConnections[i]);
  const uint8_t positions[] = {CH_POSITIONS, 1, 0, 9, 9};
  ForwardFrame(i, 3, sizeof positions, positions);
  EXPECT_EQ(CountQueuedFrames(NetConnections[i]), before);
  while (CountQueuedFrames(NetConnections[i]) < MAX_QUEUED_FRAMES) SendFrameTo(i, payload, sizeof payload);
  // A full queue is still a healthy connection; only a frame that finds no place in it closes the
  // socket. The peer never reads here, so the queue cannot drain in between.
  EXPECT_EQ(NetConnections[i].fatal, 0);
  EXPECT_NE(NetConnections[i].socket, NO_SOCKET);
  SendFrameTo(i, payload, sizeof payload);
  EXPECT_EQ(NetConnections[i].fatal, 1);
  EXPECT_EQ(NetConnections[i].socket, NO_SOCKET);
  EXPECT_EQ(NetConnections[i].joined, 0);
  EXPECT_EQ(CountQueuedFrames(NetConnections[i]), MAX_QUEUED_FRAMES) << "Close (0) keeps the queue";
  SendFrameTo(i, payload, sizeof payload);  // no longer joined: nothing
  EXPECT_EQ(CountQueuedFrames(NetConnections[i]), MAX_QUEUED_FRAMES);
}

TEST_F(TcpFrames, ASendToAPeerThatHasGoneIsFatal) {
  const int i = Connect(1);
  // Closed here and removed from peers, so that TearDown does not close the same handle again.
  NetCloseSocket(peers[0]);
  peers.clear();
  const uint8_t payload[8] = {};
  // The first send after the peer closes can still succeed, because the system learns of the reset
  // only when the peer answers. Up to 20 sends, 5 ms apart, give that answer time to arrive.
  for (int k = 0; k < 20 && !NetConnections[i].fatal; ++k) {
    SendFrameTo(i, payload, sizeof payload);
    Sleep(5);
  }
  EXPECT_EQ(NetConnections[i].fatal, 1);
  EXPECT_EQ(NetConnections[i].socket, NO_SOCKET);
  bool fatalShown = false;
  // Timing decides whether the send meets the reset itself or an already broken stream, so either
  // name is accepted.
  for (const char* name : {TXT_3n_errcnrst, TXT_3n_errshtdn}) {
    char line[64];
    std::snprintf(line, sizeof line, TXT_3n_netfatal, name);
    fatalShown = fatalShown || Shown(line);
  }
  EXPECT_TRUE(fatalShown);
}

TEST_F(TcpFrames, EveryRowOfTheErrorTableHasItsNameAndFatalFlag) {
  // 10061 and 12345 stand for codes the table does not list: they must come back as UNKNOWN and
  // leave the connection open.
  struct Row {
    int32_t code;
    const char* name;
    int fatal;
  } rows[] = {{10004, "INTR", 0},        {10013, "ACCES", 1},       {10014, "FAULT", 1},     {10022, "INVAL", 1},
              {10035, "WOULDBLOCK", 0},  {10036, "INPROGRESS", 0},  {10038, "NOTSOCK", 1},   {10040, "MSGSIZE", 1},
              {10045, "OPNOTSUPP", 1},   {10050, "NETDOWN", 1},     {10052, "NETRESET", 1},  {10053, "CONNABORTED", 1},
              {10054, "CONNRESET", 1},   {10055, "NOBUFS", 0},      {10057, "NOTCONN", 1},   {10058, "SHUTDOWN", 1},
              {10060, "TIMEDOUT", 1},    {10065, "HOSTUNREACH", 0}, {10093, "NOTINITIALISED", 1}, {10061, "UNKNOWN", 0},
              {12345, "UNKNOWN", 0}};
  for (const Row& r : rows) {
    const SendErrorRow row = FindSendError(r.code);
    EXPECT_STREQ(row.name, r.name) << r.code;
    EXPECT_EQ(row.fatal, r.fatal) << r.code;
    int32_t last = 0;
    NetSetLastError(r.code);
    EXPECT_EQ(ReportSendError(-1, &last, 0), r.fatal) << r.code;
    // A code that is not fatal is remembered to silence its repeats; a fatal one leaves the memory
    // at 0.
    EXPECT_EQ(last, r.fatal ? 0 : r.code);
    // Set again so the datagram call does not depend on what the stream call left as the last
    // error.
    NetSetLastError(r.code);
    EXPECT_EQ(ReportSendError(-1, &last, 1), 0) << "a datagram's error never closes";
  }
  char fatal[64];
  std::snprintf(fatal, sizeof fatal, TXT_3n_netfatal, "CONNRESET");
  // CONNRESET was reported twice, once for a stream and once for a datagram, and only the stream's
  // report may use the fatal wording.
  EXPECT_EQ(CountShown(fatal), 1);

  // The errors as the system reports them.
  struct Errno {
    int error;
    int32_t code;
  } errnos[] = {{11, 10035}, {4, 10004}, {13, 10013}, {14, 10014}, {22, 10022}, {115, 10036}, {88, 10038}, {90, 10040},
                {95, 10045}, {100, 10050}, {102, 10052}, {103, 10053}, {104, 10054}, {105, 10055}, {107, 10057},
                {32, 10058}, {110, 10060}, {113, 10065}};
  // 32 becomes 10058, the fatal SHUTDOWN row, while 11 becomes 10035, the one that makes a frame
  // wait in the queue.
  for (const Errno& e : errnos) EXPECT_EQ(NetErrorFromErrno(e.error), e.code) << e.error;

  int32_t last = 0;
  ClearMessages();
  // Sending zero bytes without an error counts as failure for both kinds, unlike an error code,
  // which never closes for a datagram. Only the message differs.
  EXPECT_EQ(ReportSendError(0, &last, 0), 1);
  EXPECT_TRUE(Shown(TXT_3n_ftnobyts));
  EXPECT_EQ(ReportSendError(0, &last, 1), 1);
  EXPECT_TRUE(Shown(TXT_3n_nobytsnt));
}

TEST_F(TcpFrames, ARepeatedErrorIsToldOnceUntilAnotherCodeOccurs) {
  int32_t last = 0;
  const std::string wouldBlock = std::string(TXT_3n_neterror) + " " + TXT_3n_errwblck;
  const std::string noBuffers = std::string(TXT_3n_neterror) + " " + TXT_3n_errnobuf;
  // Only the latest code is remembered. The three runs here give three messages: would-block, no
  // buffers, then would-block again, because the code in between replaced it.
  for (int32_t code : {NET_EWOULDBLOCK, NET_EWOULDBLOCK, NET_EWOULDBLOCK, NET_ENOBUFS, NET_ENOBUFS, NET_EWOULDBLOCK}) {
    NetSetLastError(code);
    EXPECT_EQ(ReportSendError(-1, &last, 0), 0);
  }
  EXPECT_EQ(CountShown(wouldBlock), 2);
  EXPECT_EQ(CountShown(noBuffers), 1);
}

}  // namespace
