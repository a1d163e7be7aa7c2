// A scripted master server for the tests: a TCP server on 127.0.0.1 on a
// port the test chooses (0: a free one), speaking TcpFrames on its own
// thread. It takes one connection at a time, checks its hello field by
// field against what the test expects, answers as the script says, and
// records every frame it receives after the hello.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net.h"

namespace net_test {

using Bytes = std::vector<uint8_t>;

// What the hello must hold.
struct ExpectedHello {
  uint8_t kind = 0;
  uint8_t flags = 0;
  Bytes text;                 // bytes 8..39: the text or data, zero-padded
  std::string userName;       // bytes 40..63
  uint8_t clientKind = 9;
  uint8_t roomMode = 0;
  std::string password;       // the digest is recomputed from it and the salt
  uint16_t gamePort = 0;
};

// A hello as received, its fields read.
struct ReceivedHello {
  Bytes bytes;
  uint8_t kind = 0, flags = 0, clientKind = 0, roomMode = 0;
  uint16_t salt = 0, gamePort = 0, gameCode = 0;
  uint32_t digest = 0;
};

class FakeMaster {
 public:
  explicit FakeMaster(uint16_t port = 0);
  ~FakeMaster();
  FakeMaster(const FakeMaster&) = delete;
  FakeMaster& operator=(const FakeMaster&) = delete;

  uint16_t Port() const { return port_; }
  bool Listening() const { return listening_; }

  // The script, set before the connection comes.
  void Expect(const ExpectedHello& hello);
  // Payloads sent, in order, once the hello arrived (none: silence).
  void AnswerHello(const Bytes& payload);
  // Closes the connection once the hello was answered.
  void CloseAfterHello();
  // Answers every keep-alive frame (one zero byte) with one zero byte.
  void AnswerKeepAlive();

  // Sends a payload as one frame on the present connection, or a raw byte
  // string (to break the framing).
  void Send(const Bytes& payload);
  void SendRaw(const Bytes& bytes);
  // Closes the present connection.
  void Close();

  // What arrived so far.
  std::vector<ReceivedHello> Hellos();
  std::vector<Bytes> Packets();
  // The packets whose first four bytes are the tag ("HVP" and a zero).
  std::vector<Bytes> Tagged(const char* tag);
  // The hello fields that differed from the expectation, one line each.
  std::vector<std::string> Faults();
  int Connections() const { return connections_; }

  // Waits (real time, a few seconds at most) until the condition on the
  // recorded state holds.
  bool WaitForHellos(size_t n);
  bool WaitForPackets(size_t n);
  bool WaitForClose();

 private:
  void Run();
  void Step();
  void TakeFrame(const Bytes& frame);
  void CheckHello(const Bytes& hello);
  void SendLocked(const Bytes& bytes);

  uint16_t port_ = 0;
  bool listening_ = false;
  NetSocket listen_ = NO_SOCKET;
  NetSocket peer_ = NO_SOCKET;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<bool> peerClosed_{false};
  std::mutex mutex_;
  ExpectedHello expected_;
  bool checkHello_ = false;
  std::vector<Bytes> answers_;
  bool closeAfterHello_ = false;
  bool answerKeepAlive_ = false;
  bool helloSeen_ = false;
  Bytes stream_;
  std::vector<ReceivedHello> hellos_;
  std::vector<Bytes> packets_;
  std::vector<std::string> faults_;
  std::thread thread_;
};

// The digest the program must send, computed here from first principles:
// each character shifted into the register, the top byte's table value
// xored in (polynomial 0x04C11DB7, most significant bit first).
uint32_t ReferenceDigest(uint16_t salt, const std::string& password);

}  // namespace net_test
