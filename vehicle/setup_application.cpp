// Setup application: the current setup and the definition turned into the
// values the car's step uses.
#include <cmath>
#include <initializer_list>

#include "base/config.h"
#include "base/sim_math.h"
#include "vehicle/car_class_presets.h"
#include "vehicle/car.h"
#include "vehicle/physics_float_ops.h"

namespace {

constexpr float kAeroFactor = 2.224908f;

// A NaN fails both comparisons and comes back unchanged, so RatioToUnits has to test for finite
// values itself.
float Clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

// 65534 is the full scale, so 65535 is brought down to it and a share taken as v / 65534 cannot
// pass 1.
uint16_t ClampUnits(uint16_t v) { return v > 65534 ? 65534 : v; }

// A ratio in 16-bit ratio units, clamped into range before the conversion.
uint16_t RatioToUnits(float ratio) {
  // Ratios from 0.5 to 7.5 spread over 0 to 65534: a ratio of 4.0 gives 3.5 x 65534 / 7 = 32767,
  // and UnitsToRatio turns that back into 4.0.
  float v = (ratio - 0.5f) * 65534.0f / 7.0f;
  if (!std::isfinite(v)) return 0;
  v = std::nearbyint(v);
  return static_cast<uint16_t>(Clamp(v, 0.0f, 65534.0f));
}

float UnitsToRatio(uint16_t v) { return 0.5f + 7.0f * static_cast<float>(v) / 65534.0f; }

// The contact tables of one axle for the tyre pressure p.
void BuildTyreTables(Axle* axle, float p) {
  // Fills one entry per deflection step from three regimes: a linear start, a round tyre pressed
  // flat, and a tyre squeezed down near the rim. The entries must be built in rising order, since
  // the later regimes carry over the displaced area and the last pressure.
  const float r = axle->tyreRadius;
  const float s = axle->radiusStep;
  const float rim = axle->rimRadius;
  const float w = axle->treadWidth;
  const float a = r - s;
  // With a + s = r this equals a x s / r, a little less than s. For r = 0.3 and s = 0.01, b is
  // about 0.0097 and t about 0.0197, so only the first entry falls in the linear branch.
  const float b = a - a * a / (a + s);
  const float l0 = 2.0f * SimSqrt(2.0f * a * b - b * b);
  const float t = b + s;
  const float u = r - (rim + 0.015f);
  const float area = kPi * (r * r - rim * rim);
  float v = 0.0f;
  // Entry k - 1 holds the deflection k x s; before the first entry the
  // pressure is p and the area 0.
  float lastPressure = p;
  float lastArea = 0.0f;
  for (int k = 1; k <= AXLE_CONTACT_STEPS; ++k) {
    const float x = static_cast<float>(k) * s;
    float pressure, contact;
    if (x < t) {
      contact = x * l0 / t * w;
      pressure = p;
    } else if (x <= u) {
      const float y = x - s;
      // The chord that a flat line cuts from a circle of radius a at depth y: half of it squared
      // is a x a - (a - y) x (a - y).
      const float e = 2.0f * SimSqrt(2.0f * a * y - y * y);
      v += e * s;
      // The pressure rises as the side area left for the air shrinks: once a tenth of it is
      // displaced, the pressure is p / 0.9.
      pressure = area * p / (area - v);
      contact = e * w;
    } else {
      pressure = lastPressure;
      // The pressure stays fixed here, so pressure x area grows by 300000 x s with each entry: by
      // 3000 for s = 0.01.
      contact = 300000.0f * s / pressure + lastArea;
    }
    axle->contactPressure[k - 1] = pressure;
    axle->contactArea[k - 1] = contact;
    lastPressure = pressure;
    lastArea = contact;
  }
}

void ClampAxle(const Car& car, int index, SetupAxle* a) {
  float low, high;
  car.GetRideHeightRange(index, &low, &high);
  a->rideHeight = Clamp(a->rideHeight, low, high);
  car.GetTrackWidthRange(index, &low, &high);
  a->track = Clamp(a->track, low, high);
  car.GetTyrePressureRange(index, &low, &high);
  a->tyrePressure = Clamp(a->tyrePressure, low, high);
  // Toe is held to 0.9 degrees either way and camber to 4.5, both in radians.
  a->toeIn = Clamp(a->toeIn, -0.005f * kPi, 0.005f * kPi);
  a->camber = Clamp(a->camber, -0.025f * kPi, 0.025f * kPi);
  a->diffSlipLimit = Clamp(a->diffSlipLimit, -10.0f, 10.0f);
  int tyreLow, tyreHigh;
  car.GetTyreTypeRange(&tyreLow, &tyreHigh);
  if (a->tyreType < tyreLow) a->tyreType = tyreLow;
  if (a->tyreType > tyreHigh) a->tyreType = tyreHigh;
}

// End codes of a frame member that mark the rear and the front anchors.
int32_t AnchorFlags(int16_t end) {
  // Both results share the bit 0x200 and differ in the other, 0x1000 or 0x800. Node numbers from 0
  // up give 0.
  if (end == -6 || end == -4 || end == -3) return 0x1200;
  if (end == -5 || end == -2 || end == -1) return 0xA00;
  return 0;
}

}  // namespace

// Follows the square root of the mass: 1000 gives 20000 and 200, and 4000 gives twice as much.
// Call it again whenever the mass changes.
void Car::UpdateSteeringFeel() {
  const float m = SimSqrt(mass / 1000.0f);
  steeringStiffness = 20000.0f * m;
  steeringDamping = 200.0f * m;
}

void Car::ApplyAxleGeometry(int mode) {
  const int unrestricted = carClass == 0 ? 1 : 0;
  // Only the front axle takes the steering offset, so steeringOffset has to be up to date before
  // this call.
  axles[1].BuildGeometry(steeringOffset, 0, colouredShape, mode, unrestricted);
  axles[0].BuildGeometry(0.0f, 0, colouredShape, mode, unrestricted);
}

void Car::ApplySetup() {
  const FloatVec before = MulVec(orientation, centre);
  ApplySetupLimits();
  const FloatVec after = MulVec(orientation, centre);
  displacement = after - before;
  ApplyDisplacement();
}

// Works on the stored setup in place, so held values replace the ones given. Later blocks read
// what earlier ones wrote, so their order matters; without a setup nothing changes.
void Car::ApplySetupLimits() {
  if (!hasSetup) return;
  CarSetup& s = setup;
  const CarClass& c = GetCarClass(carClass);

  // Gears: filled once from the present ratios, then non-increasing.
  if (s.gears[0] == SETUP_GEARS_UNSET)
    for (int i = 0; i < SETUP_GEAR_COUNT; ++i) s.gears[i] = RatioToUnits(gearRatios[2 + i]);
  // One pass is enough, as each gear meets a neighbour that is already lowered: 30000, 20000,
  // 25000, 22000 becomes 30000, 20000, 20000, 20000.
  for (int i = 1; i < SETUP_GEAR_COUNT; ++i)
    if (s.gears[i] > s.gears[i - 1]) s.gears[i] = s.gears[i - 1];
  for (int i = 0; i < SETUP_GEAR_COUNT; ++i) gearRatios[2 + i] = UnitsToRatio(s.gears[i]);

  // Class values.
  isKart = c.isKart;
  stiffness = ClassContactStiffness(c);
  damping = ClassContactDamping(c);

  // A caller's setup is held to the car's limits.
  if (setupIndex == -1) {
    // Setups with another index skip this block, but the gears above and the brakes and suspension
    // below are held for them too.
    s.undertray = ClampUnits(s.undertray);
    s.rearWing = ClampUnits(s.rearWing);
    s.frontWing = ClampUnits(s.frontWing);
    s.maxLock = Clamp(s.maxLock, kPi / 20.0f, kPi / 4.0f);
    // 22.5 degrees for a kart, 15 for other cars.
    const float angle = (isKart ? 0.125f : 0.0833333f) * kPi;
    s.caster = Clamp(s.caster, 0.0f, angle);
    s.inclination = Clamp(s.inclination, 0.0f, angle);
    s.scrubRadius = isKart ? Clamp(s.scrubRadius, 0.08f, 0.16f) : Clamp(s.scrubRadius, -0.02f, 0.04f);
    s.parallelSteer = Clamp(s.parallelSteer, 0.0f, 1.0f);
    s.centreDiffSlipLimit = Clamp(s.centreDiffSlipLimit, 0.0f, 10.0f);
    s.frontTorqueSplit = ClampUnits(s.frontTorqueSplit);
    s.finalDrive = ClampUnits(s.finalDrive);
    ClampAxle(*this, 0, &s.rear);
    ClampAxle(*this, 1, &s.front);
  }
  maxLock = s.maxLock;

  // 4, 5. Final drive, torque split, tyres.
  finalDrive = UnitsToRatio(s.finalDrive);
  torqueSplit = static_cast<float>(s.frontTorqueSplit) / 65534.0f;
  axles[0].tyreType = s.rear.tyreType;
  axles[0].tyrePressure = s.rear.tyrePressure;
  axles[1].tyreType = s.front.tyreType;
  axles[1].tyrePressure = s.front.tyrePressure;

  // Steering offset at the ground.
  const Axle& front = axles[1];
  // Sidewall height plus rim radius is the tyre's outer radius. With 0.2 x 0.5 + 0.2 = 0.3, an
  // inclination of 0.1 and no camber, the offset is 0.03 plus the scrub radius.
  steeringOffset = (front.tyreWidth * front.aspectRatio + front.rimRadius) * SimSin(s.inclination - SimSin(s.front.camber)) + s.scrubRadius;

  // Driving options from the settings.
  drivingOptions &= ~(DRIVE_GEAR_CUT | DRIVE_BLIP | DRIVE_AUTO_SHIFT | DRIVE_AUTO_CLUTCH | DRIVE_FLEXIBLE_STEER);
  if (CfgGearChangeCut) drivingOptions |= DRIVE_GEAR_CUT;
  if (CfgGearChangeBlip) drivingOptions |= DRIVE_BLIP;
  // Control type 1 shifts automatically when the shift mode is 0; other control types look at
  // CfgMouseAutoShift alone.
  if (CfgControlType == 1 ? CfgShiftMode == 0 : CfgMouseAutoShift != 0) drivingOptions |= DRIVE_AUTO_SHIFT;
  if (CfgAutoClutch) drivingOptions |= DRIVE_AUTO_CLUTCH;
  if (CfgFlexibleSteer) drivingOptions |= DRIVE_FLEXIBLE_STEER;

  // Rear wheels the size of the front ones.
  if (definitionFlags & CARDEF_WHEELS_NOT_RESCALED) {
    axles[0].tyreWidth = axles[1].tyreWidth;
    axles[0].aspectRatio = axles[1].aspectRatio;
    axles[0].rimRadius = axles[1].rimRadius;
    axles[0].rimWidth = axles[1].rimWidth;
  }
  ApplyWheelGeometry();

  // Frame sizes and flags.
  definitionFlags &= ~(CARDEF_FRAME_FLAGGED | CARDEF_FRAME_REAR_ANCHOR | CARDEF_FRAME_FRONT_ANCHOR);
  // Sizes and flags are cleared first because the member loop only ever raises them; otherwise
  // values from an earlier call would stay.
  for (int32_t i = 0; i < frameNodeCount; ++i) {
    frameNodes[i].size = 0.0f;
    frameNodes[i].flags &= ~1;
  }
  for (int32_t i = 0; i < frameMemberCount; ++i) {
    FrameMember& m = frameMembers[i];
    m.size = SimSqrt(m.density) * 0.01f;
    for (int16_t end : {m.a, m.b}) {
      definitionFlags |= AnchorFlags(end);
      // A negative end is a code, not a node index, so it must not reach frameNodes.
      if (end < 0 || end >= frameNodeCount) continue;
      FrameNode& node = frameNodes[end];
      if (node.size < m.size) node.size = m.size;
      if (m.flags & 1) {
        node.flags |= 1;
        definitionFlags |= CARDEF_FRAME_FLAGGED;
      }
    }
  }

  // Engine.
  engine.ApplyClassLimits(carClass);

  // Differentials: active when the axle has more than one wheel.
  int perAxle[2] = {0, 0};
  for (int32_t i = 0; i < wheelCount; ++i) ++perAxle[wheels[i].axleIndex ? 1 : 0];
  differentialActive[0] = perAxle[0] > 1;
  differentialActive[1] = perAxle[1] > 1;

  // Drive.
  if (driveType == 3) {
    // The two factors add up to 2: a split of 0.4 gives 1.2 at the rear and 0.8 at the front.
    rearTorqueFactor = 2.0f * (1.0f - torqueSplit);
    frontTorqueFactor = 2.0f * torqueSplit;
  } else {
    rearTorqueFactor = frontTorqueFactor = 1.0f;
  }
  // A class value of 4 keeps the car's own drive type.
  if (ClassDriveType(c) != 4) driveType = ClassDriveType(c);

  // Drivetrain efficiency.
  if (isKart) {
    drivetrainEfficiency = 0.9f;
    // Zeroed in the stored setup before the wheel loop below copies the toe angle from it.
    s.rear.toeIn = 0.0f;
    s.rear.camber = 0.0f;
    s.rear.diffSlipLimit = 0.0f;
  } else {
    drivetrainEfficiency = driveType == 3 ? 0.8f : 0.85f;
  }

  // Gear slots within the class.
  if (gearSlotCount < ClassLowestGearSlots(c)) gearSlotCount = ClassLowestGearSlots(c);
  if (gearSlotCount > ClassHighestGearSlots(c)) gearSlotCount = ClassHighestGearSlots(c);

  // Wheels.
  drivenWheelCount = 0;
  steeringInertia = 0.0f;
  for (int32_t i = 0; i < wheelCount; ++i) {
    Wheel& w = wheels[i];
    const bool front = w.axleIndex != 0;
    const Axle& axle = axles[front ? 1 : 0];
    const SetupAxle& sa = front ? s.front : s.rear;
    const float r = axle.tyreRadius;
    // 12 per unit of surface: two side discs, the tread band and the rim band. A radius of 0.3,
    // width of 0.2 and rim radius of 0.2 give about 14.3.
    w.mass = 12.0f * (2.0f * kPi * r * r + 2.0f * kPi * r * axle.tyreWidth +
                      2.0f * kPi * axle.rimRadius * axle.tyreWidth);
    w.rotationalInertia = 0.5f * w.mass * r * r;
    w.rideHeight = sa.rideHeight;
    // The spring and the two dampings start from 0: a kart keeps them so,
    // every other car takes its axle's values with the suspension below.
    w.suspensionStiffness = w.bumpDamping = w.reboundDamping = 0.0f;
    w.toeAngle = sa.toeIn;
    w.maximumTravel = axle.suspensionTop - w.rideHeight;
    if (w.maximumTravel < 0.0f) w.maximumTravel = 0.0f;
    if (front) {
      steeringInertia += 0.5f * w.mass * r * r;
      float a = 0.0f;
      // The axis leans in toward the middle of the car on both sides; a wheel within 0.1 of the
      // centre line stays upright.
      if (w.position.x > 0.1f) a = -s.inclination;
      if (w.position.x < -0.1f) a = s.inclination;
      const float ca = SimCos(a);
      // Of unit length for any pair of angles. A positive caster tips its upper end to the rear.
      w.steeringAxis = FloatVec{SimSin(a), -SimSin(s.caster) * ca, SimCos(s.caster) * ca};
      // Bit 2 of the drive type drives the front wheels and bit 1 the rear ones, so 3 drives both.
      w.driven = (driveType & 2) ? 1 : 0;
    } else {
      w.steeringAxis = FloatVec{0.0f, 0.0f, 1.0f};
      w.driven = (driveType & 1) ? 1 : 0;
    }
    if (w.driven) ++drivenWheelCount;
    w.suspensionDirection = axle.kind == 4 ? w.steeringAxis : FloatVec{0.0f, 0.0f, 1.0f};
  }

  // Tyre tables.
  BuildTyreTables(&axles[0], s.rear.tyrePressure);
  BuildTyreTables(&axles[1], s.front.tyrePressure);

  // Mass properties.
  ComputeMassModel(1);
  ComputeMassModel(2);
  UpdateSteeringFeel();

  // Offsets from the centre of mass and the hull's extents.
  for (int32_t i = 0; i < wheelCount; ++i) {
    // Taken after the mass model calls, because every offset here is measured from the centre of
    // mass.
    wheels[i].centreOfMassOffset = wheels[i].position - centre;
    axleOffsets[wheels[i].axleIndex ? 1 : 0] = wheels[i].centreOfMassOffset.y;
  }
  frontExtent = rearExtent = halfWidth = radius = 0.0f;
  for (int32_t i = 0; i < pointCount; ++i) {
    ContactPoint& p = points[i];
    p.localPosition = p.hullPosition - centre;
    if (p.localPosition.y > frontExtent) frontExtent = p.localPosition.y;
    if (-p.localPosition.y > rearExtent) rearExtent = -p.localPosition.y;
    // The half width is measured from the hull's own middle line, unlike the front and rear
    // extents, which start at the centre of mass.
    const float x = p.hullPosition.x < 0.0f ? -p.hullPosition.x : p.hullPosition.x;
    if (x > halfWidth) halfWidth = x;
    const float length = LengthOf(p.localPosition);
    if (length > radius) radius = length;
  }
  wheelbase = axleOffsets[1] - axleOffsets[0];

  // Brakes.
  float low, high;
  GetBrakeTorqueRange(&low, &high);
  s.brakeTorque = Clamp(s.brakeTorque, low, high);
  // A class without the balance flag gets 0, which leaves the front brakes at 0 and gives the rear
  // twice the brake torque.
  s.brakeBalance = ClassBalanceFlag(c) ? ClampUnits(s.brakeBalance) : 0;
  s.handbrakeTorque = Clamp(s.handbrakeTorque, low, high);
  const float balance = static_cast<float>(s.brakeBalance) / 65534.0f;
  // A balance of 0.6 with a torque of 1000 gives 1200 at the front and 800 at the rear.
  frontBrakeTorque = 2.0f * balance * s.brakeTorque;
  rearBrakeTorque = 2.0f * (1.0f - balance) * s.brakeTorque;
  handbrakeTorque = s.handbrakeTorque;
  for (int32_t i = 0; i < wheelCount; ++i)
    wheels[i].maximumBrakeTorque = wheels[i].axleIndex ? frontBrakeTorque : rearBrakeTorque;

  // Suspension.
  if (!isKart) {
    float springLow, springHigh, dampLow, dampHigh, antiRollHigh;
    GetSuspensionRanges(&springLow, &springHigh, &dampLow, &dampHigh, &antiRollHigh);
    for (SetupAxle* a : {&s.rear, &s.front}) {
      a->springStiffness = Clamp(a->springStiffness, springLow, springHigh);
      a->compressionDamping = Clamp(a->compressionDamping, dampLow, dampHigh);
      a->reboundDamping = Clamp(a->reboundDamping, dampLow, dampHigh);
      a->antiRoll = Clamp(a->antiRoll, 0.0f, antiRollHigh);
    }
    for (int32_t i = 0; i < wheelCount; ++i) {
      const SetupAxle& a = wheels[i].axleIndex ? s.front : s.rear;
      wheels[i].suspensionStiffness = a.springStiffness;
      wheels[i].bumpDamping = a.compressionDamping;
      wheels[i].reboundDamping = a.reboundDamping;
    }
  }

  // Aerodynamics.
  const float aero = ClassAeroScale(c);
  if (aero == 0.0f) {
    undertrayCoefficient = rearWingCoefficient = frontWingCoefficient = 0.0f;
    downforce = 0.0f;
    drag = ClassBaseDrag(c);
  } else {
    // A wing at 65534 units reaches aero x kAeroFactor x 0.333, about 0.74 for a class scale of 1.
    const float k = aero * kAeroFactor * 0.333f / 65534.0f;
    undertrayCoefficient = static_cast<float>(s.undertray) * k;
    rearWingCoefficient = static_cast<float>(s.rearWing) * k;
    frontWingCoefficient = static_cast<float>(s.frontWing) * k;
    downforce = undertrayCoefficient + rearWingCoefficient + frontWingCoefficient;
    drag = ClassBaseDrag(c) + 0.5f * downforce;
  }

  // Engine axis in the body frame.
  const float sign = definitionFlags & CARDEF_ENGINE_TURNING ? 1.0f : -1.0f;
  // A unit vector across the car for a transverse engine and along it otherwise; the sign carries
  // the turning direction.
  engineAxis = definitionFlags & CARDEF_TRANSVERSE_ENGINE ? FloatVec{sign, 0.0f, 0.0f} : FloatVec{0.0f, sign, 0.0f};

  // Estimated top speed.
  topSpeed = drag > 0.0f ? SimPow(engine.maximumPower * drivetrainEfficiency / drag, 1.0f / 3.0f) : 200.0f;
  // At top speed the power equals drag x speed cubed: 100000 x 0.8 / 0.64 = 125000 gives 50. The
  // negated test turns a NaN into 200 as well.
  if (!(topSpeed <= 200.0f)) topSpeed = 200.0f;
}
