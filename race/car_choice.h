// CarChoice: which car a player drives, its colours and its setup (228 bytes
// in packets and files: car code[32], the 48-byte ColourConfig, the 148-byte
// CarSetup).
#pragma once
#include <cstdint>

#include "gfx/colour_config.h"
#include "vehicle/car_setup.h"

constexpr int CAR_CHOICE_CODE_SIZE = 32;
constexpr int CAR_CHOICE_SIZE = 228;

struct CarChoice {
  char carCode[CAR_CHOICE_CODE_SIZE];  // zero-terminated inside the field
  ColourConfig colours;
  CarSetup setup;

  // The 228 bytes: the car code field, the colour name and eight colours
  // (r, g, b, flags), the 148-byte little-endian setup.
  void Write(uint8_t out[CAR_CHOICE_SIZE]) const;
  // From 228 bytes received from elsewhere: the setup is sanitised and
  // every "." of the colour name ends it.
  void Read(const uint8_t in[CAR_CHOICE_SIZE]);
};
