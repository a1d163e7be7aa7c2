// A computer of the game played by the test at the other end of a loopback
// connection: a guest of the host under test, or the host of a guest under
// test. It sends bundles and individual packets as that computer would and
// reads what arrives, cut into frames by the program's own splitter. Its
// frame layer is its own: per client a queue of numbered entries, filled
// by the placing rule of the bundles (a bundle stamped S of a client makes
// that client's entries reach S + frameBase), so that a test can see at
// which frame each packet is read on this side and compare it with the
// computer under test.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/net.h"

namespace net_test {

class ScriptedGuest {
 public:
  // One entry read by Process: the frame, the client whose queue held it
  // and its sub-packets.
  struct ReadEntry {
    int frame;
    int client;
    std::vector<uint8_t> packets;
  };
  // A frame that arrived: its channel and payload after the channel byte
  // (for a forwarded frame: from the UCID's client, the inner payload).
  struct Arrival {
    int channel;
    int client;
    std::vector<uint8_t> body;
  };

  // peer: this side's socket. self: this computer's client index;
  // clients: the records in use (clients may change it later); frameBase: the session's FrameBase.
  ScriptedGuest(NetSocket peer, int self, int clients, int frameBase);
  ~ScriptedGuest();
  ScriptedGuest(const ScriptedGuest&) = delete;
  ScriptedGuest& operator=(const ScriptedGuest&) = delete;

  // Which client the UCID of a forwarded frame names.
  void NameClient(int client, uint8_t ucid);

  // The bundle stamped with the low 16 bits of stepTarget, carrying lead and
  // the sub-packets ([length][bytes] each, as built by Packet); stored in
  // this side's own queue and padded up to stepTarget + frameBase.
  void SendBundle(int stepTarget, const std::vector<uint8_t>& subPackets, int16_t lead = 0);
  // A bundle payload as given (channel byte first), nothing stored here.
  void SendPayload(const std::vector<uint8_t>& payload);
  // [2][ucid][payload]: from a guest, a frame for the client with that
  // UCID through the host; from the host, another client's frame relayed.
  void SendForwarded(uint8_t ucid, const std::vector<uint8_t>& payload);

  // Reads what has arrived, waiting until at least count frames arrived in
  // all (or five seconds passed); bundles are placed into the queues.
  // Returns the frames that arrived in all.
  size_t Receive(size_t count = 0);

  // Reads entries frame after frame while frame < until and every client
  // that is not leaving has delivered the frame; returns the frame reached.
  int Process(int until);

  // [length][packet]: one sub-packet of a bundle.
  static std::vector<uint8_t> Packet(const std::vector<uint8_t>& packet);

  std::vector<Arrival> arrivals;
  std::vector<ReadEntry> read;
  int processed = 0;           // the next frame to read
  int lastBundleFrame = 0;     // this side's own queue count
  int clients;                 // records in use, each waited for unless leaving
  bool leaving[16] = {};
  // The entries of each client, front first, and the number of the next.
  struct Queue {
    int32_t count = 0;
    uint16_t firstFrame = 0;
    std::deque<std::vector<uint8_t>> entries;
  };
  Queue queues[16];

  // ---- The join handshake, spoken as a joiner (scripted_guest_handshake.cpp).
  // A handshake packet, every field as a test wants it; Bytes writes the
  // fields that fit the size and zeros elsewhere.
  struct Handshake {
    int size = 24;
    uint8_t mark[4] = {0, 3, 'H', 0};
    uint8_t protocol = 28;
    uint8_t kind = 2;
    uint16_t gameCode = 10007;
    std::string password;  // from byte 8, as many bytes as given (up to byte 23)
    uint8_t byte22 = 1;
    uint8_t byte23 = 0;
    uint32_t ticketId = 0;  // 32-byte form
    uint16_t ticketA = 0;
    uint16_t ticketB = 0;
    std::string userName;  // 64-byte form, from byte 24, as many bytes as given (up to byte 47)
    uint8_t byte47 = 0;
    uint16_t salt = 0;
    uint32_t proof = 0;
    std::vector<uint8_t> Bytes() const;
  };
  // A socket connected to the host's game port on 127.0.0.1.
  static NetSocket ConnectTo(uint16_t port);
  void SendHandshake(const Handshake& h);
  // Reads plain frames (no channel byte) until count arrived in all, the
  // host closed the connection, or ms passed; returns the count.
  size_t ReceivePlain(size_t count, int ms = 5000);
  // The 16-byte answer to the game-data check (the last 16-byte plain
  // frame): the checksums of the built-in car data for its seed, one of
  // them wrong unless right.
  void AnswerGameDataCheck(bool right);
  // The 4-byte UDP hello to the host's game port from a UDP socket of this
  // side bound to the dotted address; the socket is kept for the answers.
  void SendUdpHello(uint16_t hostPort, const char* fromAddress = "127.0.0.1");
  // Reads datagrams on that socket until count arrived in all or ms passed.
  size_t ReceiveDatagrams(size_t count, int ms = 2000);
  std::vector<std::vector<uint8_t>> plainFrames;
  std::vector<std::vector<uint8_t>> datagrams;
  bool closedByHost = false;
  struct UdpEnd {
    NetSocket socket = NO_SOCKET;
    ~UdpEnd() { NetCloseSocket(socket); }
  };
  UdpEnd udp;
  std::vector<uint8_t> plainPending;  // bytes of a plain frame not yet whole

 private:
  void Place(int client, const uint8_t* payload, int length);
  void Store(Queue& q, const uint8_t* packets, int length);
  static void Keep(int argument, int length, const uint8_t* payload);

  NetSocket socket_;
  int self_;
  int frameBase_;
  uint8_t ucidClients_[256] = {};
  struct Splitter;
  Splitter* splitter_;
};

}  // namespace net_test
