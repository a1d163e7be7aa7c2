// The scripted guest's side of the join handshake: it builds handshake
// packets field by field (right or wrong), reads the host's plain replies,
// answers the game-data check with its own checksums and sends the UDP
// hello from a socket of its own.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/crc32.h"
#include "net/support/scripted_guest.h"
#include "platform/clock.h"
#include "vehicle/car_models.h"

namespace net_test {

namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// last is the final byte the text may occupy, itself included. A packet too short for the field
// cuts the text at its own end.
void PutText(std::vector<uint8_t>& b, size_t at, size_t last, const std::string& text) {
  for (size_t i = 0; i < text.size() && at + i <= last && at + i < b.size(); ++i) b[at + i] = static_cast<uint8_t>(text[i]);
}

// The checksum of model's built-in block with the seed in its first four
// bytes, worked out here from the block itself.
uint32_t ModelChecksum(int model, uint32_t seed) {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  GetCarData(model, &data, &size);
  // Works on a copy, so writing the seed over the first four bytes leaves the built-in data as it
  // was. The block must have at least those four bytes.
  std::vector<uint8_t> block(data, data + size);
  for (int i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(seed >> (8 * i));
  return ComputeSeededCrc(block.data(), static_cast<int>(block.size()));
}

}  // namespace

std::vector<uint8_t> ScriptedGuest::Handshake::Bytes() const {
  std::vector<uint8_t> b(static_cast<size_t>(std::max(size, 0)), 0);
  // Drops bytes beyond the chosen size, so a test can ask for a packet too short for its fields. A
  // negative size gives an empty one.
  const auto put = [&](size_t at, uint8_t v) {
    if (at < b.size()) b[at] = v;
  };
  for (size_t i = 0; i < 4; ++i) put(i, mark[i]);
  put(4, protocol);
  put(5, kind);
  put(6, static_cast<uint8_t>(gameCode));
  put(7, static_cast<uint8_t>(gameCode >> 8));
  PutText(b, 8, 23, password);
  // Written after the password on purpose: one of 15 or 16 characters reaches bytes 22 and 23, and
  // these two values then replace its end. Byte 47 follows the user name for the same reason.
  put(22, byte22);
  put(23, byte23);
  // Put16 and Put32 do not check bounds, so the exact size tests here and below are what keep
  // these fields inside the packet.
  if (size == 32) {
    Put32(b, 24, ticketId);
    Put16(b, 28, ticketA);
    Put16(b, 30, ticketB);
  }
  if (size == 64) {
    PutText(b, 24, 47, userName);
    put(47, byte47);
    Put16(b, 58, salt);
    Put32(b, 60, proof);
  }
  return b;
}

NetSocket ScriptedGuest::ConnectTo(uint16_t port) {
  NetSocket s = NetOpenTcp();
  NetAddress host{};
  NetAddressFromText("127.0.0.1", port, &host);
  NetConnect(s, host);
  NetSelectEvents(s, NET_FD_READ | NET_FD_CLOSE);
  return s;
}

// SendPayload adds just the length byte, so the packet goes out as a plain frame with no channel
// byte.
void ScriptedGuest::SendHandshake(const Handshake& h) { SendPayload(h.Bytes()); }

size_t ScriptedGuest::ReceivePlain(size_t count, int ms) {
  uint8_t bytes[4096];
  for (int waited = 0;; ++waited) {
    for (;;) {
      const int n = NetReceive(socket_, bytes, sizeof bytes);
      // A result of 0 is taken as the host's close and ends the waiting, but frames already
      // received are still cut out below.
      if (n == 0) closedByHost = true;
      if (n <= 0) break;
      plainPending.insert(plainPending.end(), bytes, bytes + n);
    }
    // A frame is whole once its length byte and that many more are here: length 4 needs 5 bytes
    // pending. An incomplete rest stays in plainPending for the next read or the next call.
    while (!plainPending.empty() && plainPending.size() >= 1u + plainPending[0]) {
      const size_t length = plainPending[0];
      plainFrames.emplace_back(plainPending.begin() + 1, plainPending.begin() + 1 + static_cast<long>(length));
      plainPending.erase(plainPending.begin(), plainPending.begin() + 1 + static_cast<long>(length));
    }
    if (plainFrames.size() >= count || closedByHost || waited >= ms) break;
    Sleep(1);
  }
  return plainFrames.size();
}

void ScriptedGuest::AnswerGameDataCheck(bool right) {
  uint32_t seed = 0;
  // Searches from the newest frame back, since replies of other sizes may have followed. Without a
  // 16-byte frame the seed stays 0.
  for (auto it = plainFrames.rbegin(); it != plainFrames.rend(); ++it)
    if (it->size() == 16) {
      seed = Get32(*it, 12);
      break;
    }
  std::vector<uint8_t> answer(16, 0);
  // The three checksums fill bytes 0 to 11, and the last four bytes stay 0.
  for (int model = 0; model < 3; ++model) Put32(answer, 4 * static_cast<size_t>(model), ModelChecksum(model, seed));
  // Flipping one bit in the low byte of the second checksum is sure to make it wrong, while the
  // other two stay right.
  if (!right) answer[4] ^= 0x01;  // model 1 differs
  SendPayload(answer);
}

void ScriptedGuest::SendUdpHello(uint16_t hostPort, const char* fromAddress) {
  // The socket is opened and bound by the first call only. Later hellos leave from the same port,
  // and their fromAddress has no effect.
  if (udp.socket == NO_SOCKET) {
    udp.socket = NetOpenUdp();
    NetAddress local{};
    NetAddressFromText(fromAddress, 0, &local);
    NetBind(udp.socket, local);
    NetSelectEvents(udp.socket, NET_FD_READ);
  }
  NetAddress host{};
  NetAddressFromText("127.0.0.1", hostPort, &host);
  const uint8_t hello[4] = {'Z', 'O', 'V', 0};
  NetSendTo(udp.socket, hello, sizeof hello, host);
}

size_t ScriptedGuest::ReceiveDatagrams(size_t count, int ms) {
  uint8_t bytes[512];
  // Before the first hello there is no socket, so the loop is skipped and the count so far comes
  // back at once.
  for (int waited = 0; udp.socket != NO_SOCKET; ++waited) {
    for (;;) {
      NetAddress from{};
      const int n = NetReceiveFrom(udp.socket, bytes, sizeof bytes, &from);
      if (n < 0) break;
      datagrams.emplace_back(bytes, bytes + n);
    }
    if (datagrams.size() >= count || waited >= ms) break;
    Sleep(1);
  }
  return datagrams.size();
}

}  // namespace net_test
