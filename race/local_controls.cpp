/*
 * Reads the bound axes, mouse and keys and reduces them to the integer items that drive the car.
 * SampleLocalControls refreshes the axes first, then calls one sampler per item; each picks its
 * device from the settings. Key ramps and steering smoothing carry their state in the session
 * (pedalLevels, keyboardSteer, steerSmoothed), so a sampler called twice in a frame would advance
 * them twice. One-shot requests arrive through pulseControls and are cleared once copied.
 */
#include "race/local_controls.h"

#include "base/config.h"
#include "input/control_bindings.h"
#include "base/game_clock.h"
#include "ui/screen.h"
#include "base/sim_math.h"
#include "ui/key_state.h"
#include "race/shell_calls.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "race/game_packets.h"
#include "race/frame_stream.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "vehicle/car.h"

namespace {


// Keys count only while no screen is open over the race.
int KeysAllowed(const GameSession* s) { return !(s->owner && s->owner->child); }

int Down(const GameSession* s, int control) { return IsControlDown(control, KeysAllowed(s)); }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The axis level with a 5 % dead zone at rest.
float DeadZone(float axis) { return Clamp((axis - 0.05f) * 1.1111112f, 0.0f, 1.0f); }

uint16_t Level(float level) { return static_cast<uint16_t>(SimRound(Clamp(level, 0.0f, 1.0f) * 65535.0f)); }

// Moves a key-driven level up while held, down while released.
float Ramp(float level, int held, float dt) {
  // With a rate of 5 per second and a dt of 0.01 s the step is 0.05, so full travel takes 20
  // frames.
  const float step = CfgThrBrkRate * dt;
  return held ? (level + step > 1.0f ? 1.0f : level + step) : (level - step < 0.0f ? 0.0f : level - step);
}

float MouseAcross() {
  // The width of 1 avoids a division by zero before the screen has a size. On 1920 pixels, x = 0
  // gives -1, 960 gives 0 and 1440 gives 0.5.
  const float w = ScreenWidth > 0 ? static_cast<float>(ScreenWidth) : 1.0f;
  return (static_cast<float>(Mouse.x) - w / 2.0f) * 2.0f / w;
}

// Speed reduction factor r / (1 + v / half) + (1 - r).
float SpeedReduction(float r, float v, float half) { return r / (1.0f + v / half) + (1.0f - r); }

// Keyboard steering: the output o in -1..1.
float KeyboardSteer(GameSession* s, Car* car, float dt) {
  const int left = Down(s, CONTROL_STEER_LEFT), right = Down(s, CONTROL_STEER_RIGHT);
  const float lock = car->maxLock > 0.0f ? car->maxLock : 1.0f;
  const float* m = car->orientation.m;
  const FloatVec& v = car->velocity;
  float a = 0.0f;
  // With both keys held no branch below changes the target, so keyboardSteer stays where it is.
  float target = s->keyboardSteer;
  if (CfgSteerKB == 2) {
    const float forward = v.x * m[1] + v.y * m[4] + v.z * m[7];
    // Yaw rate times axle offset is the sideways speed that turning gives the axle; taking it off
    // along the car's side axis yields the axle's own horizontal velocity.
    const float k = car->axleOffsets[1] * car->angularVelocityOut.z;
    const float fx = v.x - k * m[0], fy = v.y - k * m[3];
    const float length = SimSqrt(fx * fx + fy * fy);
    float upper = lock, lower = -lock;
    // At crawling speed or in reverse the direction of travel gives no usable slip angle, and
    // length may be near zero, so a stays 0 and the full lock applies.
    if (!(length < 1.0f || forward < 1.0f)) {
      const float nx = fx / length, ny = fy / length;
      // The cross product of the car's forward axis and the unit velocity is the sine of the slip
      // angle. The arcsine is built from atan2, and the range test keeps a rounding overshoot out
      // of the square root.
      const float sn = ny * m[1] - nx * m[4];
      a = (sn > -1.0f && sn < 1.0f) ? SimAtan2(sn, SimSqrt(1.0f - sn * sn)) : 0.0f;
      float grip = 0.0f;
      for (int i = 0; i < car->wheelCount; ++i)
        if (car->wheels[i].inContact && car->wheels[i].weights[2] > grip) grip = car->wheels[i].weights[2];
      // The best grip among the wheels in contact, taken as a friction coefficient, becomes an
      // angle: 1.0 gives 45 degrees before CfgKBLimitMul. With no wheel in contact the limit is 0.
      const float limit = SimAtan(grip) * CfgKBLimitMul;
      // Slip widens the range only on the side the axle is moving towards. With limit 0.2 and a =
      // 0.1, upper is 0.3 and lower stays -0.2.
      upper = limit + a > limit ? limit + a : limit;
      lower = a - limit < -limit ? a - limit : -limit;
      a = a / 2.0f;
      // Between 1 and 9 the slip limits are blended in from the plain lock, so that nothing jumps
      // where the assistance starts. At 5, f is 0.5 and upper lies halfway between the two.
      if (forward < 9.0f) {
        const float f = (forward - 1.0f) / 8.0f;
        a *= f;
        upper = lock + (upper - lock) * f;
        lower = (lower + lock) * f - lock;
      }
    }
    // The halved slip angle is added back to the output below, so it is taken off here: upper 0.3
    // with a = 0.05 gives a target of 0.25, and the output settles at 0.3.
    if (left && !right) target = upper - a;
    else if (right && !left) target = lower - a;
    else if (!left && !right) target = 0.0f;
  } else {
    if (left && !right) target = lock;
    else if (right && !left) target = -lock;
    else if (!left && !right) target = 0.0f;
  }
  float rate = (left || right) ? CfgKBSteerRate : CfgKBReturnRate;
  if (IsControlDown(CONTROL_STEER_FAST, 1)) rate *= CfgKBFastMul;
  if (IsControlDown(CONTROL_STEER_SLOW, 1)) rate *= CfgKBSlowMul;
  // The factor is 1 at rest and falls towards 1 - r: with r = 0.5 it is 0.75 at the half speed.
  if (CfgSpeedSteerReductionKB != 0.0f) rate *= SpeedReduction(CfgSpeedSteerReductionKB, car->speed, CfgHalfReduceSpeedKB);
  const float move = rate * dt;
  if (s->keyboardSteer < target) s->keyboardSteer = s->keyboardSteer + move > target ? target : s->keyboardSteer + move;
  else if (s->keyboardSteer > target) s->keyboardSteer = s->keyboardSteer - move < target ? target : s->keyboardSteer - move;
  float out = a + s->keyboardSteer;
  // The output may lead the car's present steer angle by at most 1.6 per second, which is 0.016 at
  // a dt of 0.01 s.
  const float reach = 1.6f * dt;
  out = Clamp(out, car->steerAngle - reach, car->steerAngle + reach);
  // The sign turns over here: left is positive inside this function, but lies below 0x8000 in the
  // steer item.
  return Clamp(-out / lock, -1.0f, 1.0f);
}

// Throttle (level 0) or brake (level 1): the pedal axis unless both pedals
// are keys ("Dual Axis" 2 or mouse and keyboard control).
uint16_t SamplePedal(GameSession* s, int index, float axis, int control, float dt) {
  // Returning early leaves the stored level untouched, so a key ramp goes on from it after the
  // hold.
  if (s->startHold || !s->localCar) return 0;
  float& level = s->pedalLevels[index];
  // An axis reads 0 up to 0.05 and full from 0.95 on, so a pedal that stops slightly short still
  // reaches the end.
  if (CfgControlType != 0 && CfgDualAxis != 2) level = DeadZone(axis);
  else level = Ramp(level, Down(s, control), dt);
  return Level(level);
}

}  // namespace

void CentreMouseSteering(GameSession* s) {
  if (!s || CfgControlType != 0 || CfgSteerKB != 0 || GameState != GAME_RACE || MprPlayback) return;
  CentreWindowCursor();
  // Centring the cursor is not enough: SampleSteer mixes this value into its next result, and an
  // old one would still turn the car.
  s->steerSmoothed = 0.0f;
  // The steps left in this frame already hold the controls sampled before
  // the cursor moved.
  if (s->localCar) s->localCar->controls.item[CC_STEER] = 0x8000;
}

// The curve softens the middle and keeps -1, 0 and 1 in place: c = 0.5 turns 0.5 into 0.3125.
float ApplyResponseCurve(float x, float c) { return c == 0.0f ? x : c * x * x * x + (1.0f - c) * x; }

uint16_t SampleSteer(GameSession* s) {
  Car* car = s->localCar;
  if (s->startHold || !car) return 0x8000;
  const float dt = static_cast<float>(FrameMs) * 0.001f;
  float o;
  if (CfgControlType == 0 && CfgSteerKB != 0) {
    o = KeyboardSteer(s, car, dt);
  } else {
    float x;
    if (CfgControlType != 0) {
      x = Bindings.steer;
    } else {
      // While a screen is open the cursor serves that screen, so the steering is centred and the
      // smoothed value is kept.
      if (!KeysAllowed(s)) return 0x8000;
      x = MouseAcross();
    }
    // CfgSteerSmooth is the share of the old value kept per call: at 0.5 a jump from 0 to 1 gives
    // 0.5, 0.75, 0.875.
    s->steerSmoothed = x * (1.0f - CfgSteerSmooth) + CfgSteerSmooth * s->steerSmoothed;
    float v = s->steerSmoothed;
    if (CfgSpeedSteerReductionWM != 0.0f) v *= SpeedReduction(CfgSpeedSteerReductionWM, car->speed, CfgHalfReduceSpeedWM);
    float c = CfgControlType == 0 ? CfgMouseNonLinear : CfgSteerNonLinear;
    if (car->isKart) c *= CfgKartNonLinearMul;
    o = ApplyResponseCurve(v, c);
  }
  // An output of -1 gives 1, 0 gives 32768 and 1 gives 65535. The limits below catch an output
  // beyond that range, which would otherwise wrap to the opposite lock.
  int32_t steer = SimRound(o * 32767.0f) + 0x8000;
  if (steer < 1) steer = 1;
  if (steer > 0xFFFF) steer = 0xFFFF;
  return static_cast<uint16_t>(steer);
}

uint16_t SampleThrottle(GameSession* s, float dt) { return SamplePedal(s, 0, Bindings.throttle, CONTROL_ACCELERATE, dt); }

uint16_t SampleBrake(GameSession* s, float dt) { return SamplePedal(s, 1, Bindings.brake, CONTROL_BRAKE, dt); }

uint16_t SampleClutch(GameSession* s, float dt) {
  if (s->startHold || !s->localCar) return 0;
  float& level = s->pedalLevels[2];
  if (CfgControlType != 0 && CfgButtonClutch == 0) level = DeadZone(Bindings.clutch);
  else if (Down(s, CONTROL_CLUTCH)) level = 1.0f;
  else level = Ramp(level, 0, dt);
  return Level(level);
}

uint16_t SampleHandbrake(GameSession* s, float dt) {
  if (s->startHold || !s->localCar) return 0;
  float& level = s->pedalLevels[3];
  if (CfgControlType == 0 || CfgButtonHandbrake != 0) level = Ramp(level, Down(s, CONTROL_HANDBRAKE), dt);
  else level = DeadZone(Bindings.handbrake);
  return Level(level);
}

uint16_t SampleGearSelect(GameSession* s) {
  if (CfgControlType == 0 || CfgShiftMode != 2) return 255;
  const Car* car = s->localCar;
  const int top = car ? car->gearSlotCount - 1 : 2;
  // A ratio of 0 in slot 0 marks a car without reverse; its reverse control then selects neutral.
  const int noReverse = car && car->gearRatios[0] == 0.0f;
  if (Down(s, CONTROL_REVERSE)) return noReverse ? 1 : 0;
  // Forward gears start at index 2. With 7 gear slots top is 6, so the seventh gear control (g =
  // 6, index 8) selects 6.
  for (int g = 0; g <= CONTROL_SEVENTH - CONTROL_FIRST; ++g)
    if (Down(s, CONTROL_FIRST + g)) return static_cast<uint16_t>(g + 2 < top ? g + 2 : top);
  return 1;
}

uint16_t SampleLookCode(GameSession* s) {
  if (!s->viewedCar || s->viewedCar != s->localCar) return 0;
  float d = 0.0f;
  switch (CfgSteerLook) {
    case 0:
      // No head tracker is read by the race yet: the look axis, when bound.
      if (Bindings.axis[AXIS_FN_LOOK_HEADING] == AXIS_NONE) d = s->lookTarget;
      else if (Bindings.axis[AXIS_FN_LOOK_PITCH] == AXIS_NONE && Bindings.axis[AXIS_FN_LOOK_ROLL] == AXIS_NONE)
        d = Clamp(s->lookHeading - Bindings.lookHeading, -1.0f, 1.0f) * kPi;
      else d = Clamp(-Bindings.lookHeading, -1.0f, 1.0f) * kPi;
      break;
    case 1: d = s->lookHeading; break;
    default:
      // With the cursor showing, d stays 0 and the view is ahead. Otherwise the mouse offset is
      // negated, so moving right gives a negative angle.
      if (s->cursorHidden)
        d = s->lookHeading +
            ApplyResponseCurve(Clamp(-MouseAcross() * CfgSteerLookAmount, -1.0f, 1.0f), CfgSteerLookReduce) * kPi;
      break;
  }
  if (d >= -kPi / 4.0f && d <= kPi / 4.0f) return 0;
  if (d > kPi / 4.0f) return d <= 3.0f * kPi / 4.0f ? 4 : 5;
  return d >= -3.0f * kPi / 4.0f ? 6 : 7;
}

int IsHornDown(GameSession* s) {
  if (CfgControlType == 0 && !KeysAllowed(s)) return 0;
  return Down(s, CONTROL_HORN);
}

int IsFlashDown(GameSession* s) {
  if (CfgControlType == 0 && !KeysAllowed(s)) return 0;
  return Down(s, CONTROL_FLASH);
}

void SampleLocalControls(GameSession* s) {
  const float dt = static_cast<float>(FrameMs) * 0.001f;
  // The samplers below read Bindings, so the axes must be fresh before the first of them runs.
  ReadAxes();
  uint16_t* item = s->controls.item;
  item[CC_STEER] = SampleSteer(s);
  item[CC_THROTTLE] = SampleThrottle(s, dt);
  item[CC_BRAKE] = SampleBrake(s, dt);
  item[CC_SHIFT_UP] = static_cast<uint16_t>(Down(s, CONTROL_SHIFT_UP));
  item[CC_SHIFT_DOWN] = static_cast<uint16_t>(Down(s, CONTROL_SHIFT_DOWN));
  item[CC_IGNITION] = s->pulseControls.item[CC_IGNITION];
  if (Down(s, CONTROL_RESET_CAR)) {
    // The latch makes one press count once. A press at speed 2 or above is spent without a reset,
    // and the control must be released before it can ask again.
    if (!s->resetLatch) {
      s->resetLatch = 1;
      item[CC_RESET] = s->localCar && s->localCar->speed < 2.0f ? 1 : 0;
    } else {
      item[CC_RESET] = 0;
    }
  } else {
    s->resetLatch = 0;
    item[CC_RESET] = 0;
  }
  item[CC_HEADLIGHTS] = s->pulseControls.item[CC_HEADLIGHTS];
  item[CC_AUTO_SHIFT] = s->pulseControls.item[CC_AUTO_SHIFT];
  item[CC_CLUTCH] = SampleClutch(s, dt);
  item[CC_HANDBRAKE] = SampleHandbrake(s, dt);
  item[CC_INDICATORS] = s->pulseControls.item[CC_INDICATORS];
  item[CC_GEAR] = SampleGearSelect(s);
  item[CC_LOOK] = SampleLookCode(s);

  // Zoom: the field of view of the display in use, 40 to 120 degrees.
  float* fov = WideScreen ? &CfgWideFOV : &CfgDriverFOV;
  const float before = *fov;
  // Zoom runs at 60 degrees per second and stops at the limits; held at a limit it leaves the
  // value unchanged, so the scale is not recomputed.
  if (Down(s, CONTROL_ZOOM_IN)) *fov = *fov - 60.0f * dt < 40.0f ? 40.0f : *fov - 60.0f * dt;
  if (Down(s, CONTROL_ZOOM_OUT)) *fov = *fov + 60.0f * dt > 120.0f ? 120.0f : *fov + 60.0f * dt;
  if (*fov != before) UpdateFovScale();

  // Adding 1 keeps horn type 0 distinct from silence.
  item[CC_HORN] = static_cast<uint16_t>(IsHornDown(s) ? CfgHornType + 1 : 0);
  item[CC_FLASH] = static_cast<uint16_t>(IsFlashDown(s) ? 1 : 0);
  if (InMultiplayer && !MprPlayback) {
    // Only a change is sent; hornSent holds the last value that went out.
    if (item[CC_HORN] != s->hornSent) {
      const uint8_t packet[PKT_HORN_SIZE] = {PKT_HORN, static_cast<uint8_t>(item[CC_HORN]), 0, 0};
      AddRacePacket(packet, sizeof packet);
      s->hornSent = item[CC_HORN];
      s->hornChanged = 1;
    }
    if (item[CC_FLASH] != s->flashSent) {
      const uint8_t packet[PKT_CAR_SWITCH_SIZE] = {PKT_CAR_SWITCH, static_cast<uint8_t>(item[CC_FLASH]), 0, 0};
      AddRacePacket(packet, sizeof packet);
      s->flashSent = item[CC_FLASH];
      s->flashChanged = 1;
    }
  }
  // The reset comes last, so each pulse reaches exactly one sample.
  s->pulseControls.Reset();
}
