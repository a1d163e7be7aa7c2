/*
 * Builds a fixed scene of a car, six boxes and four cones between a floor and a wall, steps it,
 * and writes its state as text that can be compared bit for bit. The constructor points the global
 * world and race at the scene before it fills the active set and makes that current. Run then
 * advances the set and the race clock together, and Dump reads the bodies without changing them.
 */
#include "vehicle/physics_scenario.h"

#include <bit>
#include <cstdio>
#include <vector>

#include "race/race.h"
#include "tests/race/race_lent_cars.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "vehicle/physics_test_bodies.h"
#include "world/model_object_record.h"

namespace {

struct ScenarioCar : Car {
  PhysicsHull hull = BoxHull(0.8f, 2.0f, 0.6f);
  ~ScenarioCar() override { FreeHull(); }
};

struct ScenarioBody : PhysicsBody {
  ~ScenarioBody() override { FreeHull(); }
};

}  // namespace

// The member order matters. The race is built before the lent cars that refer to it, and
// destruction runs backwards, so the active set goes before the bodies and the bodies before the
// surfaces and the world.
struct PhysicsScenario::Scene {
  std::unique_ptr<World> world = MakeEmptyWorld();
  std::unique_ptr<PlaneSurface> floor = PlaneSurface::Floor(0.0f, -60.0f, 60.0f, -60.0f, 60.0f, 0);
  std::unique_ptr<PlaneSurface> wall = PlaneSurface::Wall(-8.0f, -60.0f, 60.0f, SURFACE_KIND_WALL);
  PhysicsHull boxHull = BoxHull(0.6f, 0.4f, 0.3f);
  PhysicsHull coneHull = BoxHull(0.2f, 0.2f, 0.35f);
  ScenarioCar car;
  ScenarioBody boxes[6];
  ModelObject cones[4];
  Race race{};
  RaceLentCars lent{race};
  ActiveSet set{};
};

PhysicsScenario::PhysicsScenario() : scene_(std::make_unique<Scene>()) {
  Scene& s = *scene_;
  CurrentWorld = s.world.get();
  AddSolidObject(s.world.get(), s.floor.get());
  AddSolidObject(s.world.get(), s.wall.get());

  // The car's front starts at y = -7 + 2 = -5 and moves along +y at 7 m/s towards the cones, which
  // stand from y = -3 to -1.5.
  SetUpBody(&s.car, s.car.hull, 40.0f, 0.0f, -7.0f, 0.58f);
  s.car.velocity = FloatVec{0.3f, 7.0f, 0.0f};
  s.race.playerCount = 1;
  s.race.slots[0].car = &s.car;
  s.race.hotLapCheck = 1;
  s.race.hotLapCurrent = HOT_LAP_VALID;
  CurrentRace = &s.race;

  // Each box differs in density, place and spin: box 0 starts at (-4, 2, 1), box 5 at (-2.25, 3,
  // 6.5), so they land one after another and close together.
  for (int i = 0; i < 6; ++i) {
    SetUpBody(&s.boxes[i], s.boxHull, 30.0f + 5.0f * i, -4.0f + 0.35f * i, 2.0f + 0.2f * i, 1.0f + 1.1f * i);
    s.boxes[i].velocity = FloatVec{-0.5f * i, 0.25f, 0.0f};
    s.boxes[i].angularMomentum = FloatVec{3.0f + i, -2.0f * i, 1.5f};
  }
  for (int i = 0; i < 4; ++i) {
    ModelObject& cone = s.cones[i];
    cone.hull = &s.coneHull;
    cone.placedPosition = FixedVec{Metres(-0.6f + 0.4f * i), Metres(-3.0f + 0.5f * i), Metres(0.35f)};
    cone.CreateBody();
    AddWorldBody(s.world.get(), &cone);
  }

  s.set.AddRaceCars();
  for (ScenarioBody& box : s.boxes) s.set.Add(&box);
  s.set.MakeCurrent();
}

PhysicsScenario::~PhysicsScenario() {
  // The globals are cleared while the scene still exists, since scene_ is destroyed only after
  // this body ends.
  ActiveSet::ClearCurrent();
  CurrentRace = nullptr;
  CurrentWorld = nullptr;
}

void PhysicsScenario::Run(int steps) {
  for (int i = 0; i < steps; ++i) {
    scene_->set.Step(i % 3 == 2);
    ++scene_->race.raceClock;
  }
}

namespace {

// Adds the value as eight hexadecimal digits and feeds its four bytes to the hash, lowest byte
// first, whatever the byte order of the machine.
void AppendHex(std::string* out, uint64_t* hash, uint32_t bits) {
  char text[10];
  std::snprintf(text, sizeof text, "%08x ", bits);
  out->append(text);
  for (int i = 0; i < 4; ++i) {
    *hash ^= (bits >> (8 * i)) & 0xff;
    *hash *= 1099511628211ull;
  }
}

void AppendBody(std::string* out, uint64_t* hash, const PhysicsBody& b) {
  // The raw bits are written, so even a difference in the last place or in the sign of zero shows.
  auto f = [&](float v) { AppendHex(out, hash, std::bit_cast<uint32_t>(v)); };
  auto i = [&](int32_t v) { AppendHex(out, hash, static_cast<uint32_t>(v)); };
  i(b.position.x), i(b.position.y), i(b.position.z);
  i(b.predictedPosition.x), i(b.predictedPosition.y), i(b.predictedPosition.z);
  for (float v : b.orientation.m) f(v);
  for (float v : b.predictedOrientation.m) f(v);
  f(b.velocity.x), f(b.velocity.y), f(b.velocity.z);
  f(b.angularMomentum.x), f(b.angularMomentum.y), f(b.angularMomentum.z);
  i(b.awake);
  out->push_back('\n');
}

}  // namespace

std::string PhysicsScenario::Dump() const {
  const Scene& s = *scene_;
  std::string out;
  uint64_t hash = 14695981039346656037ull;
  AppendBody(&out, &hash, s.car);
  for (const ScenarioBody& box : s.boxes) AppendBody(&out, &hash, box);
  for (const ModelObject& cone : s.cones)
    if (cone.body) AppendBody(&out, &hash, *cone.body);
  char text[40];
  std::snprintf(text, sizeof text, "hash %016llx set %d\n", static_cast<unsigned long long>(hash), s.set.count);
  out.append(text);
  return out;
}
