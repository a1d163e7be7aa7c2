// CarLight: one lamp record of a car. This is the least form the car
// definition reader needs: the lit colour that the definition gives the
// first eight lamps.
#pragma once
#include "gfx/colour.h"

struct BinaryFile;

struct CarLight {
  Colour litColour;   // colour of the lamp when lit; flags bit 0 = self-lit

  // Reads a Colour into the lit colour.
  void ReadLitColour(BinaryFile* file);
};
