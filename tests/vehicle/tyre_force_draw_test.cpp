// The debug drawing of a wheel's force: the triangles' corners, windings
// and colours.
#include <gtest/gtest.h>

#include "gfx/colour.h"
#include "gfx/palette.h"
#include "vehicle/tyre_force_draw.h"
#include "vehicle/wheel.h"

namespace {

bool Same(const FixedVec& a, const FixedVec& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST(TyreForceDraw, TrianglesFollowTheForceComponents) {
  SetupPalette();
  FixedTransform view{};
  view.matrix = FixedMatrix{{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}};
  view.position = FixedVec{65536, 2 * 65536, 3 * 65536};
  Wheel wheel;
  wheel.peakSlip = 0.2f;

  // 2000 N forward-right, -1000 N sideways, 4000 N up at 1000 N per metre.
  wheel.limitedSlip = 0.1f;
  ForceTriangle t[4];
  MakeForceTriangles(&wheel, &view, FloatVec{2000.0f, -1000.0f, 4000.0f}, 1000.0f, t);
  const FixedVec o = view.position;
  for (const ForceTriangle& tri : t) EXPECT_TRUE(Same(tri.corner[0], o));
  // x: (2 m, +-1/16 m, 0) from the view's position, in that order for a positive x.
  EXPECT_TRUE(Same(t[0].corner[1], FixedVec{o.x + 2 * 65536, o.y + 0x1000, o.z}));
  EXPECT_TRUE(Same(t[0].corner[2], FixedVec{o.x + 2 * 65536, o.y - 0x1000, o.z}));
  // y negative: the two points swap.
  EXPECT_TRUE(Same(t[1].corner[1], FixedVec{o.x - 0x1000, o.y - 65536, o.z}));
  EXPECT_TRUE(Same(t[1].corner[2], FixedVec{o.x + 0x1000, o.y - 65536, o.z}));
  // z: both windings.
  EXPECT_TRUE(Same(t[2].corner[1], t[3].corner[2]));
  EXPECT_TRUE(Same(t[2].corner[2], t[3].corner[1]));
  EXPECT_EQ(t[2].corner[1].z, o.z + 4 * 65536);
  EXPECT_EQ(t[2].colour, PackColour(255, 180, 60));
  EXPECT_EQ(t[3].colour, t[2].colour);

  struct Case {
    float limitedSlip;
    uint32_t colour;
  } cases[] = {{0.0f, PackColour(0, 0, 255)},
               {0.1f, PackColour(0, 127, 127)},
               {0.2f, PackColour(0, 255, 0)},
               {0.4f, PackColour(Palette[23].r, Palette[23].g, Palette[23].b)}};
  for (const Case& c : cases) {
    wheel.limitedSlip = c.limitedSlip;
    MakeForceTriangles(&wheel, &view, FloatVec{1.0f, 1.0f, 1.0f}, 1.0f, t);
    EXPECT_EQ(t[0].colour, c.colour) << c.limitedSlip;
    EXPECT_EQ(t[1].colour, c.colour) << c.limitedSlip;
  }
}

}  // namespace
