// The first half of the car's step: the control record becomes lights,
// gear, clutch engagement, throttle and brake; the start hold; the steering
// target. The second half (the motion) is in car_step.cpp.
#include "vehicle/car_class_presets.h"
#include "vehicle/auto_gear.h"
#include "vehicle/traction_aid.h"
#include "vehicle/car.h"
#include "world/layout_checkpoints.h"
#include "world/world.h"

namespace {

constexpr float PEDAL_FRACTION = 1.5259022e-05f;  // 1 / 65535
constexpr float IDLE_SPEED = 104.71f;             // rad/s below which the throttle has a floor
constexpr float STALL_SPEED = 78.5325f;           // rad/s below which the clutch opens
constexpr int32_t STALE_STEPS = 200;
constexpr int32_t GEAR_REVERSE = 0;
constexpr int32_t GEAR_NEUTRAL = 1;
constexpr int32_t GEAR_FIRST = 2;
constexpr int32_t LIGHTS_GREEN = 4;               // start-light state of a race under way

float MoveToward(float value, float target, float most) {
  if (target > value + most) return value + most;
  if (target < value - most) return value - most;
  return target;
}

float Fraction(uint16_t v) { return static_cast<float>(v) * PEDAL_FRACTION; }

}  // namespace

void Car::SetLight(int index, int on) {
  if (index < 0 || index >= CAR_LIGHT_COUNT) return;
  lightOn[index] = on ? 1 : 0;
}

float Car::SteerAngleFromControl(uint16_t steer) const {
  const float lock = hasSetup ? setup.maxLock : maxLock;
  return -((static_cast<float>(steer) - 32768.0f) * 3.0517578e-05f) * lock;
}

int32_t Car::ClampGear(int32_t slot) const {
  if (slot > gearSlotCount - 1) slot = gearSlotCount - 1;
  if (slot < 0) slot = 0;
  return slot;
}

void Car::Step(float dt, float gravity) {
  // A car without wheels (its definition not loaded) moves as a plain body.
  if (wheelCount == 0 || !wheels) {
    PhysicsBody::Step(dt, gravity);
    return;
  }
  if (!StepControls(dt)) return;
  StepMotion(dt, gravity);
}

int Car::StepControls(float dt) {
  uint16_t* item = controls.item;
  // 1, 2. Lap-time display and the silence of a remote car.
  if (lapDisplayCountdown > 0) lapDisplayCountdown -= 10;
  if (remote) {
    if (stepCounter - lastPacketStep > STALE_STEPS) {
      stale = 1;
      packetAge = static_cast<float>(stepCounter - lastPacketStep) * 0.01f;
      collides = 0;
    }
    if (!collides) {
      UpdatePathProgress(dt);
      return 0;
    }
  }
  // Display timer.
  if (displayTimerOn) {
    displayTimer += dt;
    if (displayTimer > 3.0f) {
      displayTimerOn = 0;
      displayTimer = 0.0f;
    }
  }
  // Indicators blink with a 1 s period, on for its second half.
  if (indicatorState) {
    blinkCounter += 10;
    if (blinkCounter == 500) {
      SetLight(3, 0);
      SetLight(4, 0);
    } else if (blinkCounter == 1000) {
      if (indicatorState & 1) SetLight(3, 1);
      if (indicatorState & 2) SetLight(4, 1);
      blinkCounter = 0;
    }
  }
  // Drive ratio of the present gear.
  gear = ClampGear(gear);
  engine.driveRatio = gearRatios[gear] * finalDrive;

  // Gear selection.
  const int autoClutch = (drivingOptions & DRIVE_AUTO_CLUTCH) != 0;
  if (!remote) {
    const int neutralBetween = GetCarClass(carClass).noReverse != 0;
    const int up = item[CC_SHIFT_UP] != 0;
    const int down = item[CC_SHIFT_DOWN] != 0;
    if (item[CC_GEAR] != 255) {
      requestedGear = item[CC_GEAR];
    } else if (up && down && !upLatch && !downLatch) {
      requestedGear = gear;
      upLatch = downLatch = 1;
    }
    if (down) {
      if (!downLatch) {
        if (neutralBetween) {
          if (gear == GEAR_REVERSE) requestedGear = GEAR_NEUTRAL;
          else if (gear <= GEAR_FIRST) requestedGear = GEAR_FIRST;
          else requestedGear = gear - 1;
        } else {
          requestedGear = requestedGear - 1 < 0 ? 0 : requestedGear - 1;
        }
        downLatch = 1;
      }
      if (autoClutch) shiftTimer = shiftTime;
    } else {
      downLatch = 0;
    }
    if (up) {
      if (!upLatch) {
        const int32_t top = gearSlotCount - 1;
        if (neutralBetween) {
          if (gear < 0) requestedGear = gear + 1 < top ? gear + 1 : top;
          else if (gear <= GEAR_NEUTRAL) requestedGear = GEAR_NEUTRAL;
          else if (gear == GEAR_FIRST) requestedGear = speed >= 2.0f ? GEAR_FIRST + 1 : GEAR_NEUTRAL;
          else requestedGear = gear + 1 < top ? gear + 1 : top;
        } else {
          requestedGear = requestedGear + 1 < top ? requestedGear + 1 : top;
        }
        upLatch = 1;
      }
      if (autoClutch) shiftTimer = shiftTime;
    } else {
      upLatch = 0;
    }
    if (requestedGear != gear) {
      if (autoClutch) {
        shiftTimer = shiftTime;
        if (requestedGear > gear) {
          gear = ClampGear(requestedGear);
          if (drivingOptions & DRIVE_GEAR_CUT) cutTimer = upshiftCutTime;
        } else {
          gear = ClampGear(requestedGear);
          if ((drivingOptions & DRIVE_BLIP) && gear > GEAR_NEUTRAL) blipTimer = blipTime;
        }
      } else if (gear == GEAR_NEUTRAL) {
        const int32_t target = ClampGear(requestedGear);
        int synchronised = 0;
        const float w = engine.speed;
        if (w >= 1.0f && drivenWheelCount > 0) {
          float m = 0.0f;
          for (int32_t i = 0; i < wheelCount; ++i) {
            if (!wheels[i].driven) continue;
            m += (wheels[i].axleIndex ? frontTorqueFactor : rearTorqueFactor) * wheels[i].angularVelocity;
          }
          m /= static_cast<float>(drivenWheelCount);
          float d = (w - gearRatios[target] * finalDrive * m) / w;
          synchronised = (d < 0.0f ? -d : d) < 0.02f;
        }
        if (engine.clutchEngagement < 0.25f || w < 1.0f || synchronised) gear = target;
      } else {
        float t = engine.clutchTorque < 0.0f ? -engine.clutchTorque : engine.clutchTorque;
        if (t < 0.1f * engine.clutchTorqueLimit) gear = GEAR_NEUTRAL;
      }
    }
  }
  // Clutch engagement.
  float engagement = 1.0f;
  if (shiftTimer != 0.0f && shiftTime > 0.0f) {
    engagement = (shiftTime - shiftTimer) / shiftTime;
    shiftTimer -= dt;
    if (shiftTimer < 0.0f) shiftTimer = 0.0f;
  }
  const float pedalOpen = 1.0f - Fraction(item[CC_CLUTCH]);
  engine.clutchEngagement = engagement < pedalOpen ? engagement : pedalOpen;
  // Automatic-shift pause.
  shiftPause -= dt;
  if (shiftPause < 0.0f) shiftPause = 0.0f;
  // Start hold: every car waits on its place until the lights are green,
  // and a car at an autocross start until its own start tick.
  const World* world = CurrentWorld;
  const int held = (world && !world->IsLoading() && world->lightState != LIGHTS_GREEN) ||
                   (LayoutCheckpoints.autocrossStart && stepCounter < raceStartStep);
  // Handbrake: a car stopped in neutral keeps it on.
  if (handbrakeFilter != 0.0f && speed < 2.0f && gear == GEAR_NEUTRAL) handbrakeFilter = 1.0f;
  else if (held) handbrakeFilter = 1.0f;
  else handbrakeFilter = Fraction(item[CC_HANDBRAKE]);
  // Switches, consumed here.
  if (item[CC_IGNITION]) {
    if (engine.running) engine.Stop();
    else engine.Start();
    item[CC_IGNITION] = 0;
  }
  if (item[CC_HEADLIGHTS]) {
    headlightsOn = !headlightsOn;
    SetLight(1, headlightsOn);
    SetLight(2, headlightsOn);
    item[CC_HEADLIGHTS] = 0;
  }
  if (item[CC_AUTO_SHIFT]) {
    drivingOptions ^= DRIVE_AUTO_SHIFT;
    item[CC_AUTO_SHIFT] = 0;
  }
  switch (item[CC_INDICATORS]) {
    case 1: indicatorState = 0; SetLight(3, 0); SetLight(4, 0); break;
    case 2: indicatorState = 1; SetLight(3, 1); SetLight(4, 0); blinkCounter = 0; break;
    case 3: indicatorState = 2; SetLight(3, 0); SetLight(4, 1); blinkCounter = 0; break;
    case 4: indicatorState = 3; SetLight(3, 1); SetLight(4, 1); blinkCounter = 0; break;
    default: break;
  }
  item[CC_INDICATORS] = 0;
  // A car out of the world goes no further.
  if (outOfWorld == 1) return 0;
  // 13, 14. Pedals; the idle floor keeps the engine turning.
  float t = Fraction(item[CC_THROTTLE]);
  float b = Fraction(item[CC_BRAKE]);
  {
    const int32_t brakeHelp = (drivingOptions & DRIVE_BRAKE_HELP) ? 1 : 0;
    const int32_t throttleHelp = (drivingOptions & DRIVE_TRACTION_HELP) && !remote ? 1 : 0;
    if (brakeHelp || throttleHelp) TractionAid(this, 2.0f, &b, &t, brakeHelp, throttleHelp);
  }
  const float w = engine.speed;
  if (w < IDLE_SPEED) {
    const float floor = 1.0f - w / IDLE_SPEED;
    if (t < floor) t = floor;
  }
  if (t > 1.0f) t = 1.0f;
  if (t < 0.0f) t = 0.0f;
  engine.throttle = MoveToward(engine.throttle, t, 10.0f * dt);
  // Anti-stall: the clutch opens for the next step.
  if (w < STALL_SPEED) shiftTimer = shiftTime;
  // Held at the start in first gear.
  if (held) {
    gear = requestedGear = GEAR_FIRST < gearSlotCount ? GEAR_FIRST : gearSlotCount - 1;
    shiftTimer = shiftTime;
  }
  // Automatic shifting.
  if ((drivingOptions & DRIVE_AUTO_SHIFT) && !remote) AutoGear(this);
  // Throttle cut after an upshift.
  if (cutTimer != 0.0f) {
    if (upshiftCutTime > 0.0f) {
      const float most = 1.0f - cutTimer / upshiftCutTime;
      if (engine.throttle > most) engine.throttle = most;
    }
    cutTimer -= dt;
    if (cutTimer < 0.0f) cutTimer = 0.0f;
  }
  // Throttle blip after a downshift.
  if (blipTimer != 0.0f) {
    if (blipTime > 0.0f) {
      const float least = blipTimer / blipTime * 0.5f;
      if (engine.throttle < least) engine.throttle = least;
    }
    blipTimer -= dt;
    if (blipTimer < 0.0f) blipTimer = 0.0f;
  }
  // Brake cap of the brake help.
  if (brakeCapTimer != 0.0f) {
    const float most = brakeCapTimer * 0.666f / 0.2f + 0.333f;
    if (b > most) b = most;
    brakeCapTimer -= dt;
    if (brakeCapTimer < 0.0f) brakeCapTimer = 0.0f;
  }
  // Smoothed brake.
  brakeFilter = MoveToward(brakeFilter, b, 10.0f * dt);
  // Traction control.
  if (tractionControl && speed > 1.0f) {
    const float threshold = (tractionValues[1] / speed + 1.0f) * tractionValues[0] + 1.0f;
    float front = 0.0f, rear = 0.0f;
    for (int32_t i = 0; i < wheelCount; ++i) {
      if (wheels[i].axleIndex) front += wheels[i].angularVelocity;
      else rear += wheels[i].angularVelocity;
    }
    const float driven = (driveType & 2) ? front : rear;
    const float other = (driveType & 2) ? rear : front;
    if (other > 0.001f && driven / other > threshold) engine.throttle = 0.0f;
  }
  // Brake, reverse and flash lights, changed on transitions only.
  const int brakeLit = brakeFilter >= 0.05f;
  if (!brakeLit) brakeFilter = 0.0f;
  if (brakeLit != brakeLightsOn) {
    brakeLightsOn = brakeLit;
    SetLight(0, brakeLit);
  }
  const int reverseLit = gear < 1;
  if (reverseLit != reverseLightsOn) {
    reverseLightsOn = reverseLit;
    SetLight(7, reverseLit);
  }
  const int flash = item[CC_FLASH] != 0;
  if (flash != flashOn) {
    flashOn = flash;
    SetLight(1, flash || headlightsOn);
  }
  // Steering target.
  previousSteerTarget = steerTarget;
  steerTarget = SteerAngleFromControl(item[CC_STEER]);
  return 1;
}
