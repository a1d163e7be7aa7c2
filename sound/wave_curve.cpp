/*
 * Turns a few keyed points into a row of integer samples along a smooth curve. Read fills the
 * points, Sort orders copies of them and has BuildSegments fit one cubic per interval, and
 * SampleWaveCurve evaluates those cubics. The ready flag links the steps: it is set only when
 * every segment was built, and without it sampling gives silence.
 */
#include "sound/wave_curve.h"

#include <cmath>
#include <cstring>

#include "base/binary_file.h"

WaveCurve::WaveCurve() {
  std::memset(this, 0, sizeof *this);
  Clear();
}

void WaveCurve::Clear() {
  sampleCount = 0;
  std::memset(samples, 0, sizeof samples);
}

// Sort must run afterwards, since sampling uses only the sorted copies. Versions before 163 hold
// no slopes, so the present ones stay.
void WaveCurve::Read(BinaryFile* file, int version) {
  int n = ReadInt(file);
  if (n < 0) n = 0;
  // No more points than the rest of the data holds: a huge count of a
  // damaged definition ends at its end instead of reading filler.
  const long pointBytes = version >= 163 ? 16 : 8;
  if (n > BytesLeft(file) / pointBytes) n = static_cast<int>(BytesLeft(file) / pointBytes);
  for (int i = 0; i < n; ++i) {
    float k = ReadFloat(file);
    float l = ReadFloat(file);
    float s0 = i < WAVE_CURVE_POINTS ? startSlope[i] : 0.0f;
    float s1 = i < WAVE_CURVE_POINTS ? endSlope[i] : 0.0f;
    if (version >= 163) {
      s0 = ReadFloat(file);
      s1 = ReadFloat(file);
    }
    // Points beyond the table are still read, which leaves the file after the last one.
    if (i >= WAVE_CURVE_POINTS) continue;
    key[i] = k;
    level[i] = l;
    startSlope[i] = s0;
    endSlope[i] = s1;
  }
  count = n > WAVE_CURVE_POINTS ? WAVE_CURVE_POINTS : n;
}

// Insertion sort into the sorted arrays; the points as read keep their order.
void WaveCurve::Sort() {
  ready = 0;
  if (count < 1) return;
  if (count == 1) {
    sortedKey[0] = key[0];
    sortedLevel[0] = 0.0f;
    sortedStartSlope[0] = sortedEndSlope[0] = 0.0f;
    segments[0] = FloatCubic{0.0f, 0.0f, 0.0f, 0.0f};
    ready = 1;
    return;
  }
  for (int i = 0; i < count; ++i) {
    int at = 0;
    while (at < i && sortedKey[at] < key[i]) ++at;
    for (int j = i; j > at; --j) {
      sortedKey[j] = sortedKey[j - 1];
      sortedLevel[j] = sortedLevel[j - 1];
      sortedStartSlope[j] = sortedStartSlope[j - 1];
      sortedEndSlope[j] = sortedEndSlope[j - 1];
    }
    sortedKey[at] = key[i];
    sortedLevel[at] = level[i];
    sortedStartSlope[at] = startSlope[i];
    sortedEndSlope[at] = endSlope[i];
  }
  BuildSegments();
}

void WaveCurve::BuildSegments() {
  if (count < 1) return;
  // The curve starts from level 0 at key 0 and is made to end at level 0 too.
  sortedLevel[count - 1] = 0.0f;
  float previousKey = 0.0f, previousLevel = 0.0f;
  for (int i = 0; i < count; ++i) {
    float dt = sortedKey[i] - previousKey;
    // Two equal keys, or a first key of 0, leave no interval to fit, so ready stays 0.
    if (dt < 0.000001f) return;
    // Slopes are per unit of key; times dt they fit the cubic's range of 0 to 1.
    segments[i].SetHermite(previousLevel, sortedLevel[i], dt * sortedStartSlope[i], dt * sortedEndSlope[i]);
    previousKey = sortedKey[i];
    previousLevel = sortedLevel[i];
  }
  ready = 1;
}

void SampleWaveCurve(WaveCurve* c) {
  if (!c->ready) {
    c->Clear();
    return;
  }
  c->Clear();
  // Time only grows, so j never has to go back.
  int j = 0;
  for (int n = 0; n < WAVE_CURVE_SAMPLES; ++n) {
    float t = static_cast<float>(n) * 0.0181405898f * 0.00125f;
    while (j < c->count && c->sortedKey[j] < t) ++j;
    if (j >= c->count) {
      c->samples[n] = 0;
      continue;
    }
    float previous = j == 0 ? 0.0f : c->sortedKey[j - 1];
    float span = c->sortedKey[j] - previous;
    // A zero-length first segment (a one-point curve keyed at 0) is silent.
    float u = span > 0.0f ? (t - previous) / span : 0.0f;
    const FloatCubic& s = c->segments[j];
    float v = span > 0.0f ? ((s.a * u + s.b) * u + s.c) * u + s.d : 0.0f;
    c->samples[n] = static_cast<int32_t>(std::lrint(v * 32767.0f));
    // Ends as the number of samples up to the last key.
    c->sampleCount = n + 1;
  }
}
