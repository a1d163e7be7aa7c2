/*
 * Plays the far computer of a connection: it frames and sends payloads, and turns received bytes
 * into arrivals and per-client queues of frame entries. Receive feeds the socket's bytes to the
 * splitter, whose callback Keep records each frame and hands bundles to Place. Process then walks
 * the queues together, one frame number at a time, and notes in read what each client sent for it.
 * SendBundle also stores its sub-packets in this side's own queue, so Process reads them the same
 * way as those of the others.
 */
#include "net/support/scripted_guest.h"

#include <cstring>

#include "net/net_connection.h"
#include "net/tcp_frames.h"
#include "platform/clock.h"

namespace net_test {

struct ScriptedGuest::Splitter {
  ReceiveBuffer buffer{};
};

namespace {
// Keep is static and gets no object, so Receive sets this just before ReceiveFrames and clears it
// right after. Keep must not run at any other time.
ScriptedGuest* Receiving = nullptr;  // the side whose frames the splitter hands over
}

ScriptedGuest::ScriptedGuest(NetSocket peer, int self, int clientCount, int frameBase)
    : clients(clientCount), socket_(peer), self_(self), frameBase_(frameBase), splitter_(new Splitter) {}

ScriptedGuest::~ScriptedGuest() { delete splitter_; }

// The table starts zeroed, so a UCID that was never named counts as client 0.
void ScriptedGuest::NameClient(int client, uint8_t ucid) { ucidClients_[ucid] = static_cast<uint8_t>(client); }

std::vector<uint8_t> ScriptedGuest::Packet(const std::vector<uint8_t>& packet) {
  std::vector<uint8_t> sub{static_cast<uint8_t>(packet.size())};
  sub.insert(sub.end(), packet.begin(), packet.end());
  return sub;
}

void ScriptedGuest::SendPayload(const std::vector<uint8_t>& payload) {
  // The length has a single byte, so a payload must not exceed 255 bytes.
  std::vector<uint8_t> frame{static_cast<uint8_t>(payload.size())};
  frame.insert(frame.end(), payload.begin(), payload.end());
  size_t sent = 0;
  // One send may take just part of the frame. The loop goes on from there and waits a millisecond
  // whenever nothing was taken.
  while (sent < frame.size()) {
    const int n = NetSend(socket_, frame.data() + sent, static_cast<int>(frame.size() - sent));
    if (n > 0)
      sent += static_cast<size_t>(n);
    else
      Sleep(1);
  }
}

void ScriptedGuest::SendBundle(int stepTarget, const std::vector<uint8_t>& subPackets, int16_t lead) {
  std::vector<uint8_t> payload{0, static_cast<uint8_t>(stepTarget & 0xFF), static_cast<uint8_t>((stepTarget >> 8) & 0xFF),
                               static_cast<uint8_t>(static_cast<uint16_t>(lead) & 0xFF),
                               static_cast<uint8_t>(static_cast<uint16_t>(lead) >> 8)};
  payload.insert(payload.end(), subPackets.begin(), subPackets.end());
  SendPayload(payload);
  Queue& own = queues[self_];
  // The sub-packets take the first new entry and empty ones follow. With count 4, stepTarget 5 and
  // frameBase 3 they become entry 4, and entries 5 to 7 are empty.
  Store(own, subPackets.data(), static_cast<int>(subPackets.size()));
  while (own.count < stepTarget + frameBase_) Store(own, nullptr, 0);
  lastBundleFrame = own.count;
}

void ScriptedGuest::SendForwarded(uint8_t ucid, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> forwarded(payload.size() + 2);
  forwarded[0] = 2;
  forwarded[1] = ucid;
  std::memcpy(forwarded.data() + 2, payload.data(), payload.size());
  SendPayload(forwarded);
}

void ScriptedGuest::Store(Queue& q, const uint8_t* packets, int length) {
  // An entry for a frame already read is counted but not kept, so the numbering goes on without
  // it.
  if (q.count >= processed) q.entries.emplace_back(packets, packets + length);
  ++q.count;
}

void ScriptedGuest::Place(int client, const uint8_t* payload, int length) {
  if (length < 5 || client < 0 || client >= 16 || leaving[client]) return;
  Queue& q = queues[client];
  const uint16_t stamp = static_cast<uint16_t>(payload[1] | payload[2] << 8);
  // Before any frame is read, a client's first bundle sets where its numbering starts, so its
  // first entry carries the stamp's own number.
  if (processed == 0 && q.count == 0) {
    q.count = stamp;
    q.firstFrame = stamp;
  }
  // The signed 16-bit difference survives the stamp's wrap: count 65534, stamp 0 and frameBase 3
  // give 5, so count ends at 65539, whose low 16 bits are 3. At 1 or less, just the one entry is
  // added.
  const int k = static_cast<int16_t>(static_cast<uint16_t>(stamp + frameBase_ - q.count));
  Store(q, payload + 5, length - 5);
  for (int i = 1; i < k; ++i) Store(q, nullptr, 0);
}

void ScriptedGuest::Keep(int, int length, const uint8_t* payload) {
  ScriptedGuest& g = *Receiving;
  if (length < 1) return;
  Arrival a{payload[0] & 0x7F, 0, {}};
  const uint8_t* body = payload + 1;
  int bodyLength = length - 1;
  // A forwarded frame is unwrapped here: the UCID gives the client and the next byte the inner
  // channel, so a relayed bundle is placed like a direct one.
  if (a.channel == 2 && bodyLength >= 2) {
    a.client = g.ucidClients_[body[0]];
    a.channel = body[1] & 0x7F;
    body += 2;
    bodyLength -= 2;
  }
  a.body.assign(body, body + bodyLength);
  // Place counts its offsets from the channel byte, which sits just before body, hence the step
  // back by one.
  if (a.channel == 0) g.Place(a.client, body - 1, bodyLength + 1);
  g.arrivals.push_back(std::move(a));
}

size_t ScriptedGuest::Receive(size_t count) {
  uint8_t bytes[4096];
  for (int waited = 0;; ++waited) {
    for (;;) {
      const int n = NetReceive(socket_, bytes, sizeof bytes);
      if (n <= 0) break;
      Receiving = this;
      ReceiveFrames(&splitter_->buffer, 0, bytes, n, Keep);
      Receiving = nullptr;
    }
    // With count 0 this holds after the first pass, so the call takes what is there and does not
    // wait.
    if (arrivals.size() >= count || waited >= 5000) break;
    Sleep(1);
  }
  return arrivals.size();
}

int ScriptedGuest::Process(int until) {
  while (processed < until) {
    // All queues are checked before one is touched, so a frame is read from every client or not at
    // all.
    for (int c = 0; c < clients; ++c)
      if (!leaving[c] && queues[c].count <= processed) return processed;
    for (int c = 0; c < clients; ++c) {
      Queue& q = queues[c];
      // A leaving client no longer holds the others up, but entries it still has are read until
      // they run out.
      if (q.count <= processed || q.entries.empty()) continue;
      // Padding entries are taken off the queue without a record, so read lists only frames that
      // carried packets.
      if (!q.entries.front().empty()) read.push_back({processed, c, q.entries.front()});
      q.entries.pop_front();
    }
    ++processed;
  }
  return processed;
}

}  // namespace net_test
