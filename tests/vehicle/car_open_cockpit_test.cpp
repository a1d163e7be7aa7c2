// The built-in bodies seen from above the driver's seat: a car that shows
// its interior from outside has nothing over the seat on its drawn levels,
// so the seated driver shows; a closed car keeps its roof. Every body's
// farthest level, which gives the collision hull, stays the closed shell.
#include <vector>

#include "car_test_support.h"
#include "gfx/flat_mesh.h"
#include "gfx/mesh_building.h"

namespace {

// How many triangles of the body's level the vertical line through (x, y)
// crosses above height z (m).
int CrossingsAbove(Object3D* body, int level, float x, float y, float z) {
  FlatMesh flat;
  BuildFlatMesh(body, &flat, nullptr, level, 0, 0, nullptr, nullptr);
  int crossings = 0;
  for (int32_t t = 0; t < flat.triangleCount; ++t) {
    float px[3], py[3], pz[3];
    for (int k = 0; k < 3; ++k) {
      const FixedVec& p = flat.triangles[t].vertex[k]->position;
      px[k] = p.x / 65536.0f, py[k] = p.y / 65536.0f, pz[k] = p.z / 65536.0f;
    }
    // Barycentric weights of (x, y) in the triangle's plan view.
    const float d = (py[1] - py[2]) * (px[0] - px[2]) + (px[2] - px[1]) * (py[0] - py[2]);
    if (d == 0.0f) continue;  // seen edge-on from above
    const float a = ((py[1] - py[2]) * (x - px[2]) + (px[2] - px[1]) * (y - py[2])) / d;
    const float b = ((py[2] - py[0]) * (x - px[2]) + (px[0] - px[2]) * (y - py[2])) / d;
    const float c = 1.0f - a - b;
    if (a < 0.0f || b < 0.0f || c < 0.0f) continue;
    crossings += a * pz[0] + b * pz[1] + c * pz[2] > z;
  }
  return crossings;
}

using OpenCockpit = CarTest;

TEST_F(OpenCockpit, OnlyTheClosedCarsCoverTheSeatWhileEveryHullStaysClosed) {
  int open = 0;
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    SCOPED_TRACE(CarModelNames[model]);
    Car car;
    ASSERT_EQ(LoadModel(&car, model), 1);
    ASSERT_NE(car.body, nullptr);
    ASSERT_EQ(car.body->lodCount, 3);
    const bool shows = (car.definitionFlags & CARDEF_INTERIOR_CHILDREN) != 0;
    open += shows;
    // A little above the seat, where the driver's shoulders are.
    const FloatVec seat = car.driverPosition;
    const float above = seat.z + 0.3f;
    for (int level : {0, 1}) {
      const int n = CrossingsAbove(car.body, level, seat.x, seat.y, above);
      if (shows)
        EXPECT_EQ(n, 0) << "level " << level << ": open over the seat";
      else
        EXPECT_GT(n, 0) << "level " << level << ": the roof over the seat";
    }
    EXPECT_GT(CrossingsAbove(car.body, 2, seat.x, seat.y, above), 0) << "the hull's level is closed";
    // The hull: the shell's 12 points and 20 faces.
    EXPECT_EQ(car.pointCount, 12);
    EXPECT_EQ(car.faceCount, 20);
  }
  EXPECT_EQ(open, 6);
}

}  // namespace
