/*
 * Packs driving settings into the 16-bit player flags and moves a PlayerInfo to and from its
 * 60-byte form. Write and Read mirror each other offset by offset, so a change to one needs the
 * same change in the other. No buffer size is checked; callers must pass full-sized arrays.
 */
#include "race/player_info.h"

#include <cstring>

uint16_t MakeLocalPlayerFlags(const DrivingOptions& o) {
  uint16_t flags = 0;
  if (o.swapSide) flags |= PIF_SWAP_SIDE;
  if (o.gearCut) flags |= PIF_GEAR_CUT;
  if (o.gearBlip) flags |= PIF_GEAR_BLIP;
  // Only type 1 reads shiftMode. A type above 1 takes mouseAutoShift here but the wheel's help
  // settings below.
  bool autoShift = o.controlType == 1 ? o.shiftMode == 0 : o.mouseAutoShift != 0;
  if (autoShift) flags |= PIF_AUTO_SHIFT;
  if (o.flexibleSteer) flags |= PIF_FLEX_STEER;
  bool mouse = o.controlType == 0;
  if (mouse ? o.helpMouseBrake : o.helpWheelBrake) flags |= PIF_BRAKE_HELP;
  if (mouse ? o.helpMouseTraction : o.helpWheelTraction) flags |= PIF_TRACTION_HELP;
  if (o.autoClutch) flags |= PIF_AUTO_CLUTCH;
  if (mouse) {
    if (o.steerKeyboard == 0) flags |= PIF_KB_STEER0;
    if (o.steerKeyboard == 1) flags |= PIF_KB_STEER1;
    if (o.steerKeyboard == 2) flags |= PIF_KB_STEER2;
  }
  return flags;
}

// With the side swapped, 0x021E becomes 0x021F.
uint16_t MakeAiPlayerFlags(int swapSide) {
  return static_cast<uint16_t>(PIF_AI_FLAGS | (swapSide ? PIF_SWAP_SIDE : 0));
}

void PlayerInfo::Write(uint8_t out[PLAYER_INFO_SIZE]) const {
  std::memcpy(out, name, PLAYER_NAME_SIZE);
  out[32] = connection;
  out[33] = kind;
  // Split by hand so that the order does not depend on the machine: 0x021E is stored as 1E, 02.
  out[34] = static_cast<uint8_t>(flags & 0xFF);
  out[35] = static_cast<uint8_t>(flags >> 8);
  out[36] = model;
  out[37] = id;
  out[38] = startIndex;
  out[39] = spare;
  out[40] = helmetColour.r;
  out[41] = helmetColour.g;
  out[42] = helmetColour.b;
  out[43] = helmetColour.flags;
  std::memcpy(out + 44, helmetSkin, HELMET_SKIN_SIZE);
}

void PlayerInfo::Read(const uint8_t in[PLAYER_INFO_SIZE]) {
  std::memcpy(name, in, PLAYER_NAME_SIZE);
  connection = in[32];
  kind = in[33];
  flags = static_cast<uint16_t>(in[34] | (in[35] << 8));
  model = in[36];
  id = in[37];
  startIndex = in[38];
  spare = in[39];
  helmetColour.r = in[40];
  helmetColour.g = in[41];
  helmetColour.b = in[42];
  helmetColour.flags = in[43];
  std::memcpy(helmetSkin, in + 44, HELMET_SKIN_SIZE);
  helmetSkin[HELMET_SKIN_SIZE] = 0;
}

// The plate is written to bytes 24 to 31 and the name itself keeps its case: "Bob7" gives the
// plate "BOB7".
void MakePlateFromName(char record[PLAYER_NAME_SIZE]) {
  for (int i = 0; i < PLAYER_PLATE_FIELD; ++i) {
    char c = record[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    record[PLAYER_NAME_FIELD + i] = c;
  }
}
