// Car sound synthesis: the voices that a car mixes straight into the ring.
//
// Three mixers, each called once per frame with an end position (the play
// position plus a delay in seconds) and levels, gains and pitch that ramp
// linearly from the values of the previous call:
// - MixSampleVoice plays an effect sample looping (skids, scrapes, wind,
//   horns, the dump valve);
// - MixWaveVoice plays a sampled wave table as a pitched looping waveform;
// - CarSound::MixEngine synthesises the engine: firing pulses at the firing
//   rate, noise grains shaped by interpolated curves, and two resonators of
//   three short feedback delay lines with a shaping stage and a low-pass.
// Values added to the ring are held within [-32767, 32767].
#pragma once
#include <cstdint>

#include "sound/sound_samples.h"
#include "vehicle/wave_curve.h"

// Loud voices mixed since the race last cleared it: +1 for each sample or
// wave voice and +2 for each engine above level 0.02.
extern int VoiceActivity;
// Set by the race from VoiceActivity (1 at a race start): a voice is mixed
// only while its level or its previous level is at least 0.02 / MixGain.
extern float MixGain;

// The same layout as SoundChannel.
struct SoundVoice {
  int32_t backwards;     // 1 while a ping-pong sample plays back
  int32_t spare;
  int32_t ringPosition;  // the ring frame mixed up to
  float level;           // previous call's level
  float leftGain;        // previous call's gains
  float rightGain;
  float pitch;           // previous call's pitch, cycles per frame (wave voices)
  float filter;          // one-pole low-pass state (wave voices)
  int32_t position;      // sample position, or wave phase (frames into the table)
  const SoundSample* sample;  // sample voices only
};

constexpr int RESONATOR_LINE = 256;  // slots of each delay line

struct Resonator {
  float input;                        // accumulated grain output of this frame
  float lines[3][RESONATOR_LINE];
  int32_t index[3];
  int32_t length[3];                  // current line lengths, 1 to 256
  float lowPass;                      // low-pass state
};

struct SoundGrain {
  WaveCurve curve;   // this grain's shape, blended from four curves
  int32_t segment;   // current segment
  int32_t frame;     // frames since the grain started
  float* target;     // the resonator input it feeds
};

constexpr int CAR_SOUND_GRAINS = 12;

// What a car hands its engine voice each frame.
struct EngineSoundInput {
  int32_t base;              // ring frame from which the delay counts
  int32_t pattern;           // 0-3: which resonator a grain feeds
  int32_t resonators;        // 1 or 2 resonators mixed
  float delay;               // seconds from base to this call's end
  float firingFrequency;     // Hz; the pulse period is 44,100 / frequency frames
  float level;               // for the quiet test and VoiceActivity
  float gain1;               // left pulse gain and resonator output gain
  float gain2;               // right pulse gain
  float a;                   // 0 to 1: first grain curve weight and length modulation
  float b;                   // 0 to 1: second grain curve weight and length modulation
  const WaveCurve* curves;   // four consecutive grain curves
  float pulseSpread;         // frames, scaled by the four pulse factors
  int32_t cylinders;         // length of the cylinder cycle
  int32_t* cylinder;         // current cylinder index, advanced per firing
  const uint16_t* seeds;     // per-cylinder noise seeds (12)
  const int32_t* pulseA;     // values of pulse shape A
  int32_t pulseACount;
  const int32_t* pulseB;     // values of pulse shape B
  int32_t pulseBCount;
  float pulseGain;
  float pulseFactors[4];     // offsets of the four pulses, times the spread
  float grainNoise;          // random deviation up to 0.5 x this of each grain point
  float grainThreshold;      // a grain starts when a 16-bit draw exceeds this x 65536
  float grainTimeScale;      // grain curve times are divided by it, slopes multiplied
};

constexpr int CAR_SKID_PAIRS = 7;

struct CarSound {
  // Engine state.
  int32_t nextFiring;        // ring frame of the next firing
  int32_t mixPosition;       // ring frame mixed up to
  float previousFrequency;   // Hz, starts at 33
  float previousLevel;
  float previousGain1;
  float previousGain2;
  float previousSpread;      // frames
  // Resonator parameters, set by the car from its engine data.
  int32_t baseLength[3];     // frames, 1 to 256
  float feedback[3];         // fb1, fb2, fb3
  float modulation[3];       // length modulation factors
  float lowPassCoefficient;  // c
  int32_t shaping;           // 0 none, 1 cubic, 2 soft limit
  float shape[3];            // p1, p2, p3
  Resonator resonator[2];
  // Sample voices: pairs on the seven skid samples, then scrapes, wind, dump
  // valve and horns.
  SoundVoice skid[CAR_SKID_PAIRS][2];
  SoundVoice scrapeSoft[2];
  SoundVoice scrapeHard[2];
  SoundVoice wind;
  SoundVoice dumpValve;
  SoundVoice horn[5];
  SoundVoice wave[3];        // pitched wave voices (no sample)
  int32_t grainCount;        // at most 12
  SoundGrain grains[CAR_SOUND_GRAINS];

  // Zero-filled, previous frequency 33 Hz, resonator lines 256 long, and the
  // sample voices pointed at their samples.
  CarSound();
  ~CarSound() = default;

  // Mixes the engine from the mix position to in.base + in.delay.
  void MixEngine(const EngineSoundInput& in);
};

// Mixes a looping sample voice up to base + delay (seconds). Nothing when
// the sample has no data.
void MixSampleVoice(int base, SoundVoice* voice, float delay, float level, float leftGain, float rightGain);

// Mixes a looping wave table (a sampled WaveCurve) at the angular frequency
// (rad/s) through a one-pole low-pass (smoothing 0 = none). Nothing for a
// table length of 0.
void MixWaveVoice(int base, SoundVoice* voice, float smoothing, int tableLength, const int32_t* table,
                  float angularFrequency, float delay, float level, float leftGain, float rightGain);

// Adds one pulse shape at a ring frame: value x gain in 16.16 per side.
void AddPulse(int position, float gain1, float gain2, const int32_t* values, int count);

// Starts a grain feeding target, blending the four curves by a and b and
// varying each point by the noise drawn from the seed.
void StartGrain(SoundGrain* grain, float* target, float a, float b, const WaveCurve* curves, float noise,
                uint16_t seed, float timeScale);

// Adds this frame's value of the grain to its target. Returns 1 when the
// grain has finished.
int StepGrain(SoundGrain* grain);
