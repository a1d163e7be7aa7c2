// The sample track's trackside cameras: every area and path node names a
// camera object, and every start place lies in a camera's area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "world/ground_queries.h"
#include "support/temp_folder.h"
#include "world_fixtures.h"

using namespace world_fixtures;

TEST(CameraObjectSampleTrack, CamerasArePlacedOverTheWholeGrid) {
  TempFolder t;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
  World w;
  ASSERT_EQ(LoadToEnd(&w), 1);
  auto isCamera = [&w](int i) { return i >= 0 && i < w.objectCount && w.objects[i]->IsCamera(); };
  ASSERT_GT(w.areaTriangleCount, 0);
  for (int i = 0; i < w.areaTriangleCount; ++i) EXPECT_TRUE(isCamera(w.areaTriangles[i].camera)) << i;
  const TrackPath& p = w.configs[0].path;
  for (int n = 0; n < p.nodeCount; ++n)
    if (p.nodes[n].camera >= 0) {
      EXPECT_TRUE(isCamera(p.nodes[n].camera)) << n;
    }
  for (int k = 0; k < w.GetStartPositionCount(); ++k) {
    FixedVec place;
    float heading;
    w.GetStartPosition(&place, &heading, k, 0, 0, nullptr);
    place.z = GetGroundHeight(place.x, place.y, 0, 0) + M;  // a car's height above the road
    const int c = w.FindCameraForPoint(&place);
    ASSERT_TRUE(isCamera(c)) << k;
    auto* camera = static_cast<CameraObject*>(w.objects[c]);
    // Beside the track and above it; a camera never answers a contact query.
    EXPECT_GT(camera->height, 0.0f);
    EXPECT_FALSE(camera->IsNear(place.x, place.y, 10 * M));
  }
}
