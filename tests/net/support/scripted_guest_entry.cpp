// The scripted guest's packets of a guest entering a running game and
// taking part in it: the start information request, the new user packet,
// chat and the bye, each an individual packet on channel 1.
#include <algorithm>
#include <cstring>

#include "net/support/scripted_guest.h"

namespace net_test {

namespace {
constexpr int NAME_AND_PLATE = 32;
constexpr int CHAT_TEXT = 64;
}  // namespace

void ScriptedGuest::SendIndividualPacket(const std::vector<uint8_t>& packet) {
  // The leading 1 is the channel byte. The packet's own first byte is its type, the one
  // ReceiveUntilIndividual looks for.
  std::vector<uint8_t> payload{1};
  payload.insert(payload.end(), packet.begin(), packet.end());
  SendPayload(payload);
}

void ScriptedGuest::SendStartInfoRequest() { SendIndividualPacket({22, 0, 0, 0}); }

void ScriptedGuest::SendNewUser(uint8_t acceptByte, uint8_t ucid, const std::string& nameAndPlate) {
  std::vector<uint8_t> packet(4 + NAME_AND_PLATE, 0);
  packet[0] = 24;
  packet[1] = acceptByte;
  packet[2] = ucid;
  // A longer text is cut at 32 bytes and then has no closing zero; a shorter one is followed by
  // zeros. SendChat treats its 64 bytes alike.
  std::memcpy(packet.data() + 4, nameAndPlate.data(), std::min<size_t>(nameAndPlate.size(), NAME_AND_PLATE));
  SendIndividualPacket(packet);
}

void ScriptedGuest::SendChat(const std::string& text) {
  std::vector<uint8_t> packet(4 + CHAT_TEXT, 0);
  packet[0] = 1;
  std::memcpy(packet.data() + 4, text.data(), std::min<size_t>(text.size(), CHAT_TEXT));
  SendIndividualPacket(packet);
}

void ScriptedGuest::SendBye() { SendIndividualPacket({25, 0, 0, 0}); }

std::vector<ScriptedGuest::Arrival> ScriptedGuest::ReceiveUntilIndividual(uint8_t type) {
  for (size_t want = arrivals.size() + 1;; ++want) {
    Receive(want);
    // Receive came back short, so its wait ran out. The search ends here, and whatever did arrive
    // is still returned.
    if (arrivals.size() < want) break;
    const Arrival& last = arrivals.back();
    if (last.channel == 1 && !last.body.empty() && last.body[0] == type) break;
  }
  // Takes over every arrival held, including those from before this call. The clear makes sure the
  // list is empty, so later counts for Receive start again from 0.
  std::vector<Arrival> got = std::move(arrivals);
  arrivals.clear();
  // The packet waited for is taken off the end, which leaves the caller with the others.
  if (!got.empty() && got.back().channel == 1 && got.back().body[0] == type) got.pop_back();
  return got;
}

// Puts the channel byte back in front of the body, without a length byte. For a forwarded frame
// that is the inner channel, and the UCID does not come back.
std::vector<uint8_t> ScriptedGuest::PlainFrame(const Arrival& arrival) {
  std::vector<uint8_t> packet{static_cast<uint8_t>(arrival.channel)};
  packet.insert(packet.end(), arrival.body.begin(), arrival.body.end());
  return packet;
}

}  // namespace net_test
