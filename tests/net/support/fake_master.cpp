/*
 * A thread calls Step about once a millisecond; it accepts a client, gathers its bytes in stream_
 * and cuts them into frames for TakeFrame. The first frame of a connection is checked as the hello
 * and answered from the script, and later ones are recorded. The test and the thread share the
 * script, the records and the peer socket under mutex_, so getters return copies and the Wait
 * functions poll them. The script is read when the hello arrives, so it must be set before that.
 */
#include "net/support/fake_master.h"

#include <cstdio>
#include <cstring>

#include "base/crc32.h"
#include "platform/clock.h"

namespace net_test {

namespace {

constexpr int kHelloSize = 76;
// Counts passes with a sleep of 1 ms, not measured time, so a wait that fails can last somewhat
// longer than five seconds.
constexpr int kWaitMs = 5000;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

NetAddress LoopbackPort(uint16_t port) {
  NetAddress a{};
  NetAddressFromText("127.0.0.1", port, &a);
  return a;
}

// A text field as the program must write it: the text, zeros to the width.
Bytes Padded(const std::string& text, size_t width) {
  Bytes b(width, 0);
  // At most width - 1 bytes are copied so the field always ends in a zero: a 30-letter name in 24
  // bytes keeps 23 letters.
  std::memcpy(b.data(), text.data(), text.size() < width ? text.size() : width - 1);
  return b;
}

// The condition takes mutex_ itself through the getters, so a caller must not hold it. The last
// call after the loop catches a change during the final sleep.
template <typename Condition>
bool Wait(Condition condition) {
  // Real time: the server thread works on its own; this waits for it.
  for (int i = 0; i < kWaitMs && !condition(); ++i) Sleep(1);
  return condition();
}

}  // namespace

uint32_t ReferenceDigest(uint16_t salt, const std::string& password) {
  // Without a password the digest is 0 whatever the salt.
  if (password.empty()) return 0;
  uint32_t crc = salt;
  for (unsigned char ch : password) {
    // The table entry of the top byte: the byte shifted through eight steps.
    uint32_t entry = (crc >> 24) << 24;
    for (int bit = 0; bit < 8; ++bit) entry = (entry & 0x80000000u) ? (entry << 1) ^ 0x04C11DB7u : entry << 1;
    // The character enters at the low end while the top byte leaves and returns as its table
    // entry. With salt 0x1234 and "A" the top byte is 0, so the register becomes 0x00123441.
    crc = entry ^ ((crc << 8) | ch);
  }
  return crc;
}

FakeMaster::FakeMaster(uint16_t port) {
  listen_ = NetOpenTcp();
  NetAllowAddressReuse(listen_);
  if (NetBind(listen_, LoopbackPort(port)) && NetListen(listen_, 4) &&
      NetSelectEvents(listen_, NET_FD_ACCEPT | NET_FD_READ | NET_FD_CLOSE)) {
    NetAddress bound{};
    NetLocalAddress(listen_, &bound);
    // Port 0 lets the system choose, so the real number is read back from the bound socket.
    port_ = bound.port;
    listening_ = true;
  }
  // Started last, so the thread sees the finished socket and port. It starts even if listening
  // failed, which lets the destructor join it in either case.
  thread_ = std::thread([this] { Run(); });
}

FakeMaster::~FakeMaster() {
  stop_ = true;
  // The sockets are closed only after the join, when the thread can no longer be using them.
  thread_.join();
  NetCloseSocket(peer_);
  NetCloseSocket(listen_);
}

void FakeMaster::Expect(const ExpectedHello& hello) {
  std::lock_guard<std::mutex> lock(mutex_);
  expected_ = hello;
  checkHello_ = true;
}

void FakeMaster::AnswerHello(const Bytes& payload) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back(payload);
}

void FakeMaster::CloseAfterHello() {
  std::lock_guard<std::mutex> lock(mutex_);
  closeAfterHello_ = true;
}

void FakeMaster::AnswerKeepAlive() {
  std::lock_guard<std::mutex> lock(mutex_);
  answerKeepAlive_ = true;
}

// The caller must hold mutex_. TakeFrame runs under that lock already and so calls this instead of
// Send, which would lock it a second time. A send may take only part of the bytes, so the loop
// goes on from `sent` and gives up after kWaitMs passes.
void FakeMaster::SendLocked(const Bytes& bytes) {
  size_t sent = 0;
  for (int tries = 0; sent < bytes.size() && peer_ != NO_SOCKET && tries < kWaitMs; ++tries) {
    const int n = NetSend(peer_, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
    if (n > 0)
      sent += static_cast<size_t>(n);
    else
      Sleep(1);
  }
}

void FakeMaster::Send(const Bytes& payload) {
  Bytes frame;
  // The length is a single byte, so a payload may hold at most 255 bytes.
  frame.push_back(static_cast<uint8_t>(payload.size()));
  frame.insert(frame.end(), payload.begin(), payload.end());
  SendRaw(frame);
}

void FakeMaster::SendRaw(const Bytes& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  SendLocked(bytes);
}

void FakeMaster::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  NetCloseSocket(peer_);
  // Frees the place for the next client. peerClosed_ is left alone, so WaitForClose reports only
  // an end that Step noticed while receiving.
  peer_ = NO_SOCKET;
}

std::vector<ReceivedHello> FakeMaster::Hellos() {
  std::lock_guard<std::mutex> lock(mutex_);
  return hellos_;
}

std::vector<Bytes> FakeMaster::Packets() {
  std::lock_guard<std::mutex> lock(mutex_);
  return packets_;
}

std::vector<Bytes> FakeMaster::Tagged(const char* tag) {
  std::vector<Bytes> found;
  for (const Bytes& p : Packets())
    if (p.size() >= 4 && std::memcmp(p.data(), tag, 3) == 0 && p[3] == 0) found.push_back(p);
  return found;
}

std::vector<std::string> FakeMaster::Faults() {
  std::lock_guard<std::mutex> lock(mutex_);
  return faults_;
}

bool FakeMaster::WaitForHellos(size_t n) {
  return Wait([&] { return Hellos().size() >= n; });
}

bool FakeMaster::WaitForPackets(size_t n) {
  return Wait([&] { return Packets().size() >= n; });
}

bool FakeMaster::WaitForClose() {
  return Wait([&] { return peerClosed_.load(); });
}

void FakeMaster::Run() {
  while (!stop_) {
    Step();
    // Sleeps without the lock, which gives the test's calls their turn.
    Sleep(1);
  }
}

void FakeMaster::Step() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (peer_ == NO_SOCKET && listening_) {
    NetAddress from{};
    const NetSocket accepted = NetAccept(listen_, &from);
    if (accepted != NO_SOCKET) {
      peer_ = accepted;
      // The hello and the stream start afresh with each connection, while hellos_, packets_ and
      // faults_ keep growing across them.
      helloSeen_ = false;
      stream_.clear();
      peerClosed_ = false;
      ++connections_;
    }
  }
  if (peer_ == NO_SOCKET) return;
  uint8_t bytes[4096];
  for (;;) {
    const int n = NetReceive(peer_, bytes, sizeof bytes);
    // Zero means the other side closed, and a negative result other than "would block" means the
    // connection failed. "Would block" just ends the reading for this step.
    if (n == 0 || (n < 0 && NetLastError() != NET_EWOULDBLOCK)) {
      NetCloseSocket(peer_);
      peer_ = NO_SOCKET;
      peerClosed_ = true;
      return;
    }
    if (n < 0) break;
    stream_.insert(stream_.end(), bytes, bytes + n);
  }
  // Waits until a whole frame is there: 3, a, b, c, 2, d yields {a, b, c} and leaves 2, d for
  // later. The peer_ test stops the loop when TakeFrame closed the connection.
  while (!stream_.empty() && stream_.size() >= static_cast<size_t>(stream_[0]) + 1 && peer_ != NO_SOCKET) {
    const Bytes frame(stream_.begin() + 1, stream_.begin() + 1 + stream_[0]);
    stream_.erase(stream_.begin(), stream_.begin() + 1 + frame.size());
    TakeFrame(frame);
  }
}

void FakeMaster::TakeFrame(const Bytes& frame) {
  if (!helloSeen_) {
    helloSeen_ = true;
    CheckHello(frame);
    for (const Bytes& answer : answers_) {
      Bytes f;
      f.push_back(static_cast<uint8_t>(answer.size()));
      f.insert(f.end(), answer.begin(), answer.end());
      SendLocked(f);
    }
    if (closeAfterHello_) {
      NetCloseSocket(peer_);
      peer_ = NO_SOCKET;
    }
    return;
  }
  packets_.push_back(frame);
  // Keep-alives are recorded like other frames, so they count towards WaitForPackets.
  if (answerKeepAlive_ && frame.size() == 1 && frame[0] == 0) SendLocked(Bytes{1, 0});
}

void FakeMaster::CheckHello(const Bytes& h) {
  auto fault = [&](const std::string& line) { faults_.push_back(line); };
  ReceivedHello r;
  r.bytes = h;
  // The fields are read at fixed offsets up to byte 75, so a hello of another size is kept as
  // bytes only.
  if (h.size() != static_cast<size_t>(kHelloSize)) {
    fault("hello of " + std::to_string(h.size()) + " bytes");
    hellos_.push_back(r);
    return;
  }
  r.kind = h[6];
  r.flags = h[7];
  r.clientKind = h[64];
  r.roomMode = h[65];
  r.salt = U16(&h[66]);
  r.digest = U32(&h[68]);
  r.gamePort = U16(&h[72]);
  r.gameCode = U16(&h[74]);
  // Stored before the checks, but mutex_ is held throughout, so a test that sees this hello also
  // sees all its faults.
  hellos_.push_back(r);
  if (std::memcmp(h.data(), "ZOV\0", 4) != 0) fault("game tag");
  if (h[4] != 4) fault("format " + std::to_string(h[4]));
  if (h[5] != 28) fault("protocol " + std::to_string(h[5]));
  if (r.gameCode != 10007) fault("game code " + std::to_string(r.gameCode));
  // The checks above apply to every hello, those below only once Expect was called.
  if (!checkHello_) return;
  const ExpectedHello& e = expected_;
  if (r.kind != e.kind) fault("kind " + std::to_string(r.kind));
  if (r.flags != e.flags) fault("flags " + std::to_string(r.flags));
  Bytes text = e.text;
  text.resize(32, 0);
  if (!std::equal(text.begin(), text.end(), h.begin() + 8)) fault("kind's bytes");
  const Bytes user = Padded(e.userName, 24);
  if (!std::equal(user.begin(), user.end(), h.begin() + 40)) fault("user name");
  if (r.clientKind != e.clientKind) fault("client kind " + std::to_string(r.clientKind));
  if (r.roomMode != e.roomMode) fault("room mode " + std::to_string(r.roomMode));
  if (e.password.empty()) {
    if (r.salt != 0 || r.digest != 0) fault("salt or digest without a password");
  } else {
    // The client picks the salt, so the digest is recomputed from the salt it sent.
    uint32_t digest = r.salt;
    for (unsigned char ch : e.password) digest = AddCrcByte(digest, ch);
    if (r.digest != digest) fault("digest");
  }
  if (r.gamePort != e.gamePort) fault("game port " + std::to_string(r.gamePort));
}

}  // namespace net_test
