// A model object's physics body: made at its place with its centre of mass
// where the placed model has it, destroyed when the model is put back.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ui/message_list.h"
#include "gfx/palette.h"
#include "vehicle/physics_body_hull.h"
#include "gfx/object3d.h"
#include "vehicle/physics_body.h"
#include "world/pot.h"
#include "world/model_object_record.h"

namespace {

constexpr const char* HULL_OK = ": OK";

// The name of the model the hull comes from (at most 16 characters).
void ModelName(const ModelObject* o, char out[17]) {
  const char* name = o->model ? o->model->name : o->profile ? o->profile->name : "";
  std::snprintf(out, 17, "%.16s", name);
}

// Metres to 16.16, rounded to the nearest.
Fixed ToFixed(float metres) { return static_cast<Fixed>(std::lround(metres * 65536.0f)); }

}  // namespace

ModelObject::~ModelObject() { DestroyBody(); }

int ModelObject::CreateBody() {
  DestroyBody();
  if (!hull && !model && !profile) return 0;
  PhysicsBody* made = new PhysicsBody();
  made->ClearHull();
  const char* status = HULL_OK;
  if (hull) {
    if (!made->SetHull(hull)) status = "";
  } else if (model) {
    status = BuildObject3DHull(model, made, bodyScale);
  } else {
    status = profile->BuildPhysicsHull(made, bodyScale);
  }
  if (std::strcmp(status, HULL_OK) != 0 || made->faceCount == 0) {
    // A hull handed over directly has no name and no status to show.
    if (!hull) {
      char name[17];
      ModelName(this, name);
      AddMessagePair(name, status, &Palette[9]);
    }
    made->FreeHull();
    delete made;
    return 0;
  }
  made->Init(movableModel, 0, this);
  if (!made->ComputeMassFromHull(density)) {
    made->FreeHull();
    delete made;
    return 0;
  }
  made->stiffness = stiffness;
  made->friction = friction;
  made->damping = damping;
  made->ResetMotion();
  made->orientation = placedOrientation;
  // The body's reference point is its centre of mass: the placed point
  // plus the placed orientation times the hull's centre.
  const float* r = placedOrientation.m;
  const FloatVec& c = made->centre;
  made->position = {placedPosition.x + ToFixed(r[0] * c.x + r[1] * c.y + r[2] * c.z),
                    placedPosition.y + ToFixed(r[3] * c.x + r[4] * c.y + r[5] * c.z),
                    placedPosition.z + ToFixed(r[6] * c.x + r[7] * c.y + r[8] * c.z)};
  made->predictedPosition = made->position;
  made->predictedOrientation = made->orientation;
  // Asleep from the start: its rays must already describe where it stands
  // so that a body running into it finds its hull.
  made->PlaceRays();
  body = made;
  return 1;
}

void ModelObject::DestroyBody() {
  if (!body) return;
  body->FreeHull();
  delete body;
  body = nullptr;
}
