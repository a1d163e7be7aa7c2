// ModelObject: a placed model of the track that owns a movable body (a
// cone, a tyre ...). This is the least form the physics needs: the body,
// the moved and retired flags of the settle pass, the place the object
// returns to, and the body's making and destruction.
#pragma once
#include <cstdint>

#include "app/fixed_math.h"
#include "world/world_object.h"

class PhysicsBody;
struct PhysicsHull;
struct Object3D;

class ModelObject : public WorldObject {
 public:
  ~ModelObject() override;

  // Makes the body at the object's place: a world body (kind 0), asleep,
  // movable when the object is, owned by the object, with the object's
  // contact values and density, its hull from the hull record when one is
  // given, else from the 3D object. Returns 0 and leaves no body when the
  // hull is refused or gives no mass.
  int CreateBody();

  // Frees the body's hull and the body and clears the pointer.
  void DestroyBody();

  PhysicsBody* body = nullptr;        // null when the object has no body
  uint8_t moved = 0;                  // its body has been knocked since it was placed
  uint8_t retired = 0;                // taken out of the physics until it is restored
  FixedVec placedPosition{};          // the object's place, 1/65536 m
  FloatMatrix placedOrientation{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  uint8_t movableModel = 1;           // contacts may move it
  float stiffness = 50000.0f;         // N/m
  float friction = 0.5f;
  float damping = 500.0f;             // N s/m
  float density = 40.0f;              // kg per m^2 of hull surface
  const PhysicsHull* hull = nullptr;  // hull given as points and triangles, or null
  Object3D* model = nullptr;          // the 3D object the hull is built from otherwise
};
