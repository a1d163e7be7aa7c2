/*
 * Turns a car's code or definition name into a model index, which fits each of the tables because
 * they share one order, and a model index into its block of definition data.
 */
#include "vehicle/car_models.h"

#include <strings.h>

const char* const CarModelNames[CAR_MODEL_COUNT] = {"ARC", "BOLT", "CREST", "DUNE",
                                                    "EDGE", "FLUX", "GALE", "HALO"};
const char CarModelLetters[CAR_MODEL_COUNT + 1] = "ABCDEFGH";
const char* const CarDefinitionNames[CAR_MODEL_COUNT] = {
    "data\\veh\\ARC.veh",  "data\\veh\\BOLT.veh", "data\\veh\\CREST.veh", "data\\veh\\DUNE.veh",
    "data\\veh\\EDGE.veh", "data\\veh\\FLUX.veh", "data\\veh\\GALE.veh",  "data\\veh\\HALO.veh"};

int FindCarCode(const char* name) {
  if (!name || !*name) return -1;
  for (int i = 0; i < CAR_MODEL_COUNT; ++i)
    if (strcasecmp(name, CarModelNames[i]) == 0) return i;
  return -1;
}

int FindCarDefinition(const char* name) {
  int found = -1;
  if (!name) return -1;
  for (int i = 0; i < CAR_MODEL_COUNT; ++i)
    if (strcasecmp(name, CarDefinitionNames[i]) == 0) found = i;
  return found;
}

void GetCarData(int model, const uint8_t** data, uint32_t* size) {
  if (model < 0 || model >= CAR_MODEL_COUNT) {
    *data = nullptr;
    *size = 0;
    return;
  }
  // The count is put together byte by byte, so the host's byte order does not matter: hex 10 02 00
  // 00 gives 0x210, 528 bytes. The casts keep a high top byte out of an int's sign bit.
  const uint8_t* block = BuiltinCarBlocks[model];
  *size = static_cast<uint32_t>(block[0]) | static_cast<uint32_t>(block[1]) << 8 |
          static_cast<uint32_t>(block[2]) << 16 | static_cast<uint32_t>(block[3]) << 24;
  *data = block + 4;
}
