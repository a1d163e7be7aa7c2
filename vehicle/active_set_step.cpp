// ActiveSet::Step: one physics step of every body of a race.
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "race/race.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "vehicle/physics_body.h"
#include "vehicle/physics_float_ops.h"
#include "world/follower.h"
#include "world/layout_checkpoints.h"
#include "world/model_object_record.h"
#include "world/track_path.h"
#include "world/world.h"

namespace {

constexpr float DEFAULT_GRAVITY = -9.81f;          // m/s^2 with no world loaded
constexpr int32_t SETTLE_INTERVAL = 100;           // race steps between settle passes
constexpr int32_t SETTLE_PASSES_TO_RETIRE = 8;
constexpr float RESTORE_DISTANCE = 100.0f;         // m in x or y
constexpr Fixed LOWEST_WORLD_BODY = -20 * 65536;   // 1/65536 m
constexpr Fixed HIGHEST_WORLD_BODY = 80 * 65536;

Car* AsCar(PhysicsBody* body) { return body->GetKind() == 1 ? static_cast<Car*>(body) : nullptr; }

// The entry is replaced by the last entry.
void RemoveEntry(ActiveSet* set, int32_t index) {
  set->bodies[index] = set->bodies[set->count - 1];
  set->bodies[--set->count] = nullptr;
}

// A car's reset request: back onto the path halfway to the next node, or
// where it stands when its place on the path is lost; engine restarted.
void HandleResetRequest(Car* car) {
  if (car->controls.item[CC_RESET] == 0) return;
  if (car->follower.EnsurePosition(&car->position)) {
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

void BroadPhase(ActiveSet* set) {
  World* world = CurrentWorld;
  if (!world) return;
  int32_t scanned = set->count;  // bodies added now are not scanned themselves
  for (int32_t b = 0; b < scanned; ++b) {
    PhysicsBody* body = set->bodies[b];
    Fixed r = SimRound(body->radius * 65536.0f);
    int32_t x0, x1, y0, y1;
    if (!world->GetMapSquareRange(&x0, &x1, &y0, &y1, body->position.x, body->position.y, r)) continue;
    for (int32_t y = y0; y <= y1; ++y) {
      for (int32_t x = x0; x <= x1; ++x) {
        for (const BodyNode* node = world->bodyHeads[y][x]; node; node = node->next) {
          PhysicsBody* candidate = node->body->body;
          if (!candidate) continue;
          FloatVec d = FixedDifference(candidate->predictedPosition, body->predictedPosition);
          float reach = body->radius + candidate->radius;
          if (!(Dot(d, d) < reach * reach) || set->Contains(candidate)) continue;
          if (set->count < ACTIVE_SET_MAX) {
            set->bodies[set->count++] = candidate;
            candidate->BeginStep(PHYSICS_STEP);
          } else if (set->warningArmed) {
            AddErrorMessage(TXT_3p_toomnyph);
            set->warningArmed = 0;
          }
        }
      }
    }
  }
}

// The slipstream of every other race car on car A.
void ApplySlipstream(Car* a) {
  if (!CurrentRace) return;
  for (int i = 0; i < CurrentRace->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    Car* b = CurrentRace->slots[i].car;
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

// Whether any body of the set is within 100 m of the point in both x and y.
bool AnyBodyNear(const ActiveSet* set, const FixedVec& place) {
  for (int32_t i = 0; i < set->count; ++i) {
    FloatVec d = FixedDifference(set->bodies[i]->position, place);
    if (d.x < RESTORE_DISTANCE && d.x > -RESTORE_DISTANCE && d.y < RESTORE_DISTANCE && d.y > -RESTORE_DISTANCE)
      return true;
  }
  return false;
}

void SettlePass(ActiveSet* set) {
  World* world = CurrentWorld;
  if (!world || !CurrentRace || CurrentRace->raceClock % SETTLE_INTERVAL != 0) return;
  for (int32_t k = 0; k < world->bodyCount; ++k) {
    ModelObject* object = world->bodies[k];
    if (!object->moved) continue;
    if (object->retired) {
      if (AnyBodyNear(set, object->placedPosition)) continue;
      object->DestroyBody();
      object->CreateBody();
      world->AddBodyToMapSquares(object);
      object->moved = 0;
      object->retired = 0;
      continue;
    }
    PhysicsBody* body = object->body;
    if (!body) continue;
    if (++body->settleCounter != SETTLE_PASSES_TO_RETIRE) continue;
    object->retired = 1;
    for (int32_t i = 0; i < set->count; ++i) {
      if (set->bodies[i] != body) continue;
      RemoveEntry(set, i);
      break;
    }
    if (!body->awake) world->RemoveBodyFromMapSquares(object);
  }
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

  // 2, 3. Broad phase; a set that is small again re-arms the warning.
  BroadPhase(this);
  if (count <= ACTIVE_SET_REARM) warningArmed = 1;

  // World collision.
  for (int32_t i = 0; i < count; ++i) {
    PhysicsBody* body = bodies[i];
    SteppingCar = AsCar(body);
    CollideSegments(body, PHYSICS_STEP, lastStepOfFrame);
    SteppingCar = nullptr;
  }

  // 5, 6. Integration under gravity, the cars after their slipstream.
  float gravity = CurrentWorld ? CurrentWorld->gravity : DEFAULT_GRAVITY;
  for (int32_t i = 0; i < count; ++i) {
    PhysicsBody* body = bodies[i];
    Car* car = AsCar(body);
    if (car) ApplySlipstream(car);
    body->Step(PHYSICS_STEP, gravity);
    if (!car) continue;
    ++car->stepCounter;
    if (LayoutCheckpoints.autocrossStart && car->stepCounter == car->raceStartStep) {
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
      RemoveEntry(this, i);
    else
      ++i;
  }
}
