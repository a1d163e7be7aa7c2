// The sky of a light scheme: nothing without a sky name or graphics, and a
// missing environment picture is reported by name.
#include <gtest/gtest.h>

#include <cstring>

#include "base/program_mode.h"
#include "support/temp_folder.h"
#include "world_fixtures.h"

using namespace world_fixtures;

TEST(WorldSky, NoSkyNameOrNoGraphicsLeavesTheSkyEmptyAndTheHorizonColour) {
  for (int mode : {MODE_NORMAL, MODE_NOGFX, MODE_INVISIBLE}) {
    SCOPED_TRACE(mode);
    const int32_t old = ProgramMode;
    ProgramMode = mode;
    World w;
    BuildSmallWorld(&w);
    if (mode == MODE_NORMAL) std::memset(w.schemes[0].skyName, 0, sizeof w.schemes[0].skyName);
    else std::snprintf(w.schemes[0].skyName, 16, "hv_sky");
    const Colour before = w.schemes[0].skyColour;
    int dummy = 0;
    w.skyMaterial = reinterpret_cast<Material*>(&dummy);
    w.skyEnvTexture = &dummy;
    ClearMessages();
    w.LoadSky();
    ProgramMode = old;
    EXPECT_EQ(w.skyMaterial, nullptr);
    EXPECT_EQ(w.skyMaterialAlt, nullptr);
    EXPECT_EQ(w.skyEnvTexture, nullptr);
    EXPECT_EQ(w.schemes[0].skyColour.r, before.r);
    EXPECT_EQ(w.schemes[0].skyColour.b, before.b);
    EXPECT_EQ(Messages.count, 0);
  }
}

TEST(WorldSky, AMissingEnvironmentPictureIsReportedByName) {
  TempFolder t;
  World w;
  BuildSmallWorld(&w);
  std::snprintf(w.schemes[0].skyName, 16, "nosky");
  ClearMessages();
  w.LoadSky();
  EXPECT_EQ(w.skyEnvTexture, nullptr);
  EXPECT_EQ(LastMessageLine(), "Can't open : nosky_E") << LastMessageLine();
}
