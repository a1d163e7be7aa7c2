// A small outside controller for the tests: a UDP socket on a loopback
// address that builds every packet a controller sends, reads every packet
// the game sends, acknowledges reliable packets when asked to, and takes
// the OutSim datagrams that arrive on the same port.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net.h"

namespace insim_client {

// One received datagram.
struct Datagram {
  std::vector<uint8_t> bytes;
  std::string Tag() const;          // the first three bytes, "" when shorter
  uint32_t U32(int at) const;
  uint16_t U16(int at) const;
  int32_t S32(int at) const { return static_cast<int32_t>(U32(at)); }
  float F32(int at) const;
  std::string Text(int at, int width) const;  // up to the first zero
  uint16_t Sequence() const { return U16(static_cast<int>(bytes.size()) - 2); }
  int Hundredths(int at) const;     // a 4-byte time field
};

// The packets a controller sends.
std::vector<uint8_t> Introduction(uint16_t replyPort, uint8_t flags, uint8_t intervalSeconds, const char* password);
std::vector<uint8_t> Request(const char* tag, int32_t value = 0);
std::vector<uint8_t> Key(uint8_t character, uint8_t flags);
std::vector<uint8_t> StateFlag(uint16_t flag, bool on);
std::vector<uint8_t> ViewChange(uint8_t slot, uint8_t viewMode, uint8_t playerId);
std::vector<uint8_t> DisplayMode(int32_t bits, int32_t refresh, int32_t width, int32_t height);
std::vector<uint8_t> Camera(uint8_t slot, uint8_t viewMode, uint16_t flags);
std::vector<uint8_t> TypedLine(const char* text);
std::vector<uint8_t> MessageTo(uint8_t connection, uint8_t playerId, const char* text);

// The tags of the game's reliable packets.
bool IsReliable(const std::string& tag);

class Client {
 public:
  // Binds a UDP socket on the address ("127.0.0.1" or "127.0.0.2") and a
  // free port; ok() tells whether it worked.
  explicit Client(const char* address = "127.0.0.1");
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool ok() const { return socket_ != NO_SOCKET; }
  uint16_t port() const { return port_; }

  // Sends to the game's InSim port on 127.0.0.1.
  void Send(const std::vector<uint8_t>& packet, uint16_t gamePort);
  void SendRaw(const uint8_t* data, int length, uint16_t gamePort);

  // Every datagram waiting now, in arrival order; reliable ones are
  // acknowledged to gamePort when acknowledging is on.
  std::vector<Datagram> Receive();
  // From now on every reliable packet received is acknowledged to the
  // game's port (or no longer, with on false).
  void Acknowledge(bool on, uint16_t gamePort) {
    acknowledge_ = on;
    gamePort_ = gamePort;
  }
  std::vector<Datagram> received;  // everything Receive returned so far

 private:
  NetSocket socket_ = NO_SOCKET;
  uint16_t port_ = 0;
  bool acknowledge_ = false;
  uint16_t gamePort_ = 0;
};

// Received datagrams with the tag.
std::vector<Datagram> WithTag(const std::vector<Datagram>& all, const std::string& tag);
// Received datagrams of the OutSim size (64 bytes, no tag; the race order
// of the same size is not one of them).
std::vector<Datagram> MotionPackets(const std::vector<Datagram>& all);

}  // namespace insim_client
