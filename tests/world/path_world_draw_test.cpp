// Which objects the world draws: through a follower's plane and bit, or by
// the configuration and direction masks without one.
#include <gtest/gtest.h>

#include <memory>

#include "base/config.h"
#include "path_fixtures.h"
#include "world/follower.h"

using namespace path_fixtures;

namespace {

class CountingObject : public FlatGround {
 public:
  CountingObject(uint16_t route, uint16_t direction) : FlatGround(0, 0, 0, 0, 0, nullptr, 0) {
    routeMask = route;
    directionMask = direction;
  }
  void Draw() override { ++draws; }
  int draws = 0;
};

}  // namespace

TEST(WorldDraw, ObjectsAreChosenByPlaneAndBitOrByRouteAndDirection) {
  PathWorld w;
  w.StraightPath(2, PATH_DRIVING);
  struct Masks {
    uint16_t route, direction;
    uint8_t plane;
  } masks[] = {
      {0x0002, 0x1, 0x04},  // 0: configuration 1, forward only, bit 2 set
      {0x0002, 0x2, 0x04},  // 1: configuration 1, reversed only, bit 2 set
      {0x0004, 0x3, 0x04},  // 2: configuration 2 only
      {0x0002, 0x3, 0x01},  // 3: both directions, bit 0 only
      {0x0001, 0x3, 0x04},  // 4: only when no configuration is selected
  };
  CountingObject* objects[5];
  uint8_t plane[FOLLOWER_PLANE_SIZE] = {};
  for (int i = 0; i < 5; ++i) {
    objects[i] = new CountingObject(masks[i].route, masks[i].direction);
    w.world.objects[w.world.objectCount++] = objects[i];
    plane[i] = masks[i].plane;
  }
  struct Case {
    const char* what;
    int config, reversed;
    bool withPlane;
    int bit;
    int drawn[5];
  } cases[] = {
      {"plane bit 2: the direction mask is not consulted", 1, 0, true, 2, {1, 1, 0, 0, 0}},
      {"plane bit 0", 1, 1, true, 0, {0, 0, 0, 1, 0}},
      {"no plane, forward", 1, 0, false, 0, {1, 0, 0, 1, 0}},
      {"no plane, reversed", 1, 1, false, 0, {0, 1, 0, 1, 0}},
      {"no configuration: both directions", 0, 0, false, 0, {0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    for (CountingObject* o : objects) o->draws = 0;
    w.world.config = c.config;
    w.world.reversed = c.reversed;
    w.world.Draw(c.withPlane ? plane : nullptr, c.bit, 0, 0, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(objects[i]->draws, c.drawn[i]) << c.what << ", object " << i;
  }
  // Nothing while loading.
  for (CountingObject* o : objects) o->draws = 0;
  w.world.config = 1;
  w.world.phase = 5;
  w.world.Draw(nullptr, 0, 0, 0, 0);
  w.world.phase = 0;
  for (CountingObject* o : objects) EXPECT_EQ(o->draws, 0);
}
