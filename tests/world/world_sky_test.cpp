// The sky of a light scheme: nothing without a sky name or graphics, a
// missing environment picture is reported by name, and the objects'
// surfaces named for the sky take the current world's.
#include <gtest/gtest.h>

#include <cstring>

#include "base/program_mode.h"
#include "gfx/engine/material.h"
#include "gfx/special_textures.h"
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

// A surface named "s_sky" takes the current world's sky: the track-lit
// material in mode 0, the other one in the lit modes. A car loads apart
// from the world, and without a world there is no sky.
TEST(WorldSky, ObjectsTakeTheCurrentWorldsSkyButNotWhileTheyLoadApartFromIt) {
  CreateSpecialTextures();
  Material sky, skyTrackLit;
  World w;
  w.skyMaterial = &sky;
  w.skyMaterialAlt = &skyTrackLit;
  CurrentWorld = &w;
  const struct { int mode; Material* taken; } cases[] = {{0, &skyTrackLit}, {1, &sky}, {2, &sky}};
  for (const auto& c : cases) {
    uint8_t isSky = 0;
    EXPECT_EQ(GetObjectMaterial("s_sky", c.mode, 0, 0, &isSky), c.taken) << "mode " << c.mode;
    EXPECT_EQ(isSky, 1);
    {
      const ObjectsApartFromSky carLoading;
      isSky = 0;
      EXPECT_EQ(GetObjectMaterial("S_Sky", c.mode, 0, 0, &isSky), DefaultMaterial) << "mode " << c.mode;
      EXPECT_EQ(isSky, 1);
      EXPECT_EQ(CurrentWorld, &w) << "the world stays current while a car loads";
    }
    EXPECT_EQ(GetObjectMaterial("s_sky", c.mode, 0, 0, nullptr), c.taken) << "after the car, mode " << c.mode;
  }
  CurrentWorld = nullptr;
  for (const auto& c : cases) EXPECT_EQ(GetObjectMaterial("s_sky", c.mode, 0, 0, nullptr), DefaultMaterial);
}
