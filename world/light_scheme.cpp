/*
 * Fills a light scheme from its world file record and, for versions below 248 while a world is
 * current, replaces the fog that was read. The fog defaults are written first and a table row
 * chosen by track code and scheme name then overwrites part of them, so that order matters.
 */
#include "world/light_scheme.h"

#include <strings.h>

#include <cstring>

#include "world/world.h"
#include "world/world_file_reader.h"

namespace {

struct FogCorrection {
  const char* trackCode;
  const char* schemeName;  // null: the track's default row
  float fogEnd;            // metres
  Colour fogColour;
};

// The sample track's default row: a long fog in a pale blue haze.
const FogCorrection CORRECTIONS[] = {
    {"HV", nullptr, 3500.0f, {196, 208, 226, 0}},
};

}  // namespace

void ApplyFogCorrection(LightScheme* scheme, const char* trackCode) {
  const FogCorrection* fallback = nullptr;
  const FogCorrection* match = nullptr;
  for (const FogCorrection& c : CORRECTIONS) {
    if (strcasecmp(c.trackCode, trackCode) != 0) continue;
    if (!c.schemeName) {
      fallback = &c;
    } else if (strncmp(c.schemeName, scheme->name, sizeof scheme->name) == 0) {
      match = &c;
    }
  }
  // A row naming the scheme beats the default row wherever it stands in the table, because the
  // choice waits until every row has been seen.
  if (!match) match = fallback;
  if (!match) return;
  scheme->fogEnd = match->fogEnd;
  scheme->fogColour = match->fogColour;
}

void LightScheme::Read(LightScheme* s, WorldReader* f, int version) {
  f->Bytes(s->name, 16);
  f->Bytes(s->skyName, 16);
  f->Bytes(s->sunEnvName, 16);
  s->skyColour = f->ReadColour();
  s->colour2 = f->ReadColour();
  s->ambientColour = f->ReadColour();
  s->ambientLevel = f->F32();
  s->skyLevel = f->F32();
  s->viewValue = f->F32();
  s->sunHeading = f->F32();
  s->sunElevation = f->F32();
  s->fogStart = f->F32();
  s->fogEnd = f->F32();
  s->fogFlags = f->S32();
  s->fogColour = f->ReadColour();
  // Names are kept terminated whatever the file holds.
  s->name[15] = s->skyName[15] = s->sunEnvName[15] = 0;
  // For track code HV, fogEnd goes from 4000 to 3500 and the horizon colour gives way to 196, 208,
  // 226, while start 2 and flags 5 stay.
  if (version < 248 && CurrentWorld) {
    s->fogStart = 2.0f;
    s->fogEnd = 4000.0f;
    s->fogFlags = 5;
    s->fogColour = s->skyColour;
    ApplyFogCorrection(s, CurrentWorld->trackCode);
  }
}
