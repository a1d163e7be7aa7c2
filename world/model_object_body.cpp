#include "world/model_object_record.h"

#include <cstring>

#include "vehicle/physics_body.h"
#include "gfx/physics_hull.h"

ModelObject::~ModelObject() { DestroyBody(); }

int ModelObject::CreateBody() {
  DestroyBody();
  PhysicsBody* made = new PhysicsBody();
  made->ClearHull();
  int built = 0;
  if (hull) {
    built = made->SetHull(hull);
  } else if (model) {
    built = std::strcmp(BuildObject3DHull(model, made, 1.0f), ": OK") == 0;
  }
  made->Init(movableModel, 0, this);
  if (!built || !made->ComputeMassFromHull(density)) {
    made->FreeHull();
    delete made;
    return 0;
  }
  made->stiffness = stiffness;
  made->friction = friction;
  made->damping = damping;
  made->ResetMotion();
  made->orientation = placedOrientation;
  made->position = placedPosition;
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
