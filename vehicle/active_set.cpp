// The active set's bookkeeping: clearing, filling with the race cars,
// adding and removing single bodies, and the current-set pointer.
#include "vehicle/active_set.h"

#include "vehicle/car.h"
#include "vehicle/physics_body.h"
#include "vehicle/race_link.h"

ActiveSet* CurrentActiveSet = nullptr;
Car* SteppingCar = nullptr;
float SlipstreamConstants[3] = {0.02f, 0.1f, 0.4f};

void ActiveSet::Clear() { *this = ActiveSet{}; }

void ActiveSet::AddRaceCars() {
  warningArmed = 1;
  count = 0;
  for (int i = 0, slots = RaceSlotCount(); i < slots; ++i) {
    Car* car = RaceSlotCar(i);
    // Empty slots are skipped, so a body's index is not its race slot: cars in slots 0 and 2
    // become bodies 0 and 1.
    if (car) bodies[count++] = car;
  }
}

int ActiveSet::Add(PhysicsBody* body) {
  if (count >= ACTIVE_SET_MAX || Contains(body)) return 0;
  bodies[count++] = body;
  return 1;
}

int ActiveSet::Remove(PhysicsBody* body) {
  for (int32_t i = 0; i < count; ++i) {
    if (bodies[i] != body) continue;
    // Closes the gap by shifting, which keeps the order: taking B from A, B, C leaves A, C.
    for (int32_t j = i + 1; j < count; ++j) bodies[j - 1] = bodies[j];
    bodies[--count] = nullptr;
    return 1;
  }
  return 0;
}

void ActiveSet::RemoveAt(int32_t index) {
  // Faster than Remove but changes the order: index 1 of A, B, C, D leaves A, D, C. The index must
  // be below count, and a loop that removes while walking has to visit the same index again.
  bodies[index] = bodies[count - 1];
  bodies[--count] = nullptr;
}

int ActiveSet::Contains(const PhysicsBody* body) const {
  for (int32_t i = 0; i < count; ++i)
    if (bodies[i] == body) return 1;
  return 0;
}

void ActiveSet::MakeCurrent() { CurrentActiveSet = this; }

void ActiveSet::ClearCurrent() { CurrentActiveSet = nullptr; }
