// The writer of the built-in car definitions: each of the eight models is
// described here as values and written in the car definition format, and
// the blocks are emitted as the C++ source vehicle/builtin_car_data.cpp.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The definition body of one model, header included (version 247), as the
// bytes the program's reader takes. Empty when the model is out of range
// or the temporary file cannot be written.
std::vector<uint8_t> WriteCarDefinition(int model, const char* scratchPath);

// The whole generated source for the eight blocks.
std::string BuiltinCarDataSource(const char* scratchPath);
