/*
 * Mixes a car's sample, wave and engine voices into SoundRing, a ring of 16-bit stereo frames. A
 * voice mixer turns base plus delay into an end frame, fills from where that voice last stopped up
 * to it, and stores the new end, level and gains as the start of its next ramp. In MixEngine each
 * firing adds pulses straight to the ring and may start a grain; StepGrain feeds grains into
 * resonator inputs, and the resonators then add their output. Frames are added to, not
 * overwritten, so voices can be mixed in turn. All cars share SoundRing, VoiceActivity, MixGain
 * and RandomSeed.
 */
#include "sound/car_sound_synth.h"

#include <cmath>
#include <cstring>

#include "sound/sound_output.h"
#include "base/cubic_segment.h"
#include "app/frame_loop.h"

int VoiceActivity = 0;
// Quiet divides by this, so it must stay above zero.
float MixGain = 1.0f;

namespace {

constexpr float LOUD_LEVEL = 0.02f;
constexpr float TWO_PI = 6.28318530718f;
// Periods are computed from at least this firing rate, so a stalled engine
// (frequency 0) keeps a finite firing time instead of one that never comes.
constexpr float MIN_FIRING_FREQUENCY = 1.0f;

// The ring frame at base plus the delay, and the frames from a voice's
// position forward to it.
int EndFrame(int base, float delay) {
  // The C++ remainder keeps the sign of a negative sum, so the ring length is added back below.
  long e = (static_cast<long>(base) + std::lrint(delay * static_cast<float>(SOUND_RATE))) % SOUND_RING_FRAMES;
  return static_cast<int>(e < 0 ? e + SOUND_RING_FRAMES : e);
}

int FramesBetween(int from, int to) {
  // Equal positions count as 0 frames, not a full lap, so a voice must be continued before it
  // falls a whole ring behind.
  int n = to - from;
  return n < 0 ? n + SOUND_RING_FRAMES : n;
}

inline int16_t Clamp16(long v) {
  if (v > 32767) v = 32767;
  if (v < -32767) v = -32767;
  return static_cast<int16_t>(v);
}

// The frame must already be wrapped into the ring. Each addition is clamped on its own, so a loud
// sum saturates instead of changing sign.
inline void AddToFrame(int frame, float left, float right) {
  int16_t* f = &SoundRing[frame * 2];
  f[0] = Clamp16(f[0] + std::lrint(left));
  f[1] = Clamp16(f[1] + std::lrint(right));
}

// Both levels must be low, so a voice that drops from 0.5 to 0 is still mixed once more and ramps
// down instead of being cut off. At MixGain 2 the limit is 0.01.
bool Quiet(float level, float previous) {
  float quiet = LOUD_LEVEL / MixGain;
  return level < quiet && previous < quiet;
}

inline int NextSeed() {
  // Steps through all 65536 values before repeating; from 0 it gives 1, 6, 31.
  RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
  return RandomSeed;
}

// The resonator a grain of this cylinder feeds, by the firing pattern.
int GrainResonator(int pattern, int cylinder) {
  switch (pattern) {
    case 1: return cylinder & 1;
    case 2: return (cylinder == 0 || cylinder == 1 || cylinder == 3 || cylinder == 5) ? 0 : 1;
    case 3: return cylinder <= 1 ? 0 : 1;
    default: return 0;
  }
}

}  // namespace

CarSound::CarSound() {
  // Must come first, as the assignments below set their values on top of the zeros. The wave
  // voices keep a null sample.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  previousFrequency = 33.0f;
  for (Resonator& r : resonator)
    for (int32_t& len : r.length) len = RESONATOR_LINE;
  // Relies on the skid samples being the first entries of SoundSamples, in pair order.
  for (int i = 0; i < CAR_SKID_PAIRS; ++i) skid[i][0].sample = skid[i][1].sample = &SoundSamples[i];
  for (SoundVoice& v : scrapeSoft) v.sample = &SoundSamples[SAMPLE_SCRAPE_SOFT];
  for (SoundVoice& v : scrapeHard) v.sample = &SoundSamples[SAMPLE_SCRAPE_HARD];
  wind.sample = &SoundSamples[SAMPLE_WIND];
  dumpValve.sample = &SoundSamples[SAMPLE_DUMP_VALVE];
  for (int i = 0; i < 5; ++i) horn[i].sample = &SoundSamples[SAMPLE_HORN1 + i];
}

void MixSampleVoice(int base, SoundVoice* v, float delay, float level, float leftGain, float rightGain) {
  const SoundSample* s = v->sample;
  if (!s || !s->data || s->length <= 0) return;
  const int end = EndFrame(base, delay);
  if (level > LOUD_LEVEL) ++VoiceActivity;
  if (!Quiet(level, v->level)) {
    const int span = FramesBetween(v->ringPosition, end);
    const bool pingPong = (s->flags & SAMPLE_PING_PONG) != 0;
    float left = v->leftGain, right = v->rightGain;
    // The gains are stepped before each frame is written, so the last frame of the span reaches
    // the new gains. A span of 0 would divide by zero.
    const float dl = span > 0 ? (leftGain - left) / static_cast<float>(span) : 0.0f;
    const float dr = span > 0 ? (rightGain - right) / static_cast<float>(span) : 0.0f;
    int pos = v->position;
    if (pos < 0 || pos >= s->length) pos = 0;
    for (int i = 0, p = v->ringPosition; i < span; ++i, p = (p + 1) % SOUND_RING_FRAMES) {
      left += dl;
      right += dr;
      const float value = static_cast<float>(s->data[pos]);
      AddToFrame(p, value * left, value * right);
      // A ping-pong sample of length 4 plays 0 1 2 3 3 2 1 0 1: the last value sounds twice at the
      // turn, the first once.
      if (v->backwards) {
        if (pos > 0) --pos;
        if (pos == 0) v->backwards = 0;
      } else if (++pos >= s->length) {
        if (pingPong) {
          pos = s->length - 1;
          v->backwards = 1;
        } else {
          pos = 0;
        }
      }
    }
    v->position = pos;
  }
  // Stored for a quiet voice too, so that it resumes from this end frame and does not fill the gap
  // it skipped.
  v->level = level;
  v->ringPosition = end;
  v->leftGain = leftGain;
  v->rightGain = rightGain;
}

void MixWaveVoice(int base, SoundVoice* v, float smoothing, int tableLength, const int32_t* table,
                  float angularFrequency, float delay, float level, float leftGain, float rightGain) {
  if (tableLength <= 0 || !table) return;
  // Cycles per frame: 441 Hz at 44,100 frames per second gives 0.01, which moves 2 entries per
  // frame through a table of 200.
  const float pitch = angularFrequency / (TWO_PI * static_cast<float>(SOUND_RATE));
  const int end = EndFrame(base, delay);
  if (level > LOUD_LEVEL) ++VoiceActivity;
  float phase = static_cast<float>(v->position);
  if (!Quiet(level, v->level)) {
    const int span = FramesBetween(v->ringPosition, end);
    const float length = static_cast<float>(tableLength);
    // The stored pitch is in cycles, so the ramp starts at the right speed even if the table
    // length has changed since the last call.
    float step = v->pitch * length;
    float left = v->leftGain, right = v->rightGain;
    const float inv = span > 0 ? 1.0f / static_cast<float>(span) : 0.0f;
    const float ds = (pitch * length - step) * inv;
    const float dl = (leftGain - left) * inv;
    const float dr = (rightGain - right) * inv;
    float y = v->filter;
    // Phase stays from -0.5 up to length - 0.5, so rounding it gives a valid index. With 100
    // entries, 99.4 reads entry 99 and 99.5 wraps round to entry 0.
    if (phase < 0.0f || phase >= length - 0.5f) phase = 0.0f;
    for (int i = 0, p = v->ringPosition; i < span; ++i, p = (p + 1) % SOUND_RING_FRAMES) {
      step += ds;
      left += dl;
      right += dr;
      long index = std::lrint(phase);
      if (index < 0) index = 0;
      if (index >= tableLength) index = tableLength - 1;
      y = (1.0f - smoothing) * static_cast<float>(table[index]) + smoothing * y;
      AddToFrame(p, y * left, y * right);
      phase += step;
      if (phase >= length - 0.5f) {
        phase -= length;
        // A step longer than the whole table would still be outside after one subtraction, so it
        // restarts.
        if (phase >= length - 0.5f) phase = 0.0f;
      }
      if (phase < -0.5f) phase = 0.0f;  // a negative frequency holds at the start
    }
    v->filter = y;
  }
  v->position = static_cast<int32_t>(std::lrint(phase));
  v->level = level;
  v->leftGain = leftGain;
  v->rightGain = rightGain;
  v->pitch = pitch;
  v->ringPosition = end;
}

void AddPulse(int position, float gain1, float gain2, const int32_t* values, int count) {
  if (!values || count <= 0) return;
  // Gains become 16.16 fixed point: 0.5 is 32768, and a value of 1000 gives 1000 x 32768 >> 16 =
  // 500. The product is 64-bit because it can exceed 32 bits.
  const int64_t g1 = std::lrint(gain1 * 65536.0f);
  const int64_t g2 = std::lrint(gain2 * 65536.0f);
  int p = position % SOUND_RING_FRAMES;
  if (p < 0) p += SOUND_RING_FRAMES;
  for (int i = 0; i < count; ++i) {
    int16_t* f = &SoundRing[p * 2];
    f[0] = Clamp16(static_cast<long>(f[0] + ((values[i] * g1) >> 16)));
    f[1] = Clamp16(static_cast<long>(f[1] + ((values[i] * g2) >> 16)));
    if (++p >= SOUND_RING_FRAMES) p = 0;
  }
}

void StartGrain(SoundGrain* g, float* target, float a, float b, const WaveCurve* curves, float noise,
                uint16_t seed, float timeScale) {
  WaveCurve& c = g->curve;
  g->target = target;
  g->segment = 0;
  g->frame = 0;
  c.count = curves[0].count;
  c.ready = 0;
  // With ready left at 0, StepGrain reports the grain finished on its first step.
  if (c.count < 1) return;
  if (c.count == 1) {
    // Silent, lasting to the first curve's first point.
    c.sortedKey[0] = curves[0].sortedKey[0];
    c.sortedLevel[0] = 0.0f;
    c.segments[0] = FloatCubic{0.0f, 0.0f, 0.0f, 0.0f};
    c.ready = 1;
    return;
  }
  // The weights sum to 1: a moves from curves 0 and 1 to curves 2 and 3, b within each pair. For a
  // = 0.25 and b = 0.5 they are 0.375, 0.375, 0.125 and 0.125. The first curve's count is used for
  // all four.
  const float w[4] = {(1.0f - a) * (1.0f - b), (1.0f - a) * b, a * (1.0f - b), a * b};
  // A local sequence, so the same seed gives the same variation each time and RandomSeed is
  // untouched.
  int r = seed;
  for (int i = 0; i < c.count; ++i) {
    r = (r * 5 + 1) & 0xFFFF;
    const int r1 = r;
    r = (r * 5 + 1) & 0xFFFF;
    const int r2 = r;
    r = (r * 5 + 1) & 0xFFFF;
    const int r3 = r;
    float key = 0.0f, level = 0.0f, s0 = 0.0f, s1 = 0.0f;
    for (int k = 0; k < 4; ++k) {
      key += w[k] * curves[k].sortedKey[i];
      level += w[k] * curves[k].sortedLevel[i];
      s0 += w[k] * curves[k].sortedStartSlope[i];
      s1 += w[k] * curves[k].sortedEndSlope[i];
    }
    // Times get no noise, which could put the points out of order. A time scale of 2 halves the
    // times and doubles the slopes, keeping the shape.
    c.sortedKey[i] = key / timeScale;
    // With noise 0.2 the factor lies between 0.9 and 1.1.
    c.sortedLevel[i] = level * (1.0f + static_cast<float>((r1 % 1001) - 500) * noise * 0.001f);
    c.sortedStartSlope[i] = s0 * (1.0f + static_cast<float>((r2 % 1001) - 500) * noise * 0.001f) * timeScale;
    c.sortedEndSlope[i] = s1 * (1.0f + static_cast<float>((r3 % 1001) - 500) * noise * 0.001f) * timeScale;
  }
  c.BuildSegments();
}

int StepGrain(SoundGrain* g) {
  const WaveCurve& c = g->curve;
  if (!c.ready) return 1;
  const float t = static_cast<float>(g->frame) / static_cast<float>(SOUND_RATE);
  while (g->segment < c.count && c.sortedKey[g->segment] < t) ++g->segment;
  if (g->segment >= c.count) return 1;
  // The first segment runs from time 0 to the first key. With keys 0.01 and 0.03, time 0.02 is
  // halfway through segment 1, so u = 0.5.
  const float start = g->segment == 0 ? 0.0f : c.sortedKey[g->segment - 1];
  const float span = c.sortedKey[g->segment] - start;
  const float u = span > 0.0f ? (t - start) / span : 0.0f;
  const FloatCubic& k = c.segments[g->segment];
  *g->target += u * u * u * k.a + u * u * k.b + u * k.c + k.d;
  ++g->frame;
  return 0;
}

void CarSound::MixEngine(const EngineSoundInput& in) {
  const int end = EndFrame(in.base, in.delay);
  if (in.level > LOUD_LEVEL) VoiceActivity += 2;
  // Dropping the grains and moving the next firing to the end lets the engine restart there
  // without catching up on missed firings.
  if (Quiet(in.level, previousLevel)) {
    nextFiring = end;
    grainCount = 0;
    mixPosition = end;
  } else {
    const float f0 = previousFrequency > MIN_FIRING_FREQUENCY ? previousFrequency : MIN_FIRING_FREQUENCY;
    const float f1 = in.firingFrequency > MIN_FIRING_FREQUENCY ? in.firingFrequency : MIN_FIRING_FREQUENCY;
    const float p0 = static_cast<float>(SOUND_RATE) / f0;
    const float p1 = static_cast<float>(SOUND_RATE) / f1;
    // Estimates the firings in this call, since period, gains and spread ramp per firing, not per
    // frame. At a steady 100 Hz the period is 441 frames, so 1000 frames give 2 + 1 = 3 steps.
    const int n = static_cast<int>(std::floor(static_cast<float>(FramesBetween(nextFiring, end)) / ((p0 + p1) * 0.5f))) + 1;
    float period = p0, g1 = previousGain1, g2 = previousGain2, spread = previousSpread;
    const float dPeriod = (p1 - p0) / static_cast<float>(n);
    const float dg1 = (in.gain1 - g1) / static_cast<float>(n);
    const float dg2 = (in.gain2 - g2) / static_cast<float>(n);
    const float dSpread = (in.pulseSpread - spread) / static_cast<float>(n);
    const int cylinders = in.cylinders > 0 ? in.cylinders : 1;
    const int mixed = in.resonators >= 2 ? 2 : 1;
    // Keeps the fraction of a frame between firings, so rounding errors do not add up within a
    // call.
    float eventTime = static_cast<float>(nextFiring);
    for (int p = mixPosition; p != end; p = (p + 1) % SOUND_RING_FRAMES) {
      if (p == nextFiring) {
        const int seed = NextSeed();
        // Varies each firing's loudness between 0.75 and 1.25.
        const float jitter = 1.0f + static_cast<float>((seed % 1001) - 500) * 0.0005f;
        const float pg1 = jitter * g1 * in.pulseGain, pg2 = jitter * g2 * in.pulseGain;
        const int32_t* shapes[4] = {in.pulseA, in.pulseB, in.pulseA, in.pulseB};
        const int counts[4] = {in.pulseACount, in.pulseBCount, in.pulseACount, in.pulseBCount};
        for (int k = 0; k < 4; ++k)
          AddPulse(static_cast<int>(std::lrint(eventTime + spread * in.pulseFactors[k]) % SOUND_RING_FRAMES),
                   pg1, pg2, shapes[k], counts[k]);
        eventTime += period;
        nextFiring = static_cast<int>(std::lrint(eventTime));
        if (nextFiring >= SOUND_RING_FRAMES) {
          eventTime -= static_cast<float>(SOUND_RING_FRAMES);
          nextFiring -= SOUND_RING_FRAMES;
        }
        period += dPeriod;
        g1 += dg1;
        g2 += dg2;
        spread += dSpread;
        int cylinder = *in.cylinder;
        if (cylinder < 0 || cylinder >= cylinders) cylinder = 0;
        // A number is drawn only when a grain slot is free. A threshold of 0.75 lets through draws
        // above 49152, about a quarter of them.
        if (grainCount < CAR_SOUND_GRAINS && NextSeed() > in.grainThreshold * 65536.0f) {
          const int m = GrainResonator(in.pattern, cylinder);
          // The grain keeps a pointer into this object's resonator, so a CarSound must not be
          // copied or moved while grains are running.
          StartGrain(&grains[grainCount++], &resonator[m].input, in.a, in.b, in.curves, in.grainNoise,
                     in.seeds[cylinder % 12], in.grainTimeScale);
        }
        *in.cylinder = (cylinder + 1) % cylinders;
      }

      for (int i = 0; i < grainCount;) {
        if (StepGrain(&grains[i])) {
          // The last grain fills the gap and i stays put, so the moved grain is still stepped in
          // this frame.
          grains[i] = grains[--grainCount];
        } else {
          ++i;
        }
      }

      for (int k = 0; k < mixed; ++k) {
        Resonator& r = resonator[k];
        // Each slot holds what was written one line length ago; it is read, then overwritten,
        // before the index moves on.
        float* l1 = &r.lines[0][r.index[0]];
        float* l2 = &r.lines[1][r.index[1]];
        float* l3 = &r.lines[2][r.index[2]];
        const float fb1 = feedback[0], fb2 = feedback[1], fb3 = feedback[2];
        float x = r.input - *l1;
        *l1 = x * fb1;
        x = (1.0f - fb1) * x;
        if (shaping == 1) {
          // Flipping the sign of the square term for negative x makes the curve treat both halves
          // of the wave alike.
          const float p2 = x >= 0.0f ? shape[1] : -shape[1];
          x = ((x * shape[0] + p2) * x + shape[2]) * x;
        } else if (shaping == 2) {
          const float ax = std::fabs(x);
          // Small inputs are amplified by about shape[0], while 1 stays 1: with shape[0] = 3, 0.1
          // becomes about 0.26.
          x = (ax + shape[0]) * x / (x * x + (shape[0] - 1.0f) * ax + 1.0f);
        }
        const float y = *l2;
        *l2 = (x + y) * fb2;
        r.lowPass = r.lowPass * lowPassCoefficient + (1.0f - lowPassCoefficient) * (1.0f - fb2) * (x + y);
        const float z = r.lowPass + *l3;
        *l3 = z * fb3;
        // Cleared only after use, so the next frame's grains add up from zero.
        r.input = 0.0f;
        const float out = (1.0f - fb3) * z * g1 * 32767.0f;
        // The second resonator sounds 67 frames later, about 1.5 ms, and so writes past the end
        // frame.
        AddToFrame(k == 0 ? p : (p + 67) % SOUND_RING_FRAMES, out, out);
        for (int j = 0; j < 3; ++j) {
          // A line changes length only when its index wraps, by one slot per pass, so the pitch
          // glides instead of jumping.
          if (++r.index[j] < r.length[j]) continue;
          r.index[j] = 0;
          int base = baseLength[j] < 1 ? 1 : baseLength[j] > RESONATOR_LINE ? RESONATOR_LINE : baseLength[j];
          // For example, base 200, a = 0.5, modulation 0.5 and b = 1 give 200 / 1.25 = 160.
          long target = std::lrint(static_cast<float>(base) / (in.a * modulation[j] * in.b + 1.0f));
          if (target < 1) target = 1;
          if (target > RESONATOR_LINE) target = RESONATOR_LINE;
          if (target < r.length[j]) {
            --r.length[j];
          } else if (target > r.length[j]) {
            ++r.length[j];
            // The added slot would otherwise play back stale data, so it takes its neighbour's
            // value.
            r.lines[j][r.length[j] - 1] = r.lines[j][r.length[j] - 2];
          }
        }
      }
    }
    mixPosition = end;
  }
  // Stored on the quiet path too, as the start of the next call's ramps. The frequency is kept
  // unclamped and limited when read.
  previousSpread = in.pulseSpread;
  previousFrequency = in.firingFrequency;
  previousLevel = in.level;
  previousGain1 = in.gain1;
  previousGain2 = in.gain2;
}
