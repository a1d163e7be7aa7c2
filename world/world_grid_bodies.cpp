// The physics bodies of the world's model objects, and the camera areas.
#include <vector>

#include "app/command_line.h"
#include "vehicle/active_set.h"
#include "vehicle/physics_body.h"
#include "world/model_object_record.h"
#include "world/world.h"
#include "world/world_object.h"

// Needs the grid from FindStartObjects, since bodies are kept only inside it. Objects of other
// configurations are passed over with their hidden flag unchanged.
void World::CreatePhysicsBodies() {
  if (ProgramMode >= MODE_NOGFX) return;
  const int directionBit = 1 << (reversed ? 1 : 0);
  std::vector<ModelObject*> made;
  for (int i = 0; i < objectCount; ++i) {
    WorldObject* o = objects[i];
    if (!o->HasMesh() || !InConfig(o->routeMask)) continue;
    MeshWorldObject* mesh = static_cast<MeshWorldObject*>(o);
    if (!(o->directionMask & directionBit)) {
      mesh->hidden = 1;
      continue;
    }
    if (!o->IsModel()) continue;
    ModelObject* m = static_cast<ModelObject*>(o);
    // Start and pit places only mark positions: they are not shown and get no body.
    if (m->flags & MF_PLACE) {
      mesh->hidden = 1;
      continue;
    }
    mesh->hidden = 0;
    if (!m->CreateBody()) continue;
    int32_t x0, x1, y0, y1;
    Fixed r = static_cast<Fixed>(m->body->radius * 65536.0f + 0.5f);
    // ListBodies would leave out a body beyond the grid, so it is destroyed here and the object
    // stays visible without one.
    if (!GetMapSquareRange(&x0, &x1, &y0, &y1, m->body->position.x, m->body->position.y, r)) {
      m->DestroyBody();
      continue;
    }
    made.push_back(m);
  }
  ListBodies(made.data(), static_cast<int32_t>(made.size()));
}

void World::FreePhysicsBodies() {
  for (int i = 0; i < objectCount; ++i) {
    if (!objects[i]->HasMesh()) continue;
    MeshWorldObject* mesh = static_cast<MeshWorldObject*>(objects[i]);
    mesh->hidden = mesh->settled = 0;
    if (!objects[i]->IsModel()) continue;
    // A body made again stands at the object's place: what the settle pass
    // knew of the old one (knocked, taken out) goes with it.
    ModelObject* model = static_cast<ModelObject*>(objects[i]);
    model->DestroyBody();
    model->moved = model->retired = 0;
  }
  // The list and the squares still name the models whose bodies are gone, so both are emptied
  // here.
  ListBodies(nullptr, 0);
}

// The active set is emptied between freeing the old bodies and making new ones, and the race cars
// join it only once the new ones are listed.
void World::RebuildPhysicsBodies() {
  FreePhysicsBodies();
  if (CurrentActiveSet) CurrentActiveSet->Clear();
  CreatePhysicsBodies();
  if (CurrentActiveSet) CurrentActiveSet->AddRaceCars();
}

// Of the areas that contain the point and start below it, the one with the highest minimum wins:
// at 15 m, an area from 12 m beats one from 0 m. Returns -1 when none fits.
int World::FindCameraForPoint(const FixedVec* point) const {
  int result = -1;
  float best = 0.0f;
  const float z = point->z / 65536.0f;
  for (int t = 0; t < areaTriangleCount; ++t) {
    const AreaTriangle& a = areaTriangles[t];
    if (!(a.minHeight < z)) continue;
    bool inside = true;
    for (int k = 0; k < 3 && inside; ++k) {
      const int32_t* v = areaPoints[a.points[k]];
      const int32_t* u = areaPoints[a.points[(k + 2) % 3]];
      int64_t cross = (int64_t{point->x} - u[0]) * (int64_t{v[1]} - u[1]) / 65536 -
                      (int64_t{point->y} - u[1]) * (int64_t{v[0]} - u[0]) / 65536;
      // All three edges must give a value of zero or less, which holds inside a triangle whose
      // points run anticlockwise with y upwards; its edges count as inside.
      inside = cross <= 0;
    }
    if (!inside) continue;
    if (result == -1 || a.minHeight > best) {
      result = a.camera;
      best = a.minHeight;
    }
  }
  return result;
}
