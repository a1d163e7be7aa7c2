// What the world needs of neighbours that are being built at the same
// time: the program mode of the command line, two graphics settings, the
// shared random seed and the graphics reset. Minimal stand-ins until the
// real ones land.
#pragma once
#include <cstdint>

// The program mode (0 normal, 1 dedicated host with graphics, 2 text
// window, 3 no window); the world does graphics work only below MODE_NOGFX.
extern int ProgramMode;
constexpr int MODE_NORMAL = 0;
constexpr int MODE_NOGFX = 2;

// "Custom Textures": nonzero recomputes the track textures' average colours
// from their pictures at every load.
extern int CustomTextures;
// "Simple Track" (0, 1 or 2): 2 skips the combined track meshes.
extern int SimpleTrack;

// The shared 16-bit random generator, advanced as seed x 5 + 1.
extern uint16_t RandomSeed;

// Frees every graphics resource and marks textures and meshes for reloading.
void FreeGraphicsResources(int recreate);
