#include "vehicle/car_models.h"

#include <strings.h>

const char* const CarModelNames[CAR_MODEL_COUNT] = {"ARC", "BOLT", "CREST", "DUNE",
                                                    "EDGE", "FLUX", "GALE", "HALO"};
const char CarModelLetters[CAR_MODEL_COUNT + 1] = "ABCDEFGH";

int FindCarCode(const char* name) {
  if (!name || !*name) return -1;
  for (int i = 0; i < CAR_MODEL_COUNT; ++i)
    if (strcasecmp(name, CarModelNames[i]) == 0) return i;
  return -1;
}
