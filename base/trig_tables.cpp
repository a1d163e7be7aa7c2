// The sine, cosine and tangent tables of the 16-bit angle.
#include "base/fixed_math.h"
#include "base/sim_math.h"

Fixed SinTable[ANGLE_STEPS];
Fixed CosTable[ANGLE_STEPS];
Fixed TanTable[ANGLE_STEPS];

namespace {

// The single-precision constant just below 2 pi (bits 0x40C90FDA), not the
// float nearest to 2 pi: the tables are built from it so that every machine
// computes the same entries.
constexpr float TURN_RADIANS = 6.283185f;

// A table value: the function value times 65536, rounded to single
// precision, then to the nearest integer. Values that do not fit in 32 bits
// give -2147483648 (SimRound).
Fixed TableEntry(double value) { return SimRound(static_cast<float>(value * 65536.0)); }

}  // namespace

void BuildTrigTables() {
  for (int i = 0; i < ANGLE_STEPS; ++i) {
    // i x 6.283185 x (1 / 65536) is exact in double: a 24-bit constant
    // times a 16-bit index, scaled by a power of two.
    double angle = static_cast<double>(i) * static_cast<double>(TURN_RADIANS) * (1.0 / 65536.0);
    double rounded = static_cast<float>(angle);
    SinTable[i] = TableEntry(SimSin(angle));
    CosTable[i] = TableEntry(SimCos(rounded));
    TanTable[i] = TableEntry(SimTan(rounded));
  }
}
