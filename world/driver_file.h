// The ".drv" file of an AI driver: "data\drv\<name>.drv", one per driver
// name, holding the driver's five parameters (AiDriver::SaveParams,
// LoadParams, WriteParams, ReadParams).
//
// Layout (little-endian), written at version 246: "KVDRVR", 0, version;
// five f32: targetSlip, learnRateUp, the third value, learnRateDown, the
// fifth value. Files of versions 207 to 211 have one s32 before them.
// The learning rates are read back as 0.05 and 0.15 whatever the file
// holds.
#pragma once

constexpr int DRIVER_FILE_VERSION = 246;
constexpr int DRIVER_FILE_NAME_SIZE = 64;
constexpr int DRIVER_NAME_LIMIT = 23;  // characters of the name in the file name

// "data\drv\<name>.drv" with the name's colour codes and the characters a
// file name may not hold removed, cut to 23 characters; false (out empty)
// when nothing of the name is left.
bool DriverFileName(char* out, int size, const char* name);
