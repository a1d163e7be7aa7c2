// LightScheme: one weather and time-of-day set-up of a track (sky map,
// light colours and levels, sun, fog), 96 bytes in the world file.
#pragma once
#include <cstdint>

#include "gfx/colour.h"

struct WorldReader;

constexpr int LIGHT_SCHEME_BYTES = 96;  // size of one record in the file

struct LightScheme {
  char name[16];        // scheme name, zero-padded
  char skyName[16];     // texture name of the sky map; empty: no sky
  char sunEnvName[16];  // name of the sun environment
  Colour skyColour;     // horizon colour
  Colour colour2;       // second light colour
  Colour ambientColour; // ambient light colour
  float ambientLevel;   // scale of ambientColour
  float skyLevel;       // scale of skyColour
  float viewValue;      // handed to the view record unchanged
  float sunHeading;     // radians
  float sunElevation;   // radians
  float fogStart;       // metres
  float fogEnd;         // metres
  int32_t fogFlags;     // bit 0: fog on
  Colour fogColour;

  // Reads the 96 bytes in order, then, for files of a version below 248
  // and while a world is current, sets fog on (flags 5) from 2 m to
  // 4000 m in the horizon colour and applies the correction row of the
  // current world's track code (ApplyFogCorrection).
  static void Read(LightScheme* scheme, WorldReader* file, int version);
};

// The fog corrections of the built-in tracks: for a track code in the
// table, the row of the scheme's name (or, when no row names it, the
// track's default row) replaces fogEnd and fogColour. Other track codes
// change nothing.
void ApplyFogCorrection(LightScheme* scheme, const char* trackCode);
