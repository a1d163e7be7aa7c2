// WaveCurve: a short wave shape given as keyed points.
//
// Each point has a key (seconds from the start of the wave), a level (-1 to
// 1) and the slopes leaving the previous point and arriving at this one
// (level per second). Between points the wave follows Hermite cubics; the
// last point's level is forced to 0 so that every wave ends in silence. The
// wave is sampled once into 800 samples at 44,100 Hz for the sound mixers.
#pragma once
#include <cstdint>

#include "base/config.h"
#include "base/cubic_segment.h"
#include "app/frame_loop.h"
#include "race/game_state.h"

struct BinaryFile;

constexpr int WAVE_CURVE_POINTS = 64;
constexpr int WAVE_CURVE_SAMPLES = 800;

struct WaveCurve {
  int32_t count;        // points, at most 64
  int32_t ready;        // 1 when the segments are valid
  int32_t sampleCount;  // leading samples computed from the curve
  // The points ordered by key.
  float sortedKey[WAVE_CURVE_POINTS];         // seconds
  float sortedLevel[WAVE_CURVE_POINTS];       // -1 to 1
  float sortedStartSlope[WAVE_CURVE_POINTS];  // level per second
  float sortedEndSlope[WAVE_CURVE_POINTS];
  // The points as read.
  float key[WAVE_CURVE_POINTS];
  float level[WAVE_CURVE_POINTS];
  float startSlope[WAVE_CURVE_POINTS];
  float endSlope[WAVE_CURVE_POINTS];
  int32_t samples[WAVE_CURVE_SAMPLES];  // level x 32767, rounded
  FloatCubic segments[WAVE_CURVE_POINTS];  // segment i ends at sorted point i

  // Count 0, not ready, cleared.
  WaveCurve();
  // Sample count 0 and every sample 0.
  void Clear();
  // s32 count, then per point f32 key and level and, from version 163, the
  // start and end slopes. Points beyond the 64th are read and dropped.
  void Read(BinaryFile* file, int version);
  // Orders the stored points by key (a later point with an equal key goes
  // first) and builds the segments. One point gives a silent wave.
  void Sort();
  // The Hermite segments from (0, 0) through the sorted points. Two keys
  // closer than 0.000001 s leave the curve not ready (silent).
  void BuildSegments();
};

// Fills the samples of a ready curve (sample n at n / 44100 s) up to its last
// key; a curve that is not ready is cleared.
void SampleWaveCurve(WaveCurve* curve);
