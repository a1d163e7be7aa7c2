// Reading light schemes: the fog every version-247 scheme is given and the
// corrections of the built-in tracks.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "world/light_scheme.h"
#include "world/world.h"
#include "world/world_file_reader.h"

namespace {

// Builds a 96-byte record whose zero fill ends both copied names; a name of 16 characters or more
// would run into the sky name at offset 16.
std::string SchemeBytes(const char* name) {
  std::string b(96, '\0');
  std::memcpy(&b[0], name, std::strlen(name));
  std::memcpy(&b[16], "sky1", 4);
  b[48] = 10, b[49] = 20, b[50] = 30;  // the horizon colour
  float fog[2] = {50.0f, 900.0f};
  std::memcpy(&b[80], fog, 8);
  b[88] = 0;                               // fog off in the file
  b[92] = 1, b[93] = 2, b[94] = 3;         // its own fog colour
  return b;
}

// The explicit length 8 keeps the header's embedded zero byte, which would otherwise cut the
// string short. The header stays the same for each version; the version argument goes straight to
// LightScheme::Read.
LightScheme Read(const std::string& record, int version) {
  std::string block = std::string("SCHEME\0\xf7", 8) + record;
  BinaryFile m;
  int extra, v;
  OpenBinaryMemory(&m, block.data(), block.size(), &extra, &v);
  WorldReader r(&m);
  LightScheme s;
  LightScheme::Read(&s, &r, version);
  EXPECT_FALSE(r.Failed());
  return s;
}

}  // namespace

TEST(LightScheme, Version247SchemesGetFogInTheirHorizonColour) {
  struct Case {
    const char* code;
    const char* scheme;
    float fogEnd;
    int fogRed;
  } cases[] = {
      {"ZZ", "Evening", 4000.0f, 10},   // a track without corrections
      {"HV", "Evening", 3500.0f, 196},  // the sample track's default row
      {"hv", "Day", 3500.0f, 196},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.scheme);
    World w;
    // The corrections need a current world with its track code set before the read. The pointer is
    // cleared again before w leaves scope.
    CurrentWorld = &w;
    std::strcpy(w.trackCode, c.code);
    LightScheme s = Read(SchemeBytes(c.scheme), 247);
    CurrentWorld = nullptr;
    EXPECT_STREQ(s.name, c.scheme);
    EXPECT_STREQ(s.skyName, "sky1");
    EXPECT_EQ(s.fogFlags, 5);
    EXPECT_FLOAT_EQ(s.fogStart, 2.0f);
    EXPECT_FLOAT_EQ(s.fogEnd, c.fogEnd);
    // The red value 10 comes from the horizon colour at byte 48, 196 from the track's correction;
    // the record's own fog red is 1.
    EXPECT_EQ(s.fogColour.r, c.fogRed);
  }
}

TEST(LightScheme, FileValuesStandWithoutAWorldOrInLaterVersions) {
  // No world is current here, so even version 247 keeps the stored fog.
  LightScheme s = Read(SchemeBytes("Day"), 247);
  EXPECT_EQ(s.fogFlags, 0);
  EXPECT_FLOAT_EQ(s.fogEnd, 900.0f);
  EXPECT_EQ(s.fogColour.r, 1);
  World w;
  CurrentWorld = &w;
  // Here a world is current, so version 248 is what keeps the stored values.
  LightScheme later = Read(SchemeBytes("Day"), 248);
  CurrentWorld = nullptr;
  EXPECT_FLOAT_EQ(later.fogStart, 50.0f);
  EXPECT_EQ(later.fogColour.b, 3);
}
