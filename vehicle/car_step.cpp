// The second half of the car's step: air drag and downforce, the engine and
// steering, the wheel passes with their drive, brake, differential and
// anti-roll torques and tyre forces, the hull's contact forces, the
// integration of the body, and the test for a car that left the world.
#include "base/sim_math.h"
#include "vehicle/car_class_presets.h"
#include "vehicle/car.h"
#include "vehicle/car_step_hooks.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/surface_table.h"
#include "vehicle/tyre_step.h"
#include "vehicle/tyre_step_four.h"
#include "world/path/path_records.h"

namespace {

constexpr int SUB_STEPS = 20;
constexpr float SUB_STEP_FRACTION = 0.05f;
constexpr float SMALLEST_ROTATION = 0.00001f;
constexpr float STOPPED_WHEEL = 0.001f;       // rad/s; slower wheels get no brake or rolling torque
constexpr float ROTATION_LIMIT = 100.530975f;  // 32 pi
constexpr float ROTATION_TURN = 201.06195f;    // 64 pi
constexpr Fixed LOWEST_HEIGHT = -0x140000;     // -20 m
constexpr Fixed HIGHEST_HEIGHT = 0x500000;     // 80 m
constexpr float HIGHEST_SPEED = 200.0f;        // m/s
constexpr float BODY_DEPTH_LIMIT = 0.1f;       // m the body may sink into the world before it is held
constexpr int32_t GEAR_NEUTRAL = 1;

FloatVec Column(const FloatMatrix& m, int c) { return FloatVec{m.m[c], m.m[3 + c], m.m[6 + c]}; }

FloatVec Normalised(FloatVec v) {
  float l = LengthOf(v);
  return l > 0.0f ? v * (1.0f / l) : v;
}

// The wheel's mounting point relative to the centre of mass, body axes.
FloatVec MountingPoint(const Car& car, const Wheel& w) {
  return FloatVec{w.centreOfMassOffset.x, w.centreOfMassOffset.y, w.rideHeight - car.centre.z};
}

// The first two wheels of each axle (rear, front), -1 when missing, in one
// pass over the wheels.
void AxleWheels(const Car& car, int a[2], int b[2]) {
  a[0] = a[1] = b[0] = b[1] = -1;
  for (int32_t i = 0; i < car.wheelCount; ++i) {
    const int axle = car.wheels[i].axleIndex ? 1 : 0;
    if (a[axle] < 0) a[axle] = i;
    else if (b[axle] < 0) b[axle] = i;
  }
}

void BlendWheel(Wheel* w, float b, float a) {
  w->planePoints[2] = w->planePoints[0] * b + w->planePoints[1] * a;
  w->normals[2] = w->normals[0] * b + w->normals[1] * a;
  w->weights[2] = w->weights[0] * b + w->weights[1] * a;
}

void BlendPoint(ContactPoint* p, float b, float a) {
  p->planePoint = p->previousPlanePoint * b + p->newPlanePoint * a;
  p->normal = p->previousNormal * b + p->newNormal * a;
  p->weight = p->previousWeight * b + p->newWeight * a;
}

bool Finite(float v) { return v == v && v - v == 0.0f; }

// The tangent of a steer angle; a steady angle is not taken again.
float Tangent(Car* car, float angle) {
  return Remembered(&car->steerTangent, angle, [](float a) { return SimTan(a); });
}

float AckermannAngle(Wheel* w, float x) {
  return Remembered(&w->ackermannAngle, x, [](float v) { return SimAtan(v); });
}

// Whether a fine pass steps the car's four tyres together: four wheels of
// their own suspension.
bool FourTyresTogether(const Car& car, int coarse) {
  return tyre_model::kFourTyreStep && !coarse && car.isKart == 0 && car.wheelCount == 4;
}

// A wheel's steer angle: Ackermann angles blended with the parallel angle,
// and the toe.
float SteeredAngle(const Car& car, Wheel* w, float parallel) {
  const int front = w->axleIndex != 0;
  const float x = w->centreOfMassOffset.x;
  float angle = 0.0f;
  if (front && car.turnDirection == 1) angle = AckermannAngle(w, car.wheelbase / (car.turnRadius + x));
  else if (front && car.turnDirection == 2) angle = -AckermannAngle(w, car.wheelbase / (car.turnRadius - x));
  if (front && car.turnDirection != 0) angle = angle * (1.0f - parallel) + parallel * car.steerAngle;
  if (x < -0.001f) angle -= w->toeAngle;
  else if (x > 0.001f) angle += w->toeAngle;
  return angle;
}

}  // namespace

void Car::StepSteering(float h) {
  const float lock = hasSetup ? setup.maxLock : maxLock;
  if ((drivingOptions & DRIVE_FLEXIBLE_STEER) && steeringInertia > 0.0f) {
    steerRate += ((interpolatedSteerTarget - steerAngle) * steeringStiffness -
                  (steerRate - steerTargetRate) * steeringDamping + aligningSum) /
                 steeringInertia * h;
    steerAngle += h * steerRate;
    if (steerAngle > lock) {
      steerAngle = lock;
      steerRate = 0.0f;
    } else if (steerAngle < -lock) {
      steerAngle = -lock;
      steerRate = 0.0f;
    }
  } else {
    steerAngle = interpolatedSteerTarget;
  }
  if (steerAngle > 1e-5f) {
    turnDirection = 1;
    turnRadius = wheelbase / Tangent(this, steerAngle);
  } else if (steerAngle < -1e-5f) {
    turnDirection = 2;
    turnRadius = wheelbase / Tangent(this, -steerAngle);
  } else {
    turnDirection = 0;
  }
}

void Car::SetSteering() {
  steerAngle = interpolatedSteerTarget;
  steerRate = 0.0f;
  if (steerAngle > 1e-5f) {
    turnDirection = 1;
    turnRadius = wheelbase / Tangent(this, steerAngle);
  } else if (steerAngle < -1e-5f) {
    turnDirection = 2;
    turnRadius = wheelbase / Tangent(this, -steerAngle);
  } else {
    turnDirection = 0;
  }
}

void Car::StepWheels(float h, int coarse, float gravity, tyre_model::FourTyreSetup* four) {
  const FloatMatrix& R = orientation;
  aligningSum = 0.0f;
  const float drive = drivenWheelCount > 0
                          ? engine.OutputTorque() * drivetrainEfficiency / static_cast<float>(drivenWheelCount)
                          : 0.0f;
  const int rigidAxle = isKart != 0;
  // Differentials and anti-roll bars, rear axle first.
  int axleFirst[2], axleSecond[2];
  AxleWheels(*this, axleFirst, axleSecond);
  float axleMean[2] = {0.0f, 0.0f};
  for (int axle = 0; axle < 2; ++axle) {
    if (!differentialActive[axle]) continue;
    const int a = axleFirst[axle], b = axleSecond[axle];
    if (a < 0 || b < 0) continue;
    const SetupAxle* sa = hasSetup ? (axle ? &setup.front : &setup.rear) : nullptr;
    const float antiRoll = sa ? sa->antiRoll : 0.0f;
    const float coupling = sa ? sa->diffSlipLimit : 0.0f;
    const float F = (wheels[b].compression - wheels[a].compression) * antiRoll;
    wheels[a].antiRollForce = F;
    wheels[b].antiRollForce = -F;
    if (wheels[a].driven) {
      const float D = (wheels[b].angularVelocity - wheels[a].angularVelocity) * coupling;
      wheels[a].differentialTorque = D;
      wheels[b].differentialTorque = -D;
    }
    axleMean[axle] = 0.5f * (wheels[a].angularVelocity + wheels[b].angularVelocity);
  }
  const float centreCoupling = hasSetup ? setup.centreDiffSlipLimit : 0.0f;
  if (driveType == 3 && centreCoupling > 0.0f) {
    const float C = (axleMean[1] - axleMean[0]) * centreCoupling * 0.5f;
    for (int32_t i = 0; i < wheelCount; ++i) wheels[i].differentialTorque += wheels[i].axleIndex ? -C : C;
  }
  const float lock = hasSetup ? setup.maxLock : maxLock;
  (void)lock;
  const float parallel = hasSetup ? setup.parallelSteer : 0.0f;
  const float handbrakePerWheel = hasSetup ? setup.handbrakeTorque : handbrakeTorque;
  const float heatScale = mass > 0.0f ? h * 50.0f / mass : 0.0f;
  const float invH = 1.0f / h;
  float turn = 0.0f;
  // Four wheels of their own suspension take the fine tyre step together.
  const bool fourTyres = FourTyresTogether(*this, coarse);
#if defined(__SSE2__)
  if (fourTyres) {
    using namespace tyre_model::four;
    tyre_model::FourTyreSetup passOwn;
    if (four == nullptr) four = &passOwn;
    if (!four->taken) {
      Wheel* const w[4] = {&wheels[0], &wheels[1], &wheels[2], &wheels[3]};
      const Axle* const a[4] = {&axles[w[0]->axleIndex != 0 ? 1 : 0], &axles[w[1]->axleIndex != 0 ? 1 : 0],
                                &axles[w[2]->axleIndex != 0 ? 1 : 0], &axles[w[3]->axleIndex != 0 ? 1 : 0]};
      four->Take(w, a, gravity, centre.z, frontTorqueFactor, rearTorqueFactor);
    }
    tyre_model::FourTyreSetup& c = *four;
    if (c.blendGiven) c.Blend(c.blendBefore, c.blendAfter);
    Wheel* const* w = c.wheel;
    const V zero = _mm_setzero_ps();
    // Suspension travel within its range.
    V rate = c.compressionRate;
    V compression = _mm_add_ps(c.compression, _mm_mul_ps(All(h), rate));
    const V below = _mm_cmplt_ps(compression, zero);
    const V above = _mm_andnot_ps(below, _mm_cmpgt_ps(compression, c.maximumTravel));
    compression = Pick(below, zero, Pick(above, c.maximumTravel, compression));
    rate = _mm_andnot_ps(_mm_or_ps(below, above), rate);
    for (int i = 0; i < 4; ++i) w[i]->steerAngle = SteeredAngle(*this, w[i], parallel);
    // Drive, differential, brake, rolling and handbrake torque.
    V T = Lanes(w, [](const Wheel& x) { return x.differentialTorque; });
    if (gear != GEAR_NEUTRAL) {
      V driven = _mm_add_ps(T, All(drive));
      if (driveType == 3) driven = _mm_mul_ps(driven, c.torqueFactor);
      T = Pick(c.driven, driven, T);
    }
    const V rolling = _mm_mul_ps(c.rolling, c.verticalLoad);
    V resist = _mm_add_ps(_mm_add_ps(_mm_mul_ps(All(brakeFilter), c.maximumBrakeTorque), rolling), All(0.1f));
    resist = Pick(c.rear, _mm_add_ps(resist, All(handbrakePerWheel * handbrakeFilter)), resist);
    const V spin = c.angularVelocity;
    const V forwards = _mm_cmpgt_ps(spin, All(STOPPED_WHEEL));
    const V backwards = _mm_andnot_ps(forwards, _mm_cmplt_ps(spin, All(-STOPPED_WHEEL)));
    T = Pick(forwards, _mm_sub_ps(T, resist), Pick(backwards, _mm_add_ps(T, resist), T));
    // The wheel centres, world axes from the car's position.
    const V3 point = Add(c.mounting, Scaled(c.suspensionDirection, compression));
    const V3 pivots = Add(MulVec(R, point), V3{All(displacement.x), All(displacement.y), All(displacement.z)});
    tyre_model::StepFourTyres(c, R, pivots, T, compression, rate, &aligningSum, h, invH, remote, heatScale);
    if (four == &passOwn) passOwn.Put();
    for (int32_t i = 0; i < 4; ++i) {
      if (w[i]->driven) turn += (w[i]->axleIndex != 0 ? frontTorqueFactor : rearTorqueFactor) * w[i]->angularVelocity * h;
    }
  }
#endif
  for (int32_t i = 0; !fourTyres && i < wheelCount; ++i) {
    Wheel& w = wheels[i];
    const int front = w.axleIndex != 0;
    const Axle& axle = axles[front ? 1 : 0];
    // Suspension travel within its range.
    if (!coarse && !rigidAxle) {
      w.compression += h * w.compressionRate;
      if (w.compression < 0.0f) {
        w.compression = 0.0f;
        w.compressionRate = 0.0f;
      } else if (w.compression > w.maximumTravel) {
        w.compression = w.maximumTravel;
        w.compressionRate = 0.0f;
      }
    }
    w.steerAngle = SteeredAngle(*this, &w, parallel);
    // Drive, differential, brake, rolling and handbrake torque.
    float T = w.differentialTorque;
    if (w.driven && gear != GEAR_NEUTRAL) {
      T += drive;
      if (driveType == 3) T *= front ? frontTorqueFactor : rearTorqueFactor;
    }
    const int kind = w.surfaceKind >= 0 && w.surfaceKind < SURFACE_KINDS ? w.surfaceKind : 0;
    const float rolling = SurfaceTable[kind].rolling * axle.tyreRadius * w.verticalLoad;
    float resist = brakeFilter * w.maximumBrakeTorque + rolling + 0.1f;
    if (!front) resist += handbrakePerWheel * handbrakeFilter;
    if (w.angularVelocity > STOPPED_WHEEL) T -= resist;
    else if (w.angularVelocity < -STOPPED_WHEEL) T += resist;
    // The wheel centre, world axes from the car's position.
    FloatVec point = MountingPoint(*this, w);
    if (!coarse) point += w.suspensionDirection * w.compression;
    const FloatVec pivot = MulVec(R, point) + displacement;
    const int independent = !rigidAxle;
    const int second = front ? 1 : !rigidAxle;
    if (coarse) {
      tyre_model::StepTyre(&w, &axle, R, pivot, T, nullptr, independent, second, h, invH, gravity, remote, heatScale,
                           true);
    } else {
      tyre_model::StepTyre(&w, &axle, R, pivot, T, &aligningSum, independent, second, h, invH, gravity, remote,
                           heatScale, false);
    }
    if (w.driven) turn += (front ? frontTorqueFactor : rearTorqueFactor) * w.angularVelocity * h;
  }
  aligningMean += aligningSum;
  // A rigid axle turns both its wheels together.
  if (rigidAxle) {
    const int a = axleFirst[0], b = axleSecond[0];
    if (a >= 0 && b >= 0) {
      const float mean = 0.5f * (wheels[a].angularVelocity + wheels[b].angularVelocity);
      wheels[a].angularVelocity = wheels[b].angularVelocity = mean;
      float r = wheels[a].rotationAngle + mean * h;
      if (r > ROTATION_LIMIT) r -= ROTATION_TURN;
      else if (r < -ROTATION_LIMIT) r += ROTATION_TURN;
      wheels[a].rotationAngle = wheels[b].rotationAngle = r;
    }
  }
  if (drivenWheelCount > 0) {
    const float n = static_cast<float>(drivenWheelCount);
    const float out = invH * finalDrive * turn / n;
    gearboxOutput = out < 0.0f ? -out : out;
    if (gear == GEAR_NEUTRAL) {
      engine.clutchAngle = engine.crankAngle;
    } else {
      const float g = turn / n * engine.driveRatio;
      engine.clutchAngle += g;
      if (coarse && engine.clutchEngagement > 0.5f) {
        engine.crankAngle += g;
        const float s = g / h;
        engine.speed = s > 0.0f ? s : 0.0f;
      }
    }
  }
}

void Car::StepMotion(float dt, float gravity) {
  // 1, 2. Air drag and the downforce factor, once per step.
  const FloatVec air = velocity - airVelocity;
  airspeed = LengthOf(air);
  const FloatVec dragForce = air * -(airspeed * drag);
  float downFactor = 0.0f;
  if (GetCarClass(carClass).extra2 != 0.0f) {
    const float f = Dot(Column(orientation, 1), air) * airspeed;
    if (f > 0.0f) downFactor = f;
  }
  const float axleCoefficients[2] = {rearWingCoefficient, frontWingCoefficient};
  float wheelMass = 0.0f;
  for (int32_t i = 0; i < wheelCount; ++i) wheelMass += wheels[i].mass;
  const float sprungMass = mass - wheelMass;
  const float invMass = mass > 0.0f ? 1.0f / mass : 0.0f;
  const int coarse = coarseStep != 0;
  const float h = coarse ? dt : dt * SUB_STEP_FRACTION;
  const int passes = coarse ? 1 : SUB_STEPS;

  steerTargetRate = (steerTarget - previousSteerTarget) / dt;
  if (coarse) {
    interpolatedSteerTarget = steerTarget;
    SetSteering();
    torque = FloatVec{0.0f, 0.0f, 0.0f};
    if (gear == GEAR_NEUTRAL || engine.clutchEngagement <= 0.5f) {
      engine.StepFree(dt);
      engine.clutchAngle = engine.crankAngle;
    } else {
      engine.StepCoupled();
    }
  } else {
    interpolatedSteerTarget = previousSteerTarget;
    aligningMean = 0.0f;
  }
  const FloatVec engineAxisWorld = MulVec(orientation, engineAxis);
  const float steerStep = (steerTarget - previousSteerTarget) * SUB_STEP_FRACTION;
  // Whether any hull point has a contact this step (state not 0): without
  // one the sub-steps have no point to blend and no point force to add, as
  // the contact pass clears every point's force and contact on the first
  // of them.
  bool touching = false;
  for (int32_t i = 0; i < pointCount; ++i) touching |= points[i].state != 0;
  tyre_model::FourTyreSetup four;
  const bool fourTyres = FourTyresTogether(*this, coarse);

  for (int n = passes; n >= 1; --n) {
    const int k = passes - n;
    if (!coarse) {
      interpolatedSteerTarget += steerStep;
      StepSteering(h);
      torque = engineAxisWorld * engine.StepFree(h);
    }
    displacement += velocity * h;
    const FloatVec omega = AngularVelocity(&orientation);
    const float a = LengthOf(omega) * h;
    if (a > SMALLEST_ROTATION) {
      FloatMatrix rotation;
      const float r = 1.0f / LengthOf(omega);
      AxisAngleMatrix(&rotation, omega.x * r, omega.y * r, omega.z * r, a);
      orientation = MulMatrices(rotation, orientation);
    }
    angularVelocityOut = omega;
    const float b = coarse ? 0.0f : static_cast<float>(n) * SUB_STEP_FRACTION;
    const float c = coarse ? 1.0f : static_cast<float>(k) * SUB_STEP_FRACTION;
    if (fourTyres) {
      four.blendBefore = b;
      four.blendAfter = c;
      four.blendGiven = true;
    } else {
      for (int32_t i = 0; i < wheelCount; ++i)
        if (wheels[i].contactFound) BlendWheel(&wheels[i], b, c);
    }
    StepWheels(h, coarse, gravity, &four);
    if (touching) {
      for (int32_t i = 0; i < pointCount; ++i)
        if (points[i].state != 0) BlendPoint(&points[i], b, c);
    }
    // Without a touching point the contact pass only clears the points on
    // the first sub-step and sets their anchors on the last, and no point
    // is deep in contact.
    if (touching || n == passes || n == 1)
      ApplyContactForces(h, (n == passes ? CONTACT_SUB_STEP_FIRST : 0) | (n == 1 ? CONTACT_SUB_STEP_LAST : 0));
    if (touching) HoldDeepContacts(BODY_DEPTH_LIMIT);

    // Forces: drag, downforce, tyres, hull contacts and gravity.
    force = dragForce;
    const FloatVec up = Column(orientation, 2);
    if (downFactor > 0.0f) {
      force -= up * (downFactor * downforce);
      const FloatVec forward = Column(orientation, 1);
      const float levers[2] = {axleOffsets[0], axleOffsets[1]};
      for (int axle = 0; axle < 2; ++axle) {
        const FloatVec push = up * -(downFactor * axleCoefficients[axle]);
        torque += Cross(forward * levers[axle], push);
      }
    }
    for (int32_t i = 0; i < wheelCount; ++i) {
      force += wheels[i].force;
      torque += Cross(wheels[i].contactCentre - displacement, wheels[i].force);
    }
    for (int32_t i = 0; touching && i < pointCount; ++i) {
      if (!points[i].inContact) continue;
      force += points[i].force;
      torque += Cross(points[i].anchor - displacement, points[i].force);
    }
    const FloatVec d = MulVec(orientation, massResult.sprungOffset);
    force.z += sprungMass * gravity;
    torque += FloatVec{d.y * sprungMass * gravity, -d.x * sprungMass * gravity, 0.0f};
    velocity += force * (h * invMass);
    angularMomentum += torque * h;
    if (!coarse) {
      forceFilter = forceFilter * 0.995f + force * 0.005f;
      angularVelocityFilter = angularVelocityFilter * 0.995f + omega * 0.005f;
    }
  }
  // The tyre state the fine passes kept in lanes back into the wheels.
  if (four.taken) four.Put();
  if (coarse) {
    engine.displayedBoost = engine.manifoldGauge > 0.0f ? engine.manifoldGauge : 0.0f;
  } else {
    const float boost = 0.95f * engine.displayedBoost + 0.05f * engine.manifoldGauge;
    engine.displayedBoost = boost > 0.0f ? boost : 0.0f;
    aligningMean *= SUB_STEP_FRACTION;
  }

  // Fold the displacement into the position.
  ApplyDisplacement();
  // Re-orthonormalise the orientation.
  {
    const FloatVec f = Normalised(Column(orientation, 1));
    const FloatVec u = Normalised(Cross(Column(orientation, 0), f));
    const FloatVec r = Cross(f, u);
    orientation = FloatMatrix{{r.x, f.x, u.x, r.y, f.y, u.y, r.z, f.z, u.z}};
  }
  // Outputs.
  acceleration = acceleration * 0.94f + force * (0.06f * invMass);
  const float g = mass > 0.0f ? 1.0f / (mass * 9.81f) : 0.0f;
  gForce = MulTransposedVec(orientation, forceFilter) * g;
  speed = LengthOf(velocity);
  // A car that left the world, or whose state is no longer finite,
  // stops: without a path to put it back on, it is out of the world.
  const bool finite = Finite(speed) && Finite(orientation.m[0] + orientation.m[4] + orientation.m[8]) &&
                      Finite(LengthOf(angularMomentum));
  if (!finite || position.z < LOWEST_HEIGHT || position.z > HIGHEST_HEIGHT || speed > HIGHEST_SPEED) {
    const TrackPath* path = follower.path;
    if (finite && path && path->nodeCount > 0) {
      int32_t next = follower.node + 1;
      if (next < 0 || next >= path->nodeCount) next = 0;
      const PathNode* node = &path->nodes[next];
      const FloatVec at = FixedDifference(position, node->centre);
      pathOffset = at.x * node->direction[1] - at.y * node->direction[0];
      PutBackOnPath(node, 0);
    } else {
      outOfWorld = 1;
    }
  }
  // Where the car now is on the track.
  if (!ResimulatingRemoteCar) UpdatePathProgress(dt);
  // Three wheels on grass or gravel are told to the race, which loses a
  // checked hot lap then.
  if (CarLeftTrackHandler && !IsOnTrack()) CarLeftTrackHandler(this);
}

void (*CarLeftTrackHandler)(Car* car) = nullptr;
bool (*NearbyObjectTakesShadow)(ContactObject* object, int32_t belowHeight) = nullptr;
