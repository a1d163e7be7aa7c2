// The driving step of an AI driver: its knowledge set up on the first
// step, the stretch of racing line ahead of the car's predicted position,
// the speed and steering targets, and the grip and slip measurements the
// knowledge learns from.
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "base/sim_math.h"
#include "gfx/palette.h"
#include "world/race_reader.h"
#include "vehicle/car.h"
#include "vehicle/physics_float_ops.h"
#include "world/ai_car_terms.h"
#include "world/ai_driver.h"
#include "world/follower.h"
#include "world/path_knowledge_file.h"
#include "world/racing_line.h"
#include "world/world.h"

namespace {

constexpr int32_t GEAR_FIRST = 2;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// asin of a value strictly inside -1..1; 0 otherwise.
float AsinInside(float x) {
  if (!(x > -1.0f && x < 1.0f)) return 0.0f;
  return SimAtan2(x, SimSqrt(1.0f - x * x));
}

// Metres of p past the node's centre along its direction (ground plane).
float Past(const FixedVec& p, const PathNode& node) {
  const float dx = static_cast<float>(p.x - node.centre.x) / 65536.0f;
  const float dy = static_cast<float>(p.y - node.centre.y) / 65536.0f;
  return dx * node.direction[0] + dy * node.direction[1];
}

// The lateral offset of p from a record's point, metres to the right.
float OffsetFrom(const FixedVec& p, const PathInfoNode& r) {
  return LateralOffset(p.x, p.y, r.point, r.dir);
}

// The knowledge of this track: from the file when it fits, else a new line.
// Returns 0 when the driver has stopped.
int SetUpKnowledge(AiDriver* d, World* w, TrackPath* path) {
  PathInfo& k = d->knowledge;
  if (k.config == w->config && k.reversed == w->reversed && k.count == path->nodeCount) return 1;
  k.Free();
  k.config = w->config;
  k.reversed = w->reversed;
  if (path->nodeCount <= 0) return 1;
  Car* car = d->car;
  const float hw = car->halfWidth;
  const int tyreA = car->axles[0].tyreType, tyreB = car->axles[1].tyreType;
  const int skill = AiRaceSkill();
  k.Allocate(path);
  char fileName[KNOWLEDGE_NAME_SIZE];
  KnowledgeFileName(fileName, sizeof fileName, d->name, d->carName, skill);
  const int read = LoadPathInfo(&k, fileName);
  if (read) {
    // The path's IdealX is the shared working line: this driver's line
    // goes into it before its curves are rebuilt on it.
    for (int i = 0; i < k.count; ++i) path->nodes[i].IdealX = k.nodes[i].IdealX;
    if (k.SetupData(path, hw, tyreA, tyreB)) {
      k.MarkWallMargins(path, hw);
      return 1;
    }
  }
  if (!read)
    AddMessage(TXT_3a_aifrsttm, &Palette[12], MESSAGE_LOCAL);
  else
    AddMessage(TXT_3a_ailrnnew, &Palette[9], MESSAGE_LOCAL);
  BuildCurves(path, &k, hw, tyreA, tyreB, skill);
  k.CopyIdealX(path);
  k.CopyDirections(path);
  if (!k.SetupData(path, hw, tyreA, tyreB)) {
    AddErrorMessage(TXT_3a_aipthset);
    k.Free();
    d->state = AI_STOPPED;
    return 0;
  }
  k.InitialSpeeds(path, d->downforceRatio, skill, d->brakeDecel, AiCarPowerPerMass(car));
  k.MarkWallMargins(path, hw);
  return 1;
}

void StopHere(AiDriver* d) {
  d->state = AI_STOPPED;
  d->Stop();
}

// The throttle and brake targets for the line's speed at S.
void SetSpeedTargets(AiDriver* d, const PathInfoNode& S, const PathInfoNode& a, const PathInfoNode& b) {
  Car* car = d->car;
  const float m = car->mass;
  const float v = car->speed;
  const float T = d->predictTime;
  float vt = S.speed < d->speedCap ? S.speed : d->speedCap;
  const float run = GroundDistance(a.point, b.point);
  const float slope = run > 0.0f ? static_cast<float>(b.point.z - a.point.z) / 65536.0f / run : 0.0f;
  const float need = (vt - v) + slope * T * AI_GRAVITY + v * car->drag * v * T / m;
  if (need <= 0.0f) {
    d->throttleTarget = 0.0f;
    const float brake = d->brakeDecel > 0.0f ? (-need / T) / d->brakeDecel : 1.0f;
    d->brakeTarget = brake < 1.0f ? brake : 1.0f;
    return;
  }
  d->brakeTarget = 0.0f;
  const float F = need * m / T;
  const float A = AiCarDriveForceNumerator(car) / (v > 1.0f ? v : 1.0f);
  if (A < 0.001f || F / A >= 1.0f)
    d->throttleTarget = 1.0f;
  else
    d->throttleTarget = F / A;
}

// The steering target towards the line at S; 0 when the car hardly moves
// (then the rest of the step is skipped).
int SetSteerTarget(AiDriver* d, const PathInfoNode& S, const FixedVec& P, FloatVec u) {
  Car* car = d->car;
  const float v = car->speed;
  const FloatVec side = AiCarSide(car);
  const FloatVec fwd = AiCarForward(car);
  const FloatVec dir{S.dir[0], S.dir[1], S.dir[2]};
  const float ev = S.dir[1] * u.x - S.dir[0] * u.y;
  const float e = OffsetFrom(P, S) - d->currentShift;
  const float turn = AiCarReferenceDistance(car) * AiCarYawRate(car);
  FloatVec vr{car->velocity.x - turn * side.x, car->velocity.y - turn * side.y, 0.0f};
  const float vr2 = vr.x * vr.x + vr.y * vr.y;
  if (vr2 < 0.01f) {
    d->steerTarget = 0.0f;
    return 0;
  }
  const float vl = SimSqrt(vr2);
  vr.x /= vl;
  vr.y /= vl;
  const float ar = AsinInside(vr.y * fwd.x - fwd.y * vr.x);
  float p = 0.0f;
  for (int i = 0; i < car->wheelCount; ++i)
    if (car->wheels[i].axleIndex != 0 && AiWheelPeakSlip(car->wheels[i]) > p) p = AiWheelPeakSlip(car->wheels[i]);
  const float allowance = SimAtan(p);
  FloatVec heading = fwd;
  const FloatVec w = car->angularVelocityOut;
  const float spin = LengthOf(w);
  const float angle = spin * d->predictTime;
  if (angle > 0.00001f) {
    FloatMatrix r;
    AxisAngleMatrix(&r, w.x / spin, w.y / spin, w.z / spin, angle);
    heading = MulVec(r, fwd);
  }
  const float ab = AsinInside(u.y * heading.x - u.x * heading.y);
  float K;
  if (d->currentShift != 0.0f)
    K = AI_HIGH_GAIN;
  else
    K = e >= 0.0f ? S.rightGain : S.leftGain;
  float T = (1.0f - ((K - AI_LOW_GAIN) / (AI_HIGH_GAIN - AI_LOW_GAIN)) * 0.5f) * 0.012f * v;
  d->predictTime = T > 0.1f ? T : 0.1f;
  const float grip = S.surfaceGrip * AI_GRAVITY;
  const float b = grip > 0.0f ? -(S.curvature * S.speed * S.speed / grip) * p : 0.0f;
  const float cb = SimCos(b), sb = SimSin(b);
  const FloatVec rdir{cb * dir.x - sb * dir.y, sb * dir.x + cb * dir.y, 0.0f};
  float steer = 1.4f * ev + Dot(u, dir) * K * e - 0.3f * Dot(rdir, side) + ab;
  if (steer < ar - allowance) steer = ar - allowance;
  if (steer > ar + allowance) steer = ar + allowance;
  const float lock = AiCarSteeringLock(car);
  const float target = lock > 0.0f ? -(steer / lock) : 0.0f;
  d->steerTarget = target == target ? Clamp(target, -1.0f, 1.0f) : 0.0f;
  return 1;
}

// The grip and slip of this step for the learning.
void Measure(AiDriver* d, const PathInfoNode& S) {
  Car* car = d->car;
  float g = 0.0f;
  for (int i = 0; i < car->wheelCount; ++i) {
    const Wheel& w = car->wheels[i];
    float load = w.verticalLoad;
    if (AiWheelSlip(w) > AiWheelPeakSlip(w)) load *= AiWheelSlideGrip(w) * AiWheelSlideGrip(w);
    g += load;
  }
  ++d->gripSamples;
  d->gripSum += g / car->mass;
  if (!(car->speed > 0.5f * S.speed)) return;
  float sum[2] = {}, load[2] = {};
  bool flagged = false;
  for (int i = 0; i < car->wheelCount; ++i) {
    const Wheel& w = car->wheels[i];
    const int a = w.axleIndex ? 1 : 0;
    float ratio = 1.0f;
    if (AiWheelSlipFlag(w)) {
      flagged = true;
      const float peak = AiWheelPeakSlip(w);
      ratio = peak > 0.0f ? Clamp(AiWheelSlip(w) / peak, 0.5f, 1.5f) : 1.0f;
    }
    sum[a] += ratio * w.verticalLoad;
    load[a] += w.verticalLoad;
  }
  if (!flagged) return;
  float best = 0.0f;
  bool any = false;
  for (int a = 0; a < 2; ++a) {
    if (!(load[a] > 0.001f)) continue;
    const float mean = sum[a] / load[a];
    if (!any || mean > best) best = mean;
    any = true;
  }
  if (!any) return;
  ++d->slipSamples;
  d->slipSum += best;
}

}  // namespace

void AiDriverDrive(AiDriver* d, float /*dt*/) {
  Car* car = d->car;
  World* w = CurrentWorld;
  // Knowledge and the driver's place, while that place is unknown.
  if (d->follower.node < 0 && !d->follower.failed) {
    TrackPath* path = w ? w->drivingPath : nullptr;
    if (!path) {
      AddMessage(TXT_3a_ainorout, &Palette[12], MESSAGE_LOCAL);
      d->follower.failed = 1;
      d->state = AI_STOPPED;
      return;
    }
    if (!SetUpKnowledge(d, w, path)) return;
    if (d->knowledge.count <= 0) {
      d->state = AI_STOPPED;
      return;
    }
    if (d->follower.EnsurePosition(&car->position, FollowerFindPosition)) {
      d->follower.failed = 0;  // tried again next step
      d->follower.node = -1;
      return;
    }
    const int n = d->follower.node;
    if (n < 0 || n >= d->knowledge.count) {
      d->follower.node = -1;
      return;
    }
    d->currentShift = d->desiredShift = OffsetFrom(car->position, d->knowledge.nodes[n]);
  }
  // 2, 3.
  if (d->follower.failed) return;
  TrackPath* path = w ? w->drivingPath : nullptr;
  if (!path || d->knowledge.count != path->nodeCount || path->nodeCount < 2) {
    StopHere(d);
    return;
  }
  if (AiCarFinished(car)) {
    StopHere(d);
    return;
  }
  // Stuck: reverse out, or ask for the car to be reset.
  if ((CurrentRaceClock() & (AI_STUCK_INTERVAL - 1)) == 0 && d->IsStuck()) {
    if (car->follower.node >= 0 && car->follower.node < path->nodeCount) d->follower.node = car->follower.node;
    if (AiCarUp(car).z < 0.5f || AiCarNoReverse(car)) {
      car->controls.item[CC_RESET] = 1;
      return;
    }
    d->BeginReverseOut();
    return;
  }
  // Out of reverse and neutral.
  car->controls.item[CC_SHIFT_UP] = 0;
  if (car->gear < GEAR_FIRST) {
    if (!AiCarNoReverse(car)) {
      if (!car->upLatch) car->controls.item[CC_SHIFT_UP] = 1;
    } else {
      if (!car->downLatch) car->controls.item[CC_SHIFT_DOWN] = 1;
    }
    return;
  }
  // 6, 7.
  if (!(path->flags & PATH_NO_TRAFFIC)) d->UpdateTraffic();
  car->controls.item[CC_HANDBRAKE] = 0;
  d->throttleTarget = 0.0f;
  // The predicted position.
  const float T = d->predictTime;
  const FloatVec a = car->velocity + car->acceleration * (0.5f * T);
  FixedVec P = car->position;
  P.x += SimRound(a.x * T * 65536.0f);
  P.y += SimRound(a.y * T * 65536.0f);
  // The driver's node follows the predicted position one node a step.
  const bool closed = (path->flags & PATH_CLOSED) != 0;
  Follower& f = d->follower;
  if (Past(P, path->nodes[f.GetNextNode()]) > 0.0f) {
    if (!closed && f.node >= path->nodeCount - 1) {
      StopHere(d);
      return;
    }
    f.MoveForward();
    if (f.node >= path->nodeCount) f.node = 0;
    if (Past(P, path->nodes[f.GetNextNode()]) > 0.0f) return;
  } else if (Past(P, path->nodes[f.node]) < 0.0f) {
    if (!closed && f.node == 0) {
      StopHere(d);
      return;
    }
    f.MoveBack();
  }
  // The line sample at the predicted position.
  const int N = f.node, N1 = f.GetNextNode();
  const float dN = Past(P, path->nodes[N]), dN1 = Past(P, path->nodes[N1]);
  const float span = dN - dN1;
  float frac = (span > 0.001f || span < -0.001f) ? Clamp(dN / span, 0.0f, 1.0f) : 0.0f;
  PathInfoNode S;
  PathInfoNode::Interpolate(d->knowledge.nodes[N], d->knowledge.nodes[N1], frac, &S);
  // The direction of travel.
  FloatVec u = a;
  const float al = LengthOf(a);
  if (al > 0.001f)
    u = a * (1.0f / al);
  else
    u = AiCarForward(car);
  // A driver that has lost the path, or has stopped, brakes and lets go of the throttle.
  if (car->follower.node < 0 || d->state == AI_STOPPED) {
    d->brakeTarget = 1.0f;
    d->throttleTarget = 0.0f;
    d->steerTarget = 0.0f;
    return;
  }
  // 13-16.
  SetSpeedTargets(d, S, d->knowledge.nodes[N], d->knowledge.nodes[N1]);
  car->AiTractionAid(AiSkillFactor(AiRaceSkill()), &d->brakeTarget, &d->throttleTarget,
                     FloatVec{S.dir[0], S.dir[1], S.dir[2]});
  if (!SetSteerTarget(d, S, P, u)) return;
  Measure(d, S);
  if (car->follower.node != d->learnNode) d->LearnAtNode(car->follower.node);
}
