/*
 * Turns a car's present state into the level, stereo gains and, for the engine and whines, the
 * pitch of its voices for one call. ListenToCar first reduces the listener to a CarSoundListener;
 * UpdateSound then derives a strength per voice from the engine, airspeed, controls, wheels and
 * contact points and scales it by that result. Mixing state stays between calls in the CarSound,
 * which UpdateSound creates for an enabled car that has none yet. The listener's velocity, the
 * view mode and CarSoundGain are globals read afresh on each call, so they must be set beforehand.
 */
#include "vehicle/car_sound.h"

#include <cmath>

#include "sound/car_sound_synth.h"
#include "base/config.h"
#include "gfx/camera.h"
#include "vehicle/car_class_presets.h"
#include "vehicle/car.h"
#include "vehicle/car_sound_volume.h"

FloatVec CarSoundListenerVelocity{};
int32_t CarSoundViewMode = 0;

// Entry 3 marks the surfaces whose skid AddRoadSkid spreads over sums 0 to 3; entries 4 to 6 name
// the single sum that takes the wheel's whole skid.
const int32_t SkidSoundOfSurface[12] = {3, 3, 5, 4, 6, 5, 3, 3, 5, 3, 3, 5};

namespace {

constexpr float FIXED_TO_METRES = 1.0f / 65536.0f;
constexpr float SPEED_OF_SOUND = 330.0f;  // m/s
constexpr float GRAVITY = 9.81f;          // m/s^2

float Clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

// The stereo gains of a level at position p (-1 left .. 1 right).
float LeftOf(float level, float p) { return level * ((1.0f - p) * 0.3f + 0.4f); }
// Pan 0 gives both ears 0.7 of the level; pan 1 gives 0.4 left and 1.0 right, so the far ear still
// hears the car.
float RightOf(float level, float p) { return level * ((1.0f + p) * 0.3f + 0.4f); }

void SetResonatorParameters(CarSound* s, const Engine& e) {
  for (int i = 0; i < 3; ++i) {
    // The line length becomes a whole number of frames: 0.5 gives 133.6, rounded to 134, while 1.0
    // gives 267 and is cut to the longest line.
    long frames = std::lround(e.lineLength[i] * 267.27274f);
    if (frames > RESONATOR_LINE) frames = RESONATOR_LINE;
    if (frames < 1) frames = 1;  // the mixer's lines are 1 to 256 frames long
    s->baseLength[i] = static_cast<int32_t>(frames);
    s->feedback[i] = e.lineFeedback[i];
    s->modulation[i] = e.lengthModulation[i];
  }
  s->lowPassCoefficient = e.lowPass;
  s->shaping = e.shapingKind;
  if (e.shapingKind == 1) {
    // The cubic with value 0 at 0, 1 at 1 and slopes a and b there.
    const float a = e.shaperStartSlope, b = e.shaperEndSlope;
    // Coefficients of x^3, x^2 and x in that order; slopes of 1 and 1 give 0, 0, 1, a straight
    // line.
    s->shape[0] = a + b - 2.0f;
    s->shape[1] = 3.0f - 2.0f * a - b;
    s->shape[2] = a;
  } else if (e.shapingKind == 2) {
    // Kind 2 needs just this one value; kinds other than 1 and 2 leave the shape array as it was.
    s->shape[0] = e.softLimit;
  }
}

// Every voice and the engine mixed up to frame.
void StartCarSoundAt(CarSound* s, int frame) {
  // Each voice tracks its own ring position, so a voice added to CarSound needs its start set here
  // too.
  s->mixPosition = s->nextFiring = frame;
  for (auto& pair : s->skid)
    for (SoundVoice& v : pair) v.ringPosition = frame;
  for (SoundVoice& v : s->scrapeSoft) v.ringPosition = frame;
  for (SoundVoice& v : s->scrapeHard) v.ringPosition = frame;
  for (SoundVoice& v : s->horn) v.ringPosition = frame;
  for (SoundVoice& v : s->wave) v.ringPosition = frame;
  s->wind.ringPosition = s->dumpValve.ringPosition = frame;
}

}  // namespace

CarSoundListener ListenToCar(const FixedVec& position, const FloatVec& velocity, int listenerInCar, int muted) {
  CarSoundListener l{1.0f, 0.0f, CarSoundGain, 0.0f, 0.0f};
  if (!listenerInCar) {
    l.level = muted ? 0.0f : CarSoundGain;
    if (CurrentView) {
      // The subtraction is done in fixed point before the conversion, so a large world position
      // costs the short distance no float precision.
      const FloatVec r{static_cast<float>(position.x - CurrentView->position.x) * FIXED_TO_METRES,
                       static_cast<float>(position.y - CurrentView->position.y) * FIXED_TO_METRES,
                       static_cast<float>(position.z - CurrentView->position.z) * FIXED_TO_METRES};
      const float dist = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
      if (dist > 0.000001f) {
        // The row is 16.16 as well, so the same factor brings its components back to unit scale.
        const Fixed* right = CameraAxes.m;  // first row: the view's x axis in world axes
        const float viewX = (static_cast<float>(right[0]) * r.x + static_cast<float>(right[1]) * r.y +
                             static_cast<float>(right[2]) * r.z) * FIXED_TO_METRES;
        l.pan = Clamp(viewX / dist, -1.0f, 1.0f);
        const FloatVec dv{velocity.x - CarSoundListenerVelocity.x, velocity.y - CarSoundListenerVelocity.y,
                          velocity.z - CarSoundListenerVelocity.z};
        // Positive when the car recedes. The clamp keeps the divisor below between 130 and 530, so
        // the pitch factor stays within about 0.62 to 2.54.
        const float v = Clamp((dv.x * r.x + dv.y * r.y + dv.z * r.z) / dist, -200.0f, 200.0f);
        l.doppler = SPEED_OF_SOUND / (v + SPEED_OF_SOUND);
      }
      const float nearDistance = CarSoundViewMode == 2 ? 16.0f : 3.0f;
      // Inside the near distance the level stays full; beyond it the level falls inversely, so
      // with a near distance of 3 m a car at 30 m has a tenth.
      if (!muted && dist >= nearDistance) l.level = CarSoundGain * nearDistance / dist;
    }
  }
  l.leftGain = LeftOf(l.level, l.pan);
  l.rightGain = RightOf(l.level, l.pan);
  return l;
}

void AddRoadSkid(float s, float load, float mass, float* sums) {
  const float n = load * 0.25f;
  // 2.4525 is a quarter of 9.81: a wheel carrying less than a quarter of the car's weight feeds
  // sum 3 alone, fading in between ratios 0.8 and 1.2.
  if (load < mass * 2.4525f) {
    if (s >= 0.8f) sums[3] += (s < 1.2f ? (s - 0.8f) * 2.5f : 1.0f) * n;
    return;
  }
  if (s < 0.3f) return;
  if (s < 0.7f) {
    sums[2] += (s - 0.3f) * 2.5f * n;
  } else if (s < 0.8f) {
    sums[2] += n;
  } else if (s < 1.2f) {
    // Crossfade whose two shares add up to n. A load of 4000 N gives n = 1000, and at s = 1.0 t is
    // 0.5, so sums 2 and 1 get 500 each.
    const float t = (s - 0.8f) * 2.5f;
    sums[2] += (1.0f - t) * n;
    sums[1] += t * n;
  } else if (s < 1.4f) {
    sums[1] += n;
  } else if (s < 1.6f) {
    const float t = (s - 1.4f) * 5.0f;
    sums[1] += (1.0f - t) * n;
    sums[0] += t * n;
  } else {
    sums[0] += n;
  }
}

void Car::UpdateSound(int playPosition, int listenerInCar, int muted) {
  if (disabled) return;
  if (!sound) {
    // A new car's voices start mixing at the present play position, not at
    // ring frame 0 (which would lay up to a whole ring of sound at once).
    sound = new CarSound();
    StartCarSoundAt(sound, playPosition);
  }
  CarSound* s = sound;
  Engine& e = engine;
  const CarSoundListener l = ListenToCar(position, velocity, listenerInCar, muted);
  const int base = playPosition;
  const float lag = CfgSoundLag;
  // left and right already contain the level, so the voices below multiply them by their own
  // strength only.
  const float level = l.level, left = l.leftGain, right = l.rightGain;
  const int outside = !listenerInCar;

  // Engine voice.
  SetResonatorParameters(s, e);
  const int twoStroke = GetCarClass(carClass).flag4 != 0;
  // The factor is 1 / (2 pi), turning rad/s into revolutions per second. Four cylinders at 628.3
  // rad/s and Doppler 1 give 400 firings per second, halved to 200 below unless the class has
  // flag4 set.
  float f = static_cast<float>(e.cylinders) * e.speed * l.doppler * 0.15915458f;
  const WaveCurve* pulseA = nullptr;
  const WaveCurve* pulseB = nullptr;
  if (!twoStroke) {
    f *= 0.5f;
    pulseA = &e.curves[9];
    pulseB = &e.curves[4];
  }
  // At 1 Hz or less the engine voice is not mixed, and load and speedRatio keep their last values.
  // The test also keeps the engine speed above zero for the pulseSpread division.
  if (f > 1.0f) {
    const float maxBoost = (e.flags & ENGINE_FLAG_TURBO) ? e.maximumBoost : 0.0f;
    // Gauge pressure runs from -1, so 1 is added on both sides: with a maximum boost of 1, gauge 0
    // gives a load of 0.5 and gauge 1 gives 1.
    e.load = (e.manifoldGauge + 1.0f) / (maxBoost + 1.0f);
    e.speedRatio = e.maximumPowerSpeed > 0.0f ? Clamp(e.speed / e.maximumPowerSpeed, 0.0f, 1.0f) : 0.0f;
    EngineSoundInput in{};
    in.base = base;
    if (e.layout == ENGINE_LAYOUT_INLINE) {
      in.pattern = 0;
      in.resonators = 1;
    } else {
      // Flag value 2 matters only with eight cylinders; four have their own pattern, and the
      // remaining counts share pattern 1.
      in.pattern = e.cylinders == 4 ? 3 : (e.cylinders == 8 ? ((e.flags & 2) ? 2 : 1) : 1);
      in.resonators = 2;
    }
    // Health 1 gives hf 1, plain grain noise and threshold 0; health 0 gives hf 0.5, 1.5 times the
    // noise and threshold 0.5.
    const float hf = (e.health + 1.0f) * 0.5f;
    in.delay = lag;
    in.firingFrequency = f;
    in.level = level;
    in.gain1 = e.engineGain * e.gainScale * left;
    in.gain2 = e.engineGain * e.gainScale * right;
    in.a = e.load;
    in.b = e.speedRatio;
    in.curves = &e.curves[0];
    in.pulseSpread = 277088.47f / e.speed;
    in.cylinders = e.cylinders;
    in.cylinder = &e.cylinderIndex;
    in.seeds = reinterpret_cast<const uint16_t*>(e.curveSeeds);
    in.pulseA = pulseA ? pulseA->samples : nullptr;
    in.pulseACount = pulseA ? pulseA->sampleCount : 0;
    in.pulseB = pulseB ? pulseB->samples : nullptr;
    in.pulseBCount = pulseB ? pulseB->sampleCount : 0;
    // A gain scale of 0 (possible in the data) would divide by zero: no pulses then.
    in.pulseGain = e.gainScale != 0.0f ? e.speedRatio * e.pulseGainFactor / e.gainScale : 0.0f;
    for (int i = 0; i < 4; ++i) in.pulseFactors[i] = e.pulseFactors[i];
    in.grainNoise = (2.0f - hf) * e.grainNoiseFactor;
    in.grainThreshold = 1.0f - hf;
    in.grainTimeScale = l.doppler;
    s->MixEngine(in);
  }

  // Wind.
  float w = soundValues[0] * airspeed * airspeed;
  // The strength grows with the square of the airspeed, so twice the airspeed is four times as
  // strong.
  if (outside) w *= 2.0f;
  MixSampleVoice(base, &s->wind, lag, w * level * 4.0f, w * left, w * right);

  // Horns: the chosen voice sounds while the control is held, the others fade.
  const int horn = controls.item[CC_HORN];
  float hornFactor = 0.0f;
  if (horn != 0) {
    // hornVoice outlives the key press; a nonzero control value outside 1 to 5 sounds the voice
    // chosen last.
    if (horn >= 1 && horn <= 5) hornVoice = horn;
    hornFactor = outside ? 2.0f : 1.0f;
  }
  for (int i = 0; i < 5; ++i) {
    SoundVoice* v = &s->horn[i];
    if (i + 1 == hornVoice && hornFactor != 0.0f) {
      if (v->level == 0.0f) v->position = 0;  // a fresh press starts the horn from its beginning
      MixSampleVoice(base, v, lag, hornFactor * level, hornFactor * left, hornFactor * right);
    } else {
      MixSampleVoice(base, v, lag, 0.0f, 0.0f, 0.0f);
    }
  }

  // Skids and scrapes, per side (0 left, 1 right).
  const float k = CfgSkidVolBoost;
  const float weight = mass * GRAVITY;
  // The sums below are divided by the weight, so a car without mass must skip this block.
  if (weight > 0.0f) {
    float skid[2][CAR_SKID_PAIRS] = {};
    float sidePosition[2] = {};
    for (int i = 0; i < wheelCount; ++i) {
      const Wheel& wh = wheels[i];
      // Anything up to 0.1 m right of the centre line counts as left, so a central wheel adds to
      // one side only.
      const int side = wh.position.x > 0.1f ? 1 : 0;
      sidePosition[side] += wh.position.x;
      // An out-of-range surface kind is treated as kind 0, which keeps the table index valid.
      const int surface = wh.surfaceKind >= 0 && wh.surfaceKind < 12 ? wh.surfaceKind : 0;
      const int kind = SkidSoundOfSurface[surface];
      const float n = wh.verticalLoad;
      if (kind != 3) {
        // Sound starts at half the peak slip. Slip 0.2 with peak 0.1 under 4000 N adds 0.15 x 4000
        // = 600; one wheel adds at most the car's weight.
        skid[side][kind] += Clamp((wh.limitedSlip - 0.5f * wh.peakSlip) * n, 0.0f, weight);
      } else {
        // Without a peak slip the ratio is 0, which AddRoadSkid leaves silent.
        const float ratio = wh.peakSlip > 0.0f ? wh.limitedSlip / wh.peakSlip : 0.0f;
        AddRoadSkid(ratio, n, mass, skid[side]);
      }
    }
    float hard[2] = {}, soft[2] = {};
    for (int i = 0; i < pointCount; ++i) {
      const ContactPoint& p = points[i];
      if (!p.sliding) continue;
      const int side = p.hullPosition.x > 0.1f ? 1 : 0;
      const FloatVec& fc = p.force;
      // The cap applies to each point, so the sum of several points can still exceed the weight.
      const float value = Clamp(std::sqrt(fc.x * fc.x + fc.y * fc.y + fc.z * fc.z), 0.0f, weight);
      (p.state == 1 ? hard : soft)[side] += value;
    }
    // One voice heard from the car's place (outside), or one voice per side
    // placed by that side's wheels (in the car).
    auto mixPair = [&](SoundVoice* pair, float leftSum, float rightSum, float scale) {
      if (outside) {
        // For a 1000 kg car a skid sum of 2452.5 is a quarter of the 9810 N weight, so scale 12
        // makes it 3 x soundValues[1].
        const float g = (leftSum + rightSum) * soundValues[1] / weight * scale;
        MixSampleVoice(base, &pair[0], lag, g * level, g * k * left, g * k * right);
      } else {
        const float sums[2] = {leftSum, rightSum};
        for (int side = 0; side < 2; ++side) {
          const float g = sums[side] * soundValues[1] / weight * scale;
          const float p = sidePosition[side];
          MixSampleVoice(base, &pair[side], lag, g * level, LeftOf(g * k * level, p), RightOf(g * k * level, p));
        }
      }
    };
    for (int kind = 0; kind < CAR_SKID_PAIRS; ++kind) mixPair(s->skid[kind], skid[0][kind], skid[1][kind], 12.0f);
    mixPair(s->scrapeHard, hard[0], hard[1], 4.0f);
    mixPair(s->scrapeSoft, soft[0], soft[1], 4.0f);
  }

  // Drive whines.
  const float whine = e.engineGain;
  MixWaveVoice(base, &s->wave[1], e.driveWhineSmoothing1, e.curves[10].sampleCount, e.curves[10].samples,
               l.doppler * e.speed, lag, level * 0.5f, e.driveWhineGain1 * whine * left,
               e.driveWhineGain1 * whine * right);
  // gearboxOutput is stored without its sign by StepWheels, so reversing whines at the same pitch
  // as driving forwards.
  MixWaveVoice(base, &s->wave[2], e.driveWhineSmoothing2, e.curves[11].sampleCount, e.curves[11].samples,
               l.doppler * gearboxOutput, lag, level * 0.25f, e.driveWhineGain2 * whine * left,
               e.driveWhineGain2 * whine * right);

  // Turbo: the dump valve when the throttle closes on boost, and the whine.
  if (e.flags & ENGINE_FLAG_TURBO) {
    float q = 0.0f;
    // The valve's strength is the squared share of the maximum boost still present: half the boost
    // gives 0.25. In other cases q stays 0, but the voice is still mixed.
    if (e.manifoldGauge <= -0.5f && e.maximumBoost > 0.0f) {
      const float b = e.boost / e.maximumBoost;
      q = b * b;
    }
    MixSampleVoice(base, &s->dumpValve, lag, level * 0.125f, q * left, q * right);
    MixWaveVoice(base, &s->wave[0], e.turboWhineSmoothing, e.curves[8].sampleCount, e.curves[8].samples,
                 l.doppler * e.turboSpeed, lag, level * 0.125f, e.turboWhineGain * whine * left,
                 e.turboWhineGain * whine * right);
  }
}
