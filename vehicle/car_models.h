// The eight built-in car models: their codes and one-letter codes.
//
// A stand-in holding only what the settings and the command line need; the
// car definitions that own this table replace it.
#pragma once

constexpr int CAR_MODEL_COUNT = 8;

// Model codes, index 0 to 7 (the bit of a model in an allowed-cars mask).
extern const char* const CarModelNames[CAR_MODEL_COUNT];

// One-letter code of each model, in model order ("cars" on the command line,
// the car toggles, the host status file).
extern const char CarModelLetters[CAR_MODEL_COUNT + 1];

// Index 0 to 7 of the first model code equal to the name without regard to
// case; -1 when there is none (and for an empty name).
int FindCarCode(const char* name);
