// The eight built-in car models: their codes, one-letter codes, definition
// names and the built-in definition data.
#pragma once
#include <cstdint>

constexpr int CAR_MODEL_COUNT = 8;

// Model codes, index 0 to 7 (the bit of a model in an allowed-cars mask).
extern const char* const CarModelNames[CAR_MODEL_COUNT];

// One-letter code of each model, in model order ("cars" on the command line,
// the car toggles, the host status file).
extern const char CarModelLetters[CAR_MODEL_COUNT + 1];

// Definition names, "data\veh\<model code>.veh" in model order: lookup keys
// of Car::Load only (no file is opened).
extern const char* const CarDefinitionNames[CAR_MODEL_COUNT];

// Index 0 to 7 of the first model code equal to the name without regard to
// case; -1 when there is none (and for an empty name).
int FindCarCode(const char* name);

// Index of the definition name equal to the name without regard to case
// (the last of several equal entries); -1 when there is none.
int FindCarDefinition(const char* name);

// For model 0..7 the start of its built-in data block (behind its 32-bit
// byte count) and the count; any other model gives null and 0.
void GetCarData(int model, const uint8_t** data, uint32_t* size);

// The built-in blocks, each an unsigned 32-bit little-endian byte count
// followed by that many bytes (generated source).
extern const uint8_t* const BuiltinCarBlocks[CAR_MODEL_COUNT];
