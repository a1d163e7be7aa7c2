// Sending a player's car and the local player's record to the other
// machines through the frame bundle.
#include <cstring>
#include <vector>

#include "base/crc32.h"
#include "race/player_choice.h"
#include "race/game_packets.h"
#include "race/frame_stream.h"
#include "race/car_packet.h"
#include "race/race.h"
#include "vehicle/car_models.h"

uint32_t HandshakeSeed = 0;

namespace {
constexpr int CHECKED_MODELS = 3;  // models whose definition block is checked
}  // namespace

// Computes a checksum over a copy of the model's definition block whose first four bytes are
// replaced by the seed, so the answer depends on both. An unknown car code gives 0; a model
// outside the checked ones, or one without usable data, gives the seed itself.
uint32_t PlayerSlot::CarCheckWord(uint32_t seed) const {
  char code[CAR_CHOICE_CODE_SIZE + 1] = {};
  std::memcpy(code, carChoice.carCode, CAR_CHOICE_CODE_SIZE);
  const int model = FindCarCode(code);
  if (model < 0) return 0;
  if (model >= CHECKED_MODELS) return seed;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  GetCarData(model, &data, &size);
  if (!data || size < 4) return seed;
  std::vector<uint8_t> block(data, data + size);
  // Lowest byte first: seed 0x11223344 is stored as 44 33 22 11.
  for (int i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(seed >> (8 * i));
  return ComputeSeededCrc(block.data(), static_cast<int>(size));
}

int PlayerSlot::SendCar(int aiIndex) {
  if (FindCarCode(PlayerChoice.selectedCar) < 0) return -1;
  if (info.kind == PK_AI_LOCAL) {
    char aiName[PLAYER_NAME_FIELD + 1] = {};
    std::memcpy(aiName, info.name, PLAYER_NAME_FIELD);
    carChoice.LoadForAiName(aiIndex, aiName);
  } else {
    carChoice.LoadLocal();
  }
  // Only a guest computes the check word; a host or a single player sends 0.
  const uint32_t checkWord = InMultiplayer && !ServerSide ? CarCheckWord(HandshakeSeed) : 0;
  uint8_t packet[CAR_PACKET_SIZE];
  PackCar(packet, checkWord);
  carSent = 1;
  AddRacePacket(packet, CAR_PACKET_SIZE);
  SendRaceFrame();  // the car goes out at once
  return 1;
}

void Race::SendLocalPlayerInfo() {
  const PlayerSlot* slot = FindLocalPlayer();
  if (!slot) return;
  PlayerInfo fresh;
  fresh.FillLocal();
  // The fresh record keeps the slot's id, so that it still refers to the same player.
  fresh.id = slot->info.id;
  uint8_t packet[BUNDLE_UPDATE_PLAYER_SIZE] = {PKT_UPDATE_PLAYER};
  fresh.Write(packet + 4);
  AddRacePacket(packet, BUNDLE_UPDATE_PLAYER_SIZE);
}
