// ActiveSet::Step: one physics step of every body of a race.
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "vehicle/physics_body.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/race_link.h"
#include "vehicle/world_link.h"
#include "world/path/path_follower.h"
#include "world/path/path_records.h"

namespace {

constexpr int32_t SETTLE_INTERVAL = 100;           // race steps between settle passes
constexpr Fixed LOWEST_WORLD_BODY = -20 * 65536;   // 1/65536 m
constexpr Fixed HIGHEST_WORLD_BODY = 80 * 65536;

Car* AsCar(PhysicsBody* body) { return body->GetKind() == 1 ? static_cast<Car*>(body) : nullptr; }

// A car's reset request: back onto the path halfway to the next node, or
// where it stands when its place on the path is lost; engine restarted.
void HandleResetRequest(Car* car) {
  if (car->controls.item[CC_RESET] == 0) return;
  if (car->follower.EnsurePosition(&car->position, WorldFindPathPosition)) {
    car->PlaceOnGround(0.0f, 0);
  } else {
    const TrackPath* path = car->follower.path;
    PathNode node;
    PathNode::Interpolate(path->nodes[car->follower.node], path->nodes[car->follower.GetNextNode()], 0.5f, &node);
    car->PutBackOnPath(&node, 0);
  }
  car->engine.Start();
  car->controls.item[CC_RESET] = 0;
}

// A resting world body that the scanned body comes near joins the set.
struct BroadPhaseScan {
  ActiveSet* set;
  PhysicsBody* body;
};

void TakeNearBody(PhysicsBody* candidate, void* context) {
  ActiveSet* set = static_cast<BroadPhaseScan*>(context)->set;
  PhysicsBody* body = static_cast<BroadPhaseScan*>(context)->body;
  FloatVec d = FixedDifference(candidate->predictedPosition, body->predictedPosition);
  float reach = body->radius + candidate->radius;
  if (!(Dot(d, d) < reach * reach) || set->Contains(candidate)) return;
  if (set->count < ACTIVE_SET_MAX) {
    set->bodies[set->count++] = candidate;
    candidate->BeginStep(PHYSICS_STEP);
  } else if (set->warningArmed) {
    AddErrorMessage(TXT_3p_toomnyph);
    set->warningArmed = 0;
  }
}

void BroadPhase(ActiveSet* set) {
  int32_t scanned = set->count;  // bodies added now are not scanned themselves
  for (int32_t b = 0; b < scanned; ++b) {
    PhysicsBody* body = set->bodies[b];
    Fixed r = SimRound(body->radius * 65536.0f);
    BroadPhaseScan scan{set, body};
    VisitSleepingBodiesNear(body->position, r, TakeNearBody, &scan);
  }
}

// The slipstream of every other race car on car A.
void ApplySlipstream(Car* a) {
  for (int i = 0, slots = RaceSlotCount(); i < slots; ++i) {
    Car* b = RaceSlotCar(i);
    if (!b || b == a) continue;
    FloatVec d = FixedDifference(a->predictedPosition, b->predictedPosition);
    const float* m = b->predictedOrientation.m;
    FloatVec right{m[0], m[3], m[6]};
    FloatVec forward{m[1], m[4], m[7]};
    float t = Dot(d, right) / b->wake.halfWidth;
    float u = (Dot(d, forward) + b->wake.offset) / b->wake.halfLength;
    float e = t * t + u * u;
    if (e < 1.0f) a->airVelocity += b->wake.velocity * ((1.0f - e) * SlipstreamConstants[2]);
  }
}

// Once per race second the knocked world objects settle.
void SettlePass(ActiveSet* set) {
  int32_t clock = 0;
  if (!RaceClockOfCars(&clock) || clock % SETTLE_INTERVAL != 0) return;
  SettleWorldObjects(set);
}

}  // namespace

void ActiveSet::Step(int lastStepOfFrame) {
  // Begin: car resets and wakes, then every body predicts its pose.
  for (int32_t i = 0; i < count; ++i) {
    PhysicsBody* body = bodies[i];
    if (Car* car = AsCar(body)) {
      HandleResetRequest(car);
      car->PrepareWake();
    }
    body->BeginStep(PHYSICS_STEP);
  }

  // Broad phase; a set that is small again re-arms the warning.
  BroadPhase(this);
  if (count <= ACTIVE_SET_REARM) warningArmed = 1;

  // World collision.
  for (int32_t i = 0; i < count; ++i) {
    PhysicsBody* body = bodies[i];
    SteppingCar = AsCar(body);
    CollideSegments(body, PHYSICS_STEP, lastStepOfFrame);
    SteppingCar = nullptr;
  }

  // Integration under gravity, the cars after their slipstream.
  float gravity = WorldGravity();
  for (int32_t i = 0; i < count; ++i) {
    PhysicsBody* body = bodies[i];
    Car* car = AsCar(body);
    if (car) ApplySlipstream(car);
    body->Step(PHYSICS_STEP, gravity);
    if (!car) continue;
    ++car->stepCounter;
    if (WorldAutocrossStart() && car->stepCounter == car->raceStartStep) {
      car->lapStartStep = car->stepCounter;
      car->nextCheckpoint = 2;
      car->lineFlag = 1;
    }
  }

  // Settle and restore knocked world objects once per race second.
  SettlePass(this);

  // Asleep bodies, and world bodies outside the height band, leave.
  for (int32_t i = 0; i < count;) {
    PhysicsBody* body = bodies[i];
    bool leaves = !body->awake;
    if (!leaves && body->GetKind() == 0)
      leaves = body->position.z < LOWEST_WORLD_BODY || body->position.z > HIGHEST_WORLD_BODY;
    if (leaves)
      RemoveAt(i);
    else
      ++i;
  }
}
