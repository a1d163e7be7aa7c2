// A session started on the sample track with a device has the track's
// light-map atlas for its cars, not the flat one.
#include <gtest/gtest.h>

#include <string>

#include "gfx/light_map_atlas.h"
#include "race/game_session.h"
#include "support/gl_test_device.h"
#include "support/session_rig.h"
#include "world/light_map_texture.h"
#include "world/world.h"

namespace {

TEST(SessionLightMap, AStartedSessionHasTheTracksLightMapAtlas) {
  GlTestDevice device;
  std::string why;
  if (!device.Open(64, 48, "session light map", &why)) GTEST_SKIP() << why;
  {
    SessionRig rig;
    rig.MakeRace(1);
    ASSERT_TRUE(rig.LoadWorld());
    ASSERT_TRUE(HasSelectedLightMap()) << "the sample track's path has a light map";
    FreeLightMapTexture();
    ASSERT_EQ(LightMapTexture, nullptr);
    ASSERT_NE(rig.Start(), nullptr);
    ASSERT_NE(LightMapTexture, nullptr);
    const TrackPath* path = CurrentWorld->pathWithNodes;
    const int width = path->lightMaps[CurrentWorld->scheme].width;
    // The track's map is as wide as its path's light map; the flat one is 8.
    EXPECT_EQ(LightMapTexture->columnWidth, width);
    EXPECT_EQ(LightMapTexture->stripLength, path->lightMaps[CurrentWorld->scheme].height);
    EXPECT_GT(LightMapTexture->textureCount, 0);
  }
  FreeLightMapTexture();
}

}  // namespace
