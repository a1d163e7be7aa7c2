// The built-in cars' cockpits, which the driver's view draws instead of the
// body: every car has one, all of it turned towards the driver's eye (the
// view culls faces turned away), with its mirror on the mirror texture;
// the cars with room below the eye carry the clocks on their dashboard.
#include <cstring>
#include <set>
#include <string>

#include "car_test_support.h"
#include "gfx/mesh_object.h"
#include "gfx/object3d.h"

namespace {

// The texture names of the surfaces the body's level-less triangles use.
std::set<std::string> CockpitTextures(const Object3D* body) {
  std::set<std::string> names;
  for (int t = 0; t < body->triangleCount; ++t) {
    const ObjectTriangle& tri = body->triangles[t];
    if (tri.level != 0xFF || tri.mappingSlot >= body->mappingSlotCount) continue;
    const int mapping = body->mappingSlots[tri.mappingSlot].mapping;
    if (mapping >= body->mappings.count) continue;
    const int surface = body->mappings.items[mapping].frontSurface;
    if (surface < 0 || surface >= body->surfaces.count) continue;
    const int texture = body->surfaces.items[surface].texture;
    if (texture >= body->textures.count) continue;
    char name[17] = {};
    std::memcpy(name, body->textures.items[texture].name, 16);
    names.insert(name);
  }
  return names;
}

using CarCockpit = CarTest;

TEST_F(CarCockpit, EveryCockpitFacesTheDriversEyeAndCarriesItsMirror) {
  // The hatchback, the roadster, the buggy and the tourer have room for a
  // dashboard below the eye; the formula cars and the karts do not.
  const bool clocks[CAR_MODEL_COUNT] = {true, true, true, true, false, false, false, false};
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    SCOPED_TRACE(CarModelNames[model]);
    Car car;
    ASSERT_EQ(LoadModel(&car, model), 1);
    car.BuildModelInstance(-1);
    ASSERT_EQ(car.interiorInstance, 1);
    const MeshObject* m = car.meshObject;
    ASSERT_GT(m->triangleCount, 0);
    const FloatVec& eye = car.driverPosition;
    int facing = 0;
    for (int t = 0; t < m->triangleCount; ++t) {
      const MeshTriangle& tri = m->triangles[t];
      const FixedVec& p = m->vertices[tri.v[0]].position;
      const float toEye = tri.normal.x * (eye.x - p.x / 65536.0f) + tri.normal.y * (eye.y - p.y / 65536.0f) +
                          tri.normal.z * (eye.z - p.z / 65536.0f);
      facing += toEye > 0.0f;
    }
    EXPECT_EQ(facing, m->triangleCount);
    const std::set<std::string> textures = CockpitTextures(car.body);
    EXPECT_EQ(textures.count("s_mirr"), 1u);
    EXPECT_EQ(textures.count("s_clock"), clocks[model] ? 1u : 0u);
  }
}

}  // namespace
