/*
 * Builds the fixed-size packets of an outside controller, sends them from a UDP socket and decodes
 * the datagrams that come back. The builder functions return plain byte vectors meant for
 * Client::Send. Client::Receive drains the socket, adds what it got to the running received list
 * and, once told to, answers reliable packets with an ACK that carries their sequence number.
 * WithTag and MotionPackets then pick datagrams out of such lists, both leaning on IsMotion.
 * Numbers wider than a byte travel low byte first and are put together byte by byte, so the
 * machine's own byte order plays no part.
 */
#include "net/support/insim_client.h"

#include <cstring>

namespace insim_client {

namespace {

// Only the three letters of the tag are copied into a zeroed buffer, so byte 3 and every field a
// builder leaves unset go out as 0.
std::vector<uint8_t> Packet(const char* tag, int size) {
  std::vector<uint8_t> p(static_cast<size_t>(size), 0);
  std::memcpy(p.data(), tag, 3);
  return p;
}

void Put16(std::vector<uint8_t>& p, int at, uint32_t v) {
  p[at] = static_cast<uint8_t>(v);
  p[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Low byte first: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<uint8_t>& p, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Writes no terminator. A text shorter than width is ended by the zeros Packet left behind it,
// while one that fills the width has no zero inside its field.
void PutText(std::vector<uint8_t>& p, int at, const char* text, int width) {
  const size_t n = text ? strnlen(text, static_cast<size_t>(width)) : 0;
  std::memcpy(p.data() + at, text, n);
}

// The motion datagrams share their size with the race order, which alone
// of them starts with its tag.
bool IsMotion(const Datagram& d) {
  // The size test comes first and keeps the compare within the datagram. Four bytes are compared,
  // so the zero after the tag has to match too.
  return d.bytes.size() == 64 && std::memcmp(d.bytes.data(), "REO", 4) != 0;
}

}  // namespace

std::string Datagram::Tag() const {
  // A tag counts only with its fourth byte present, so a datagram of exactly three bytes also
  // gives "".
  if (bytes.size() < 4) return "";
  return std::string(reinterpret_cast<const char*>(bytes.data()), 3);
}

uint32_t Datagram::U32(int at) const {
  if (at < 0 || at + 4 > static_cast<int>(bytes.size())) return 0;
  // The top byte is made unsigned before the shift, because shifting it by 24 as an int could run
  // into the sign bit.
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

uint16_t Datagram::U16(int at) const {
  // A read outside the datagram gives 0, which looks the same as a field holding 0. Sequence
  // depends on the negative check: for an empty datagram it asks for offset -2.
  if (at < 0 || at + 2 > static_cast<int>(bytes.size())) return 0;
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

float Datagram::F32(int at) const {
  const uint32_t bits = U32(at);
  float f;
  // Copies the bit pattern. A plain conversion would turn the integer's value into a float
  // instead.
  std::memcpy(&f, &bits, 4);
  return f;
}

std::string Datagram::Text(int at, int width) const {
  std::string s;
  for (int i = at; i < at + width && i < static_cast<int>(bytes.size()) && bytes[i]; ++i)
    s.push_back(static_cast<char>(bytes[i]));
  return s;
}

int Datagram::Hundredths(int at) const {
  if (at + 4 > static_cast<int>(bytes.size())) return -1;
  // Minutes, seconds and hundredths: the bytes 1, 23, 45 give 6000 + 2300 + 45 = 8345. The fourth
  // byte has to be there but does not count.
  return bytes[at] * 6000 + bytes[at + 1] * 100 + bytes[at + 2];
}

std::vector<uint8_t> Introduction(uint16_t replyPort, uint8_t flags, uint8_t intervalSeconds, const char* password) {
  std::vector<uint8_t> p = Packet("ISI", 24);
  Put16(p, 4, replyPort);
  p[6] = flags;
  p[7] = intervalSeconds;
  // The field is bytes 8 to 23, the end of the packet, so a 16-character password goes out without
  // a closing zero.
  PutText(p, 8, password, 16);
  return p;
}

std::vector<uint8_t> Request(const char* tag, int32_t value) {
  std::vector<uint8_t> p = Packet(tag, 8);
  Put32(p, 4, static_cast<uint32_t>(value));
  return p;
}

std::vector<uint8_t> Key(uint8_t character, uint8_t flags) {
  std::vector<uint8_t> p = Packet("SCH", 8);
  p[4] = character;
  p[5] = flags;
  return p;
}

std::vector<uint8_t> StateFlag(uint16_t flag, bool on) {
  std::vector<uint8_t> p = Packet("SFP", 8);
  Put16(p, 4, flag);
  p[6] = on ? 1 : 0;
  return p;
}

std::vector<uint8_t> ViewChange(uint8_t slot, uint8_t viewMode, uint8_t playerId) {
  std::vector<uint8_t> p = Packet("SCC", 8);
  p[4] = slot;
  p[5] = viewMode;
  p[6] = playerId;
  return p;
}

std::vector<uint8_t> DisplayMode(int32_t bits, int32_t refresh, int32_t width, int32_t height) {
  std::vector<uint8_t> p = Packet("MOD", 20);
  Put32(p, 4, static_cast<uint32_t>(bits));
  Put32(p, 8, static_cast<uint32_t>(refresh));
  Put32(p, 12, static_cast<uint32_t>(width));
  Put32(p, 16, static_cast<uint32_t>(height));
  return p;
}

std::vector<uint8_t> Camera(uint8_t slot, uint8_t viewMode, uint16_t flags) {
  std::vector<uint8_t> p = Packet("CPP", 32);
  p[22] = slot;
  p[23] = viewMode;
  Put16(p, 30, flags);
  return p;
}

std::vector<uint8_t> TypedLine(const char* text) {
  std::vector<uint8_t> p = Packet("MST", 68);
  // The text can reach byte 66 at most, so byte 67 stays 0 and ends even the longest line.
  // MessageTo keeps its byte 71 in the same way.
  PutText(p, 4, text, 63);
  return p;
}

std::vector<uint8_t> MessageTo(uint8_t connection, uint8_t playerId, const char* text) {
  std::vector<uint8_t> p = Packet("MTC", 72);
  p[4] = connection;
  p[5] = playerId;
  PutText(p, 8, text, 63);
  return p;
}

bool IsReliable(const std::string& tag) {
  static const char* const kReliable[] = {"RES", "NPL", "NCN", "CNL", "CPR", "PLP", "PLL", "LAP",
                                          "SP1", "SP2", "SP3", "REO", "RST", "REN", "CLR"};
  for (const char* t : kReliable)
    if (tag == t) return true;
  return false;
}

Client::Client(const char* address) {
  NetAddress local{};
  // Every early return leaves socket_ at NO_SOCKET and port_ at 0, which is how ok() learns of the
  // failure.
  if (!NetAddressFromText(address, 0, &local)) return;
  socket_ = NetOpenUdp();
  if (socket_ == NO_SOCKET) return;
  NetAddress bound{};
  // The address was made with port 0, so the system picks a free port at the bind, and the number
  // has to be read back afterwards.
  if (!NetBind(socket_, local) || !NetLocalAddress(socket_, &bound) || !NetSelectEvents(socket_, NET_FD_READ)) {
    NetCloseSocket(socket_);
    socket_ = NO_SOCKET;
    return;
  }
  port_ = bound.port;
}

Client::~Client() { NetCloseSocket(socket_); }

void Client::Send(const std::vector<uint8_t>& packet, uint16_t gamePort) {
  SendRaw(packet.data(), static_cast<int>(packet.size()), gamePort);
}

void Client::SendRaw(const uint8_t* data, int length, uint16_t gamePort) {
  NetAddress to{};
  NetAddressFromText("127.0.0.1", gamePort, &to);
  NetSendTo(socket_, data, length, to);
}

std::vector<Datagram> Client::Receive() {
  std::vector<Datagram> got;
  for (;;) {
    uint8_t buffer[512];
    NetAddress from{};
    const int n = NetReceiveFrom(socket_, buffer, sizeof buffer, &from);
    // Only a negative result ends the loop. A result of 0 is an empty datagram, which UDP allows,
    // and it is kept like the others.
    if (n < 0) break;
    Datagram d;
    d.bytes.assign(buffer, buffer + n);
    // IsMotion is asked first because the numbers in a motion datagram could happen to spell a
    // tag. The ACK returns the packet's last two bytes as its value.
    if (acknowledge_ && !IsMotion(d) && IsReliable(d.Tag())) Send(Request("ACK", d.Sequence()), gamePort_);
    got.push_back(d);
  }
  received.insert(received.end(), got.begin(), got.end());
  return got;
}

std::vector<Datagram> WithTag(const std::vector<Datagram>& all, const std::string& tag) {
  std::vector<Datagram> out;
  for (const Datagram& d : all)
    if (!IsMotion(d) && d.Tag() == tag) out.push_back(d);
  return out;
}

std::vector<Datagram> MotionPackets(const std::vector<Datagram>& all) {
  std::vector<Datagram> out;
  for (const Datagram& d : all)
    if (IsMotion(d)) out.push_back(d);
  return out;
}

}  // namespace insim_client
