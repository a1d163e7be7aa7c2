// PhysicsBody: the rigid body of the physics step.
//
// A mass with an inertia tensor, a 16.16 position and a float orientation,
// and a hull of contact points (its vertices) and triangular faces. Each
// 10 ms step is integrated in 20 sub-steps with penalty contact forces: a
// spring and damper along the contact normal and a spring-limited Coulomb
// friction anchor. The sub-steps run in floats relative to the step's start
// position (the displacement), which is folded into the integer position
// once per step, so precision is the same everywhere on a large track.
//
// Three kinds share the class through its virtual operations: world bodies
// (kind 0, placed models of the track that can be knocked over), the car
// (kind 1) and BoxBody (kind 2, the boxes of a driver figure). The eight
// operations keep their slot order; the destructor is virtual as well, so
// that a car or box deleted through a PhysicsBody pointer is destroyed whole.
//
// Frames: the orientation is row-major and its columns are the body axes in
// world coordinates (column 0 right, 1 forward, 2 up). World axes x and y
// are horizontal, z is up.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/physics_hull.h"
#include "vehicle/physics_contact.h"

class ContactObject;

// The largest hull the physics accepts is an object's largest hull
// (HULL_MAX_POINTS points, gfx/physics_hull.h) with this many triangles.
constexpr int HULL_MAX_TRIANGLES = HULL_MAX_FACES;

// A hull given directly as points and triangles: what a hull builder hands
// to PhysicsBody::SetHull.
struct PhysicsHull {
  int32_t pointCount;                         // 1..HULL_MAX_POINTS
  FloatVec points[HULL_MAX_POINTS];           // hull coordinates, m
  int32_t triangleCount;                      // 1..HULL_MAX_TRIANGLES
  int32_t triangles[HULL_MAX_TRIANGLES][3];   // point indices, counter-clockwise seen from outside
};

class PhysicsBody {
 public:
  // --- The eight operations, in slot order -------------------------------

  // 0 for a world body, 1 for a car, 2 for a BoxBody.
  virtual int GetKind();

  // Offers every contact ray to the world object's contact query.
  virtual void CollectContacts(ContactObject* object);

  // Tests every point whose offset faces the other body (offset . delta > 0)
  // against the other body's hull. delta = the other's predicted position
  // minus this one's, 1/65536 m.
  virtual void CollideWithBody(PhysicsBody* other, const FixedVec* delta);

  // No track object is near: every ray is tested against the ground plane
  // z = 0.
  virtual void ResetContacts();

  // Turns the rays' hits into the contact states of the step and wakes the
  // movable partners of contacts with an awake body. Three or more wall
  // contacts invalidate a checked hot lap ("wall").
  virtual void PrepareContacts();

  // Twenty sub-steps of dt / 20 s: contact forces, gravity (m/s^2 along z),
  // air drag against the world's wind, motion; then the sleep test of world
  // bodies, and ApplyDisplacement when awake.
  virtual void Step(float dt, float gravity);

  // Applies the impulses received from other bodies, predicts the pose at
  // the end of a step of dt seconds and starts the rays from it. A body
  // that is neither awake nor woken only clears each ray's surface and
  // partner and keeps its last contact states.
  virtual void BeginStep(float dt);

  // Adds the step's displacement to the position (rounded to 1/65536 m per
  // axis) and moves every anchor and new plane point back by it.
  virtual void ApplyDisplacement();

  virtual ~PhysicsBody();

  // --- Set-up -------------------------------------------------------------

  // Sets the two flags and the owner and zeroes mass, centre and inertia;
  // nothing else.
  void Init(int movable, int awake, ContactObject* owner);

  // woken 0, collides 1, settle counter 0; velocity, angular momentum,
  // impulses and displacement 0; every contact point cleared.
  void ResetMotion();

  // No points and no faces (before a hull is built).
  void ClearHull();

  // Frees the point and face arrays and leaves no points and no faces.
  void FreeHull();

  // Replaces the hull by the given points and triangles: one cleared
  // ContactPoint per point (its hull and local positions the point), one
  // HullFace per triangle with the unit normal of its corners' winding.
  // Returns 0 and leaves the body unchanged when the hull has no points or
  // no triangles, more than 24 points or 42 triangles, a corner index out of
  // range, or a triangle of no area; 1 otherwise.
  int SetHull(const PhysicsHull* hull);

  // Mass, centre, inertia, inverse inertia, local positions and radius from
  // the hull's faces taken as thin triangles of the given surface density
  // (kg per m^2 of hull surface). Mass, centre and inertia must be zero
  // before (Init). Returns 0 when the hull gives no mass (no faces, or a
  // density of 0) or a tensor that cannot be inverted: such a body cannot
  // move and must not be used; 1 otherwise.
  int ComputeMassFromHull(float density);

  // Sets the predicted pose to the present one and starts the rays and the
  // faces' world normals from it, as BeginStep does: for a body made asleep,
  // so that others collide with it before it has ever stepped.
  void PlaceRays();

  // --- Used by the step -----------------------------------------------------

  // Tests one point's ray against the other body's faces (their world
  // normals and their corners' ray points): the crossing must lie strictly
  // inside a triangle and deeper than the ray's hit.
  void TestPointAgainstHull(ContactPoint* point, PhysicsBody* other);

  // The contact forces of one sub-step of h seconds, per point; forces from
  // a partner body are handed to it as impulse for its next BeginStep.
  // subStep tells where the sub-step lies in its step (CONTACT_SUB_STEP_*
  // bits): a point without a contact this step (state 0) is given its zero
  // force on the first sub-step and its anchor (which only follows the
  // point until the next PrepareContacts sets it afresh) on the last; the
  // sub-steps between only step the points with a contact.
  void ApplyContactForces(float h, int subStep = CONTACT_SUB_STEP_FIRST | CONTACT_SUB_STEP_LAST);
  static constexpr int CONTACT_SUB_STEP_FIRST = 1;
  static constexpr int CONTACT_SUB_STEP_LAST = 2;

  // Stops every point that has sunk deeper than depthLimit (m) into a wall
  // or barrier of the static world (a track surface or a fixed body whose
  // face there faces more sideways than up) from sinking further: an
  // inelastic impulse at the point takes away its velocity into the wall. The penalty spring alone lets
  // a fast heavy body sink until its centre passes the surface, where the
  // contact is lost and the body goes through; held at the limit, the
  // spring pushes it back with no more than the energy the limit stores.
  void HoldDeepContacts(float depthLimit);

  // The angular velocity (rad/s, world frame) that the angular momentum
  // gives with the given orientation.
  FloatVec AngularVelocity(const FloatMatrix* frame) const;

  // --- Fields, in record order ------------------------------------------------

  uint8_t movable = 0;            // contacts may wake the body
  uint8_t awake = 0;              // the body moves; an asleep body leaves the active set
  uint8_t woken = 0;              // a contact woke it during this step; cleared by BeginStep
  uint8_t collides = 0;           // the body takes part in collision
  int32_t settleCounter = 0;      // settle passes since the body was made
  float radius = 0.0f;            // bounding radius about the centre of mass, m
  float mass = 0.0f;              // kg
  FloatVec centre{};              // centre of mass in hull coordinates, m
  FloatMatrix inertia{};          // about the centre of mass, body frame, kg m^2
  FloatMatrix inverseInertia{};   // its inverse
  FixedVec position{};            // reference point (centre of mass), world, 1/65536 m
  FloatMatrix orientation{};      // body to world
  FloatVec displacement{};        // m moved during this step, not yet in position
  FloatVec velocity{};            // m/s
  FloatVec angularMomentum{};     // world frame, kg m^2/s
  FloatMatrix predictedOrientation{};  // orientation expected at the end of the step
  FixedVec predictedPosition{};   // position expected at the end of the step, 1/65536 m
  FloatVec force{};               // force sum of the current sub-step, N
  FloatVec torque{};              // torque sum of the current sub-step, N m
  FloatVec impulse{};             // linear impulse from other bodies, N s, applied at the next BeginStep
  FloatVec angularImpulse{};      // angular impulse from other bodies, N m s
  float stiffness = 0.0f;         // contact spring constant, N/m
  float friction = 0.0f;          // friction coefficient
  float damping = 0.0f;           // contact damping, N s/m
  int32_t pointCount = 0;
  ContactPoint* points = nullptr;
  int32_t faceCount = 0;
  HullFace* faces = nullptr;
  ContactObject* owner = nullptr;   // the world object owning a world body, else null
};

// The box of a driver figure (kind 2): 8 corner points and no faces; the
// skeleton builder fills positions, mass, inertia and the four values.
class BoxBody : public PhysicsBody {
 public:
  // Movable and awake with no owner, stiffness 18000 N/m, friction 0.5,
  // damping 250 N s/m, 8 cleared contact points.
  BoxBody();
  // Frees the hull.
  ~BoxBody() override;
  int GetKind() override;

  float halfExtentX = 0.0f;       // m
  float halfExtentY = 0.0f;       // m
  float halfExtentZ = 0.0f;       // m
  float partValue = 0.0f;         // the figure part's own value
};

// The collision pass of one body for a step of dt seconds, against the
// track objects near it (or the ground plane z = 0 where none is near, and
// with no world loaded) and against the other bodies of the current active
// set. lastStepOfFrame (1 on the frame's last step) makes the stepping car
// rebuild its list of nearby objects. A body whose collides flag is 0 is
// skipped.
void CollideSegments(PhysicsBody* body, float dt, int lastStepOfFrame);

// Set while a remote car is re-simulated from an old position packet: the
// collision pass then skips body-against-body tests.
extern int ResimulatingRemoteCar;
