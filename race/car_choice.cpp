/*
 * Converts a car choice to and from one fixed-layout record; reading wraps the bytes in an
 * in-memory file so that the colour and setup readers can parse them.
 */
#include "race/car_choice.h"

#include <cstring>

#include "base/binary_file.h"

namespace {
constexpr int COLOURS_AT = 32;
constexpr int SETUP_AT = 80;
}  // namespace

void CarChoice::Write(uint8_t out[CAR_CHOICE_SIZE]) const {
  std::memcpy(out, carCode, CAR_CHOICE_CODE_SIZE);
  uint8_t* c = out + COLOURS_AT;
  std::memcpy(c, colours.name, COLOUR_CONFIG_NAME_SIZE);
  for (int i = 0; i < 8; ++i) {
    // Entries 0 to 3 come from first, 4 to 7 from second: i = 5 puts second[1] at out + 68.
    const Colour& k = i < 4 ? colours.first[i] : colours.second[i - 4];
    uint8_t* p = c + COLOUR_CONFIG_NAME_SIZE + 4 * i;
    p[0] = k.r, p[1] = k.g, p[2] = k.b, p[3] = k.flags;
  }
  // CarSetup is a packed little-endian record of plain numbers (no pointers).
  static_assert(sizeof(CarSetup) == CAR_CHOICE_SIZE - SETUP_AT);
  std::memcpy(out + SETUP_AT, &setup, sizeof(CarSetup));
}

void CarChoice::Read(const uint8_t in[CAR_CHOICE_SIZE]) {
  std::memcpy(carCode, in, CAR_CHOICE_CODE_SIZE);
  carCode[CAR_CHOICE_CODE_SIZE] = 0;
  BinaryFile memory;
  memory.mode = BF_MEMORY;
  memory.cursor = in + COLOURS_AT;
  memory.end = in + SETUP_AT;
  // The record holds no version number, so the current file versions are passed and both ends must
  // share these layouts.
  colours.Read(&memory, COLOUR_FILE_VERSION);
  memory.cursor = in + SETUP_AT;
  memory.end = in + CAR_CHOICE_SIZE;
  setup.Read(&memory, SETUP_FILE_VERSION);
}
