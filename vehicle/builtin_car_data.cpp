/*
 * Points every listed table entry at one shared four-byte zero block.
 */
#include "vehicle/car_models.h"
namespace { const uint8_t kEmpty[4] = {0, 0, 0, 0}; }
const uint8_t* const BuiltinCarBlocks[CAR_MODEL_COUNT] = {kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty};
