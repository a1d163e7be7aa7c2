/*
 * Drives one car by computer. Update first rebuilds the racing-line knowledge if a lap asked for
 * it, then runs the handler of the current state, and finally moves the pedals and steering
 * towards the throttle, brake and steer targets. Gear requests and the handbrake bypass that
 * smoothing: the handlers here write them straight into the car's controls. The car must be
 * attached before Reset, which derives the braking and steering rates from its figures.
 */
#include "world/ai_driver.h"

#include <cstring>

#include "base/sim_random.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "base/sim_math.h"
#include "world/race_reader.h"
#include "vehicle/car.h"
#include "world/ai_car_terms.h"
#include "world/racing_line.h"
#include "world/world.h"

namespace {

constexpr float PI = 3.14159265f;
constexpr int32_t GEAR_REVERSE = 0;
constexpr int32_t GEAR_FIRST = 2;
constexpr uint16_t FULL = 65535;

// Writes 1 when the request reads 0, else 0: a held request is released
// every other step.
void Pulse(Car* car, int item, bool want) {
  uint16_t& v = car->controls.item[item];
  v = want && v == 0 ? 1 : 0;
}

// Lands exactly on the target instead of overshooting: 0.95 towards 1.0 by 0.1 gives 1.0. The step
// must not be negative.
float MoveTowards(float value, float target, float step) {
  if (value < target) return value + step < target ? value + step : target;
  if (value > target) return value - step > target ? value - step : target;
  return value;
}

uint16_t Pedal(float v) {
  int32_t r = SimRound(v * 65535.0f);
  if (r < 0) r = 0;
  if (r > 65535) r = 65535;
  return static_cast<uint16_t>(r);
}

}  // namespace

int AiRaceSkill() {
  if (!RaceRunning()) return AI_SKILL_LEVELS - 1;
  int s = CurrentRaceAiSkill();
  return s >= AI_SKILL_LEVELS ? AI_SKILL_LEVELS - 1 : s;
}

AiDriver::AiDriver() {
  std::memset(name, 0, sizeof name);
  std::memset(carName, 0, sizeof carName);
  car = nullptr;
  state = 0;
  aligned = 0;
  throttleTarget = steerTarget = brakeTarget = 0.0f;
  std::memset(stuckSamples, 0, sizeof stuckSamples);
  learnNode = -1;
  gripSamples = slipSamples = 0;
  gripSum = slipSum = 0.0f;
  predictTime = 0.0f;
  knowledgeChanged = reoptimise = 0;
  params = {AI_DEFAULT_PARAMS[0], AI_DEFAULT_PARAMS[1], AI_DEFAULT_PARAMS[2], AI_DEFAULT_PARAMS[3],
            AI_DEFAULT_PARAMS[4]};
  steerRate = PI;
  brakeDecel = downforceRatio = 0.0f;
  desiredShift = currentShift = 0.0f;
  avoiding = barrierAhead = pullIn = 0;
  speedCap = 0.0f;
  opponentIndex = 0;
  toOpponent[0] = toOpponent[1] = toOpponent[2] = 0.0f;
  opponentDistance = 0.0f;
  std::memset(opponents, 0, sizeof opponents);
}

AiDriver::~AiDriver() { knowledge.Free(); }

void AiDriver::Reset() {
  state = AI_WAIT;
  aligned = 0;
  follower.Reset();
  throttleTarget = steerTarget = brakeTarget = 0.0f;
  learnNode = -1;
  gripSamples = slipSamples = 0;
  gripSum = slipSum = 0.0f;
  predictTime = 0.2f;
  // Without a car of positive mass the three derived rates keep their earlier values.
  if (car && car->mass > 0.0f) {
    const float m = car->mass;
    const float r0 = car->axles[0].tyreRadius, r1 = car->axles[1].tyreRadius;
    const float t0 = r0 > 0.0f ? car->rearBrakeTorque / r0 : 0.0f;
    const float t1 = r1 > 0.0f ? car->frontBrakeTorque / r1 : 0.0f;
    // Torque over radius is the force at one wheel, doubled for the two wheels of an axle. With
    // 600 and 900 N m on 0.3 m tyres and 1000 kg, this is 2 x (2000 + 3000) / 1000 = 10 m/s^2.
    brakeDecel = 2.0f * (t0 + t1) / m;
    downforceRatio = car->downforce / (m * 9.81f);
    // Lighter cars steer faster: 1500 kg gives PI per second on the -1 to 1 steering scale, 6000
    // kg half of that.
    steerRate = SimSqrt(1500.0f / m) * PI;
  }
  ResetStuckSamples();
  desiredShift = currentShift = 0.0f;
  std::memset(opponents, 0, sizeof opponents);
  // No traffic yet: the flags and the opponent under view of the last
  // race's final step do not carry into the next.
  avoiding = barrierAhead = pullIn = 0;
  speedCap = AI_FREE_SPEED;
  opponentIndex = 0;
  toOpponent[0] = toOpponent[1] = toOpponent[2] = 0.0f;
  opponentDistance = 0.0f;
}

void AiDriver::OnLapCompleted() {
  // Only flags are set here; the costly work waits for the next Update in which the car is in
  // play.
  knowledgeChanged = 1;
  reoptimise = 1;
}

void AiDriver::ResetStuckSamples() {
  // Placeholder points near the world origin replace the real history, so a car elsewhere needs
  // four fresh samples before it can count as stuck.
  for (int i = 0; i < 4; ++i) stuckSamples[i] = FixedVec{8192 * i, 0, 0};
}

int AiDriver::IsStuck() {
  // The window slides by one, and the car is stuck only if all three older samples lie within the
  // radius of the newest. Height is left out.
  for (int i = 0; i < 3; ++i) stuckSamples[i] = stuckSamples[i + 1];
  stuckSamples[3] = FixedVec{car->position.x, car->position.y, 0};
  for (int i = 0; i < 3; ++i)
    if (Length2D(stuckSamples[i].x - stuckSamples[3].x, stuckSamples[i].y - stuckSamples[3].y) > AI_STUCK_RADIUS)
      return 0;
  ResetStuckSamples();
  return 1;
}

void AiDriver::Update(float dt) {
  if (!car) return;
  car->controls.item[CC_RESET] = 0;
  if (AiCarOutOfPlay(car)) return;
  if (reoptimise) {
    World* w = CurrentWorld;
    TrackPath* path = w ? w->drivingPath : nullptr;
    // The knowledge must match the path node for node; otherwise the rebuild is skipped and the
    // request is still cleared below.
    if (path && knowledge.count == path->nodeCount && knowledge.count > 0) {
      const int skill = AiRaceSkill();
      const float m = car->mass;
      const float P = AiCarPowerPerMass(car);
      const float D = car->drag / m;
      const int tyreA = car->axles[0].tyreType, tyreB = car->axles[1].tyreType;
      AIOPT(path, &knowledge, car->halfWidth, tyreA, tyreB, skill, P, brakeDecel, D);
      knowledge.CopyIdealX(path);
      // Speeds and wall margins are worked out only after this succeeds. On failure the driver
      // stops for good measure of safety in state only: this step returns before the controls are
      // applied.
      if (!knowledge.SetupData(path, car->halfWidth, tyreA, tyreB)) {
        AddErrorMessage(TXT_3a_aiinvpth);
        knowledge.Free();
        state = AI_STOPPED;
        reoptimise = 0;
        return;
      }
      knowledge.ComputeSpeeds(path, skill, P, brakeDecel, D);
      knowledge.MarkWallMargins(path, car->halfWidth);
    }
    reoptimise = 0;
  }
  switch (state) {
    case AI_WAIT: WaitForStart(); break;
    case AI_DRIVE: AiDriverDrive(this, dt); break;
    case AI_REVERSE_OUT: ReverseOut(); break;
    case AI_STOPPED: Stop(); break;
    default: break;
  }
  AiDriverApplyControls(this, dt);
}

void AiDriver::WaitForStart() {
  car->controls.item[CC_HANDBRAKE] = FULL;
  const int lights = CurrentWorld ? CurrentWorld->lightState : 0;
  float revs = 0.0f;
  if (lights == 3)
    revs = AiCarStartRevs(car, 0);
  else if (lights == 1 || lights == 2 || lights == 4)
    revs = AiCarStartRevs(car, 1);
  if (revs > car->engine.speed) {
    // Four random bits must all be set, one pattern in sixteen, so drivers do not all open the
    // throttle on the same step. Once set, the target holds until the revs are reached.
    if ((NextSimRandom() & 0xF000) == 0xF000) throttleTarget = 1.0f;
  } else {
    throttleTarget = 0.0f;
  }
  const int laps = CurrentRaceLaps();
  // With a lap count the start waits for light state 4; with none, the race clock alone releases
  // the car.
  if (laps != 0 ? lights == 4 : CurrentRaceClock() >= 100) {
    state = AI_DRIVE;
    aligned = 0;
  }
}

void AiDriver::BeginDrive() {
  state = AI_DRIVE;
  aligned = 0;
  steerTarget = throttleTarget = 0.0f;
  desiredShift = 0.0f;
  car->controls.item[CC_SHIFT_UP] = !car->upLatch && car->gear < GEAR_FIRST ? 1 : 0;
  car->controls.item[CC_SHIFT_DOWN] = 0;
}

void AiDriver::BeginReverseOut() {
  state = AI_REVERSE_OUT;
  aligned = 0;
  steerTarget = throttleTarget = 0.0f;
  desiredShift = 0.0f;
  car->controls.item[CC_SHIFT_UP] = 0;
  car->controls.item[CC_SHIFT_DOWN] = !car->downLatch && car->gear > GEAR_REVERSE ? 1 : 0;
}

void AiDriver::ReverseOut() {
  // The driver's own follower only shows whether it has a place on the path; the node used for
  // steering below comes from the car's follower.
  if (follower.node < 0) {
    BeginDrive();
    return;
  }
  car->controls.item[CC_SHIFT_DOWN] = 0;
  if (car->gear != GEAR_REVERSE) {
    if (!car->downLatch) car->controls.item[CC_SHIFT_DOWN] = 1;
    return;
  }
  const TrackPath* path = car->follower.path;
  const int n = car->follower.node;
  if (!path || n < 0 || n >= path->nodeCount) {
    BeginDrive();
    return;
  }
  const PathNode& node = path->nodes[n];
  // The mask picks one step in every AI_STUCK_INTERVAL, which requires the interval to be a power
  // of two.
  if ((CurrentRaceClock() & (AI_STUCK_INTERVAL - 1)) == 0) {
    if (IsStuck()) {
      BeginDrive();
      return;
    }
    const FloatVec f = AiCarForward(car);
    const float dx = node.direction[0], dy = node.direction[1];
    const float dot = dx * f.x + dy * f.y;
    const float lengths = SimSqrt(dx * dx + dy * dy) * SimSqrt(f.x * f.x + f.y * f.y);
    // The cosine must exceed 0.5, so the nose is within 60 degrees of the path direction.
    // Requiring a positive dot also rejects a zero-length direction.
    if (dot > 0.0f && dot > 0.5f * lengths) aligned = 1;
  }
  if (aligned) {
    brakeTarget = 1.0f;
    throttleTarget = 0.0f;
  } else {
    brakeTarget = 0.0f;
    throttleTarget = 0.5f;
  }
  const float v = car->speed;
  if (v >= 0.5f) {
    const float lock = AiCarSteeringLock(car);
    // The cross product over speed is the sine of the angle between travel and path, for a unit
    // direction. A sine of 0.2 asks for 0.28 rad, which is half of a 0.56 rad lock. The speed test
    // above keeps the divisor away from zero.
    float s = -(1.4f * (node.direction[1] * car->velocity.x - node.direction[0] * car->velocity.y) / v);
    s = lock > 0.0f ? s / lock : 0.0f;
    steerTarget = s < -1.0f ? -1.0f : s > 1.0f ? 1.0f : s;
  } else {
    steerTarget = 0.0f;
    // Drive is engaged only once the brakes have brought the aligned car below 0.5 m/s.
    if (aligned) BeginDrive();
  }
}

void AiDriver::Stop() {
  const float v = car->speed;
  const int g = car->gear;
  if (!AiCarNoReverse(car)) {
    // Gear 1, between reverse and first, draws neither request, so the gearbox settles in neutral.
    if (v < 5.0f) {
      Pulse(car, CC_SHIFT_DOWN, g >= GEAR_FIRST);
      Pulse(car, CC_SHIFT_UP, g == GEAR_REVERSE);
    }
  } else if (v < 2.0f) {
    Pulse(car, CC_SHIFT_DOWN, g >= GEAR_FIRST + 1);
    Pulse(car, CC_SHIFT_UP, g == GEAR_FIRST);
  }
  throttleTarget = 0.0f;
  // The foot brake holds until the car is almost still, then the handbrake takes over.
  if (v >= 0.05f) {
    brakeTarget = 1.0f;
  } else {
    brakeTarget = 0.0f;
    car->controls.item[CC_HANDBRAKE] = FULL;
  }
}

void AiDriverApplyControls(AiDriver* d, float dt) {
  Car* car = d->car;
  uint16_t* c = car->controls.item;
  const float t = static_cast<float>(c[CC_THROTTLE]) / 65536.0f;
  const float b = static_cast<float>(c[CC_BRAKE]) / 65536.0f;
  if (car->engine.speed > 0.95f * car->engine.maximumSpeed) d->throttleTarget = 0.0f;
  // One pedal moves only while the other rests at 0.
  if (b == 0.0f) c[CC_THROTTLE] = Pedal(MoveTowards(t, d->throttleTarget, 10.0f * dt));
  // Both tests use the values read at the start, so the brake begins to move the step after the
  // throttle reaches 0. At 10 per second a full pedal takes about 0.1 s.
  if (t == 0.0f) c[CC_BRAKE] = Pedal(MoveTowards(b, d->brakeTarget, 10.0f * dt));
  const float s = (static_cast<float>(c[CC_STEER]) - 32768.0f) / 32767.0f;
  float target = d->steerTarget;
  if (!(target == target)) target = 0.0f;  // never steer towards a NaN
  const float moved = MoveTowards(s, target, dt * d->steerRate);
  // Centre is 32768, so 1.0 becomes 65535 and -1.0 becomes 1.
  int32_t steer = 32768 + SimRound(moved * 32767.0f);
  if (steer < 0) steer = 0;
  if (steer > 65535) steer = 65535;
  c[CC_STEER] = static_cast<uint16_t>(steer);
}
