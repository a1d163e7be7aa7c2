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
  // The 32-byte code field and one byte that stays 0 behind it, so that a
  // code received filling the field is still ended.
  char carCode[CAR_CHOICE_CODE_SIZE + 1];
  ColourConfig colours;
  CarSetup setup;

  // The local player's choice: car code ChosenCar, the colours and setup
  // of the chosen files (LoadSelectedColours, LoadSelectedSetup: zeros on
  // failure); a built-in setup or colour set (index not -1) is copied from
  // the car's built-in definition, read into a temporary car; an index
  // beyond the car's entries becomes 0, in the selection as well.
  void LoadLocal();
  // The choice of computer driver aiIndex named aiName: with "AI Use Ply
  // Setup" off, built-in setup 0 (1 on a rallycross world); colours from
  // "data\settings\<car>_<aiName>.col" when it exists and the name is
  // shorter than 16 characters, otherwise built-in colour set aiIndex
  // unless "AI Use Ply Colours" is on; then loaded as LoadLocal loads,
  // from a copy of the local selection, which stays as it is.
  void LoadForAiName(int aiIndex, const char* aiName);

  // The 228 bytes: the car code field, the colour name and eight colours
  // (r, g, b, flags), the 148-byte little-endian setup.
  void Write(uint8_t out[CAR_CHOICE_SIZE]) const;
  // From 228 bytes received from elsewhere: the setup is sanitised and
  // every "." of the colour name ends it.
  void Read(const uint8_t in[CAR_CHOICE_SIZE]);
};
