// The host commands that talk to the master server ("m", "find", "w",
// "ws"), the host flags the master is told after "pass", and the report of
// a ban.
//
// Packets with a tag go to the master as one frame of the master link
// ([length][tag and fields]) through MasterFrameSender; while the link is
// closed nothing is sent.
#include <strings.h>

#include <cctype>
#include <cstring>

#include "base/config.h"
#include "base/game_kind.h"
#include "base/string_helpers.h"
#include "net/host_commands_local.h"
#include "net/master_link.h"
#include "net/multiplayer_state.h"
#include "net/packet_to_master_report.h"
#include "net/track_codes.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "vehicle/car_models.h"

namespace {

constexpr int kUmpSize = 72;          // "UMP\0", u32 user id, char[64]
constexpr int kHufSize = 8;           // "HUF\0", u8 flags, three zero bytes
constexpr uint8_t kMrBanned = 3;      // master report: u32 master user id
constexpr uint8_t kMrCommand = 20;    // master report of "w" and "ws"
constexpr int kMrCommandSize = 72;    // u32 user id, track, config - 1, reversed, car, char[64]
constexpr uint8_t kNoCar = 255;

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// "UMP": the master is asked to find a user for the sender.
int SendFindUser(const HostCommandLine& c, const char* text) {
  uint8_t packet[kUmpSize] = {'U', 'M', 'P', 0};
  PutU32(packet + 4, ClientMasterUserIds[c.sender]);
  CopyBounded(reinterpret_cast<char*>(packet + 8), text, 64);
  SendTaggedMasterPacket(packet, sizeof packet);
  return HC_DONE;
}

// The car model of the sender's first player, kNoCar without one.
uint8_t SenderCar(int sender) {
  const Race* race = CurrentRace;
  if (!race) return kNoCar;
  for (int i = 0; i < race->playerCount; ++i) {
    if (race->slots[i].info.connection != sender) continue;
    const int model = FindCarCode(race->slots[i].carChoice.carCode);
    return model < 0 ? kNoCar : static_cast<uint8_t>(model);
  }
  return kNoCar;
}

void SendCommandReport(int sender, int track, int config, int reversed, uint8_t car, const char* text) {
  uint8_t payload[kMrCommandSize] = {};
  PutU32(payload, ClientMasterUserIds[sender]);
  payload[4] = static_cast<uint8_t>(track < 0 ? 255 : track);
  payload[5] = static_cast<uint8_t>(config > 0 ? config - 1 : 0);
  payload[6] = static_cast<uint8_t>(reversed ? 1 : 0);
  payload[7] = car;
  CopyBounded(reinterpret_cast<char*>(payload + 8), text, 64);
  SendMasterGamePacket(sender, kMrCommand, payload, sizeof payload);
}

// "ws code car name".
int SendComboReport(const HostCommandLine& c) {
  const char* p = c.parameter;
  const char* blank = std::strchr(p, ' ');
  char code[8] = {};
  const size_t codeLength = blank ? static_cast<size_t>(blank - p) : std::strlen(p);
  int track = 0, config = 0, reversed = 0;
  if (codeLength >= sizeof code) return RefuseCommand(36);
  std::memcpy(code, p, codeLength);
  if (!ParseTrackCode(code, &track, &config, &reversed)) return RefuseCommand(36);
  if (!blank) return RefuseCommand(37);
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(blank[1])));
  const char* at = letter ? std::strchr(CarModelLetters, letter) : nullptr;
  if (!at || !*at) return RefuseCommand(37);
  if (blank[2] != ' ' || !blank[3]) return RefuseCommand(35);
  SendCommandReport(c.sender, track, config, reversed, static_cast<uint8_t>(at - CarModelLetters), blank + 3);
  return HC_DONE;
}

}  // namespace

int SendHostFlagsToMaster() {
  uint8_t packet[kHufSize] = {'H', 'U', 'F', 0};
  packet[4] = HostFlagsForMaster();
  return SendTaggedMasterPacket(packet, sizeof packet);
}

void ReportBanToMaster(const char* userName) {
  int found = -1;
  for (int i = 0; i < ConnectionCount && i < MAX_CLIENTS; ++i) {
    char user[25];
    std::memcpy(user, ClientInfo[i].userName, 24);
    user[24] = 0;
    if (strcasecmp(user, userName) == 0) found = i;
  }
  if (found < 0 || !ClientMasterUserIds[found] || !IsHostOnMaster()) return;
  uint8_t payload[4];
  PutU32(payload, ClientMasterUserIds[found]);
  SendMasterGamePacket(found, kMrBanned, payload, sizeof payload);
}

int RunMasterCommand(const HostCommandLine& c) {
  if (!IsHostOnMaster() || c.sender < 0 || c.sender >= MAX_CLIENTS || !ClientMasterUserIds[c.sender])
    return HC_NOT_MINE;
  const char* w = c.word;
  const bool m = strcasecmp(w, "m") == 0, find = strcasecmp(w, "find") == 0;
  const bool where = strcasecmp(w, "w") == 0, combo = strcasecmp(w, "ws") == 0;
  if (!m && !find && !where && !combo) return HC_NOT_MINE;
  if (!c.parameter[0]) return RefuseCommand(33);
  if (m) return SendFindUser(c, c.parameter);
  if (find) return SendFindUser(c, c.line + 1);
  if (combo) return SendComboReport(c);
  SendCommandReport(c.sender, TrackCodeIndex(SelectedTrack, nullptr), TrackChoice.config, TrackChoice.reversed,
                    SenderCar(c.sender), c.parameter);
  return HC_DONE;
}
