// Deleting world objects: one at a time, and the layout objects at once
// (the intro and a replay behind the menu leave none behind them).
#include "vehicle/active_set.h"
#include "world/world.h"
#include "world/world_object.h"

void World::DeleteObject(int index) {
  if (index < 0 || index >= objectCount) return;
  RemoveObjectFromPaths(index);
  delete objects[index];
  --objectCount;
  if (index != objectCount) {
    objects[index] = objects[objectCount];
    RenumberObjectInPaths(objectCount, index);
  }
  objects[objectCount] = nullptr;
}

void World::ClearLayoutObjects() {
  FreePhysicsBodies();
  if (CurrentActiveSet) CurrentActiveSet->Clear();
  const int count = layoutObjectCount < objectCount ? layoutObjectCount : objectCount;
  for (int k = 0; k < count; ++k) DeleteObject(objectCount - 1);
  layoutObjectCount = 0;
  if (count > 0) BuildMapSquares();
}
