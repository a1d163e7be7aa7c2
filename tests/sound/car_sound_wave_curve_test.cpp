/*
 * Checks how a wave curve turns a few key and level points into a table of 16-bit samples, and how
 * its points are read from a file. Points go in unsorted; Sort orders them into separate arrays
 * and SampleWaveCurve then fills the table at 44100 samples a second. The reading test skips both
 * steps and looks at the raw points and the file cursor.
 */
#include "sound/wave_curve.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/binary_file.h"

namespace {

// Builds a curve from rows of key, level, start slope and end slope. It relies on a new WaveCurve
// having a count of 0.
WaveCurve Curve(std::initializer_list<std::array<float, 4>> points) {
  WaveCurve c;
  for (const auto& p : points) {
    c.key[c.count] = p[0];
    c.level[c.count] = p[1];
    c.startSlope[c.count] = p[2];
    c.endSlope[c.count] = p[3];
    ++c.count;
  }
  c.Sort();
  SampleWaveCurve(&c);
  return c;
}

}  // namespace

TEST(WaveCurve, RisesThroughItsPointsAndEndsInSilence) {
  WaveCurve c = Curve({{0.005f, 1.0f, 0.0f, 0.0f}, {0.01f, 0.5f, 0.0f, 0.0f}});
  ASSERT_EQ(c.ready, 1);
  EXPECT_EQ(c.samples[0], 0);
  EXPECT_NEAR(c.samples[220], 32767, 2) << "the first key is at sample 220.5";
  EXPECT_LT(c.samples[110], c.samples[200]);
  EXPECT_NEAR(c.samples[441], 0, 2) << "the last level is forced to 0";
  // The last key, 0.01 s, falls on sample 441; counting sample 0 gives 442.
  EXPECT_EQ(c.sampleCount, 442);
  for (int n = c.sampleCount; n < WAVE_CURVE_SAMPLES; ++n) ASSERT_EQ(c.samples[n], 0);
}

TEST(WaveCurve, SortsByKeyWithLaterEqualKeysFirst) {
  WaveCurve c = Curve({{0.01f, 0.2f, 0, 0}, {0.005f, 0.7f, 0, 0}, {0.005f, 0.9f, 0, 0}});
  EXPECT_FLOAT_EQ(c.sortedKey[0], 0.005f);
  EXPECT_FLOAT_EQ(c.sortedLevel[0], 0.9f);
  EXPECT_FLOAT_EQ(c.sortedLevel[1], 0.7f);
  EXPECT_FLOAT_EQ(c.sortedKey[2], 0.01f);
}

// A single point is also the last point, so its level is forced to 0 and nothing can sound.
TEST(WaveCurve, DegenerateCurvesAreSilent) {
  struct Case {
    const char* what;
    WaveCurve curve;
  };
  Case cases[] = {
      {"a first key below a microsecond", Curve({{0.0000005f, 1.0f, 0, 0}, {0.01f, 0.0f, 0, 0}})},
      {"two keys closer than a microsecond", Curve({{0.002f, 1.0f, 0, 0}, {0.0020005f, 1.0f, 0, 0}})},
      {"one point", Curve({{0.004f, 1.0f, 0, 0}})},
      {"one point at zero", Curve({{0.0f, 1.0f, 0, 0}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int n = 0; n < WAVE_CURVE_SAMPLES; ++n) ASSERT_EQ(c.curve.samples[n], 0);
  }
  // The first case is refused outright: it is not marked ready and has no samples.
  EXPECT_EQ(cases[0].curve.ready, 0);
  EXPECT_EQ(cases[0].curve.sampleCount, 0);
}

// A point count beyond the data (a damaged definition once looped about
// 2^31 times here) reads the points the data holds and stops at its end.
TEST(WaveCurve, ACountBeyondTheDataReadsOnlyThePointsThere) {
  // Both layouts hold two points: 32 bytes at four floats a point for version 247, and 16 bytes at
  // two floats for version 162.
  const struct {
    int version;
    std::vector<float> points;  // key, level (and from version 163 the two slopes) per point
  } layouts[] = {{247, {1.0f, 0.5f, 0.0f, 0.0f, 2.0f, 0.25f, 0.0f, 0.0f}}, {162, {1.0f, 0.5f, 2.0f, 0.25f}}};
  for (const auto& layout : layouts) {
    std::vector<uint8_t> block = {0xFF, 0xFF, 0xFF, 0x7F};  // 2^31 - 1 points
    for (float v : layout.points) {
      uint8_t b[4];
      std::memcpy(b, &v, 4);
      block.insert(block.end(), b, b + 4);
    }
    BinaryFile f;
    f.mode = BF_MEMORY;
    f.cursor = block.data();
    f.end = block.data() + block.size();
    WaveCurve c;
    c.Read(&f, layout.version);
    EXPECT_EQ(c.count, 2) << layout.version;
    EXPECT_EQ(c.key[1], 2.0f) << layout.version;
    EXPECT_EQ(c.level[1], 0.25f) << layout.version;
    // The reader must stop exactly at the end of the block, with no bytes left over.
    EXPECT_EQ(f.cursor, f.end) << layout.version;
  }
}
