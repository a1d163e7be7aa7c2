/*
 * Steps one shared 16-bit seed: from 0 it yields 1, 6, 31.
 */
#include "base/sim_random.h"

uint16_t SimRandomSeed = 0;

uint16_t NextSimRandom() {
  SimRandomSeed = static_cast<uint16_t>(SimRandomSeed * 5u + 1u);
  return SimRandomSeed;
}
