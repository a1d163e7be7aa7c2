/*
 * Runs cars through the physics step with no race present. The constructor fills the shared tables
 * and clears the current race and active set; AddCar loads a car and enters it in the harness's
 * set, and Run makes that set current and steps it. The static readers and StateHash then look at
 * the cars between runs.
 */
#include "support/driving_harness.h"

#include <cstring>

#include "base/language.h"
#include "vehicle/car_class_presets.h"
#include "base/sim_math.h"
#include "race/race.h"
#include "vehicle/car_models.h"
#include "vehicle/grip_table.h"
#include "vehicle/tyre_curves.h"
#include "vehicle/physics_float_ops.h"
#include "world/layout_checkpoints.h"

namespace {

// The xor comes before the multiplication, byte by byte, so the hash depends on the order of the
// calls as well as on the data.
void Mix(uint64_t* h, const void* data, size_t size) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    *h ^= p[i];
    *h *= 1099511628211ull;
  }
}

}  // namespace

// The ends are cut off first, which keeps the cast within 16 bits. Adding 0.5 rounds to nearest:
// 0.25 gives 16384.25, stored as 16384.
uint16_t Pedal(float fraction) {
  if (fraction <= 0.0f) return 0;
  if (fraction >= 1.0f) return 65535;
  return static_cast<uint16_t>(fraction * 65535.0f + 0.5f);
}

DrivingHarness::DrivingHarness() {
  BindLanguageSlots();
  InitCarClasses();
  InitGripTable();
  BuildTyreCurves();
  CurrentRace = nullptr;
  LayoutCheckpoints.autocrossStart = 0;
  ActiveSet::ClearCurrent();
  set.Clear();
}

// The set was given raw pointers to the cars, so it is emptied before the vector frees them.
DrivingHarness::~DrivingHarness() {
  ActiveSet::ClearCurrent();
  set.Clear();
}

Car* DrivingHarness::AddCar(int model, float x, float y, float heading) {
  auto car = std::make_unique<Car>();
  if (!car->Load(CarDefinitionNames[model], "DR", 0, -1, 0, nullptr, 0, nullptr, "DRV 001", 0, 0, "")) return nullptr;
  // Metres become 16.16 fixed point: 1.5 is stored as 98304.
  car->position = FixedVec{SimRound(x * 65536.0f), SimRound(y * 65536.0f), 0};
  car->PlaceOnGround(heading, 0);
  Car* raw = car.get();
  // Moving the unique_ptr leaves the Car at its address, so raw stays valid when the vector grows.
  cars.push_back(std::move(car));
  set.Add(raw);
  return raw;
}

void DrivingHarness::Run(int count, const Script& script) {
  // Done on every Run, because making or destroying another harness clears the current set.
  set.MakeCurrent();
  for (int s = 0; s < count; ++s) {
    // The script has set the controls of all cars before any of them moves in this step.
    if (script)
      for (auto& car : cars) script(s, car.get());
    set.Step(1);
    ++steps;
  }
}

void DrivingHarness::StartEngine(Car* car) {
  car->controls.item[CC_IGNITION] = 1;
  Run(1);
}

uint64_t DrivingHarness::StateHash() const {
  uint64_t h = 1469598103934665603ull;
  for (const auto& car : cars) {
    Mix(&h, &car->position, sizeof car->position);
    Mix(&h, &car->orientation, sizeof car->orientation);
    Mix(&h, &car->velocity, sizeof car->velocity);
    Mix(&h, &car->angularMomentum, sizeof car->angularMomentum);
    Mix(&h, &car->engine.speed, sizeof car->engine.speed);
    Mix(&h, &car->gear, sizeof car->gear);
  }
  return h;
}

float DrivingHarness::ForwardSpeed(const Car& car) {
  const FloatMatrix& m = car.orientation;
  // The dot product with the orientation's second column, the forward axis; it is negative when
  // the car rolls backwards.
  return car.velocity.x * m.m[1] + car.velocity.y * m.m[4] + car.velocity.z * m.m[7];
}

FloatVec DrivingHarness::PositionMetres(const Car& car) { return ToMetres(car.position); }

float DrivingHarness::WheelLoadSum(const Car& car) {
  float sum = 0.0f;
  for (int32_t i = 0; i < car.wheelCount; ++i) sum += car.wheels[i].verticalLoad;
  return sum;
}

int DrivingHarness::WheelsInContact(const Car& car) {
  int n = 0;
  for (int32_t i = 0; i < car.wheelCount; ++i) n += car.wheels[i].inContact != 0;
  return n;
}
