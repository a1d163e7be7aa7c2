// Shared by the fuzz targets: the floors plugged together as the program
// runs them, a working folder of their own with the data folders, and one
// input written where its reader looks for it.
#pragma once
#include <cstddef>
#include <cstdint>

// Once per process: plugs the floors, makes a fresh temporary folder with
// the data folders in it and changes into it.
void EnterFuzzFolder();

// Copies a file of the sample data folder named by DROVENTA_FUZZ_DATA
// (written by the sample-data generator) to the same path here; a reader
// that needs a sound companion file to get going takes it from there.
// Aborts without the folder or the file.
void CopySampleFile(const char* path);

// Loads the sample track "HV1" (copied from the sample data folder) once
// and keeps it as the current world; aborts when it does not load.
class World;
World* SampleWorld();

// Empties the material and texture libraries: what one input's car or
// world took from them goes with it, so every input starts alike.
void EmptyGraphicsLibraries();

// Writes the bytes as the file at the program path ("data\misc\drv.nam").
void WriteFuzzFile(const char* path, const uint8_t* data, size_t size);

// Opens the sample track "HV1" (world and light file as they lie in the
// fuzz folder), loads it through the staged loader to its end or its
// failure, and frees it with what its load put in the graphics libraries.
void LoadFuzzWorld();
