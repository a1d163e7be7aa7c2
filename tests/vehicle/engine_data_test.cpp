// The engine block of the car data in each version, and the info lines.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "vehicle/engine.h"

namespace {

// Builds the file image byte by byte, low byte first, whatever the byte order of the machine.
// S16(1000) appends E8 03.
struct Bytes {
  std::string data;
  void U8(int v) { data += static_cast<char>(v & 0xFF); }
  void S16(int v) {
    U8(v);
    U8(v >> 8);
  }
  void S32(int32_t v) {
    // U8 keeps only the low 8 bits, so shifting by 0, 8, 16 and 24 appends the four bytes from the
    // lowest to the highest.
    for (int i = 0; i < 4; ++i) U8(static_cast<int>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  void F32(float f) { S32(std::bit_cast<int32_t>(f)); }
};

// The reader only points into the string and does not own it. The string must outlive the
// BinaryFile and stay unchanged, so a temporary must not be passed.
BinaryFile Memory(const std::string& bytes) {
  BinaryFile f;
  f.mode = BF_MEMORY;
  f.cursor = reinterpret_cast<const uint8_t*>(bytes.data());
  f.end = f.cursor + bytes.size();
  return f;
}

// Values the writer puts where a version has the field.
struct EngineData {
  // These values differ from the engine's own defaults, for instance 1998 against 2800 cc, so a
  // field that was read can be told from one left alone.
  int32_t flags = 1;
  float oldPeakTorque = 150.0f;
  float displacement = 1998.0f;
  int cylinders = 6;
  int layout = 2;
  int turboWord = 1;
  float maximumBoost = 0.7f;
  float torqueFactor = 1.2f;
  float peakFraction = 0.7f;
  float inertiaFactor = 1.5f;
};

// One wave curve of two points.
void WriteCurve(Bytes* b, int version, int index) {
  // The point count comes first. A point takes two floats before version 163 and four from then
  // on, so a curve of two points grows from 20 to 36 bytes.
  b->S32(2);
  for (int p = 0; p < 2; ++p) {
    b->F32(0.001f * static_cast<float>(p + 1 + index));
    b->F32(p == 0 ? 0.5f : 0.0f);
    if (version >= 163) {
      b->F32(0.0f);
      b->F32(0.0f);
    }
  }
}

// The engine block and the sound block as a car definition of the version
// holds them, each sound value distinct (100 + its position), then a marker.
std::string EngineBytes(int version, const EngineData& d) {
  // The data has no tags or lengths, so order and presence of the fields follow from the version
  // alone. The conditions below must match those of Engine::Read, or everything after the first
  // difference is read shifted.
  Bytes b;
  if (version >= 180) b.S32(d.flags);
  // Versions 18 to 59 hold this single torque figure; from 60 on the displacement and cylinder
  // fields stand in its place.
  if (version >= 18 && version < 60) b.F32(d.oldPeakTorque);
  if (version >= 60) {
    b.F32(d.displacement);
    b.U8(d.cylinders);
    b.U8(d.layout);
    b.S16(d.turboWord);
    if (version >= 109) {
      b.F32(d.maximumBoost);
      b.F32(d.torqueFactor);
    }
    if (version >= 62) b.F32(d.peakFraction);
  }
  if (version >= 167) b.F32(d.inertiaFactor);
  // Sound.
  float next = 100.0f;
  if (version >= 162) {
    b.F32(2.0f);   // gain scale
    b.F32(-1.0f);  // not used
    // Nine curves up to version 163, ten in 164 and twelve from 165.
    int curves = version >= 165 ? 12 : (version == 164 ? 10 : 9);
    for (int i = 0; i < curves; ++i) WriteCurve(&b, version, i);
  }
  // The seeds are present in every version, even where full curves precede them, and there are
  // always ENGINE_SOUND_CURVES of them.
  for (int i = 0; i < ENGINE_SOUND_CURVES; ++i) b.S16(1000 + i);
  if (version >= 67) {
    b.F32(next++);  // engine gain 100
    if (version >= 108) {
      b.F32(next++);  // turbo whine gain 101
      if (version >= 164) b.F32(next++);  // pulse gain factor 102
      if (version >= 165) {
        b.F32(next++);  // 103
        b.F32(next++);  // 104
      }
      // Values the reader must drop are negative and take no number from next, so one that lands
      // in a field is easy to recognise.
      if (version >= 164)
        for (int i = 0; i < 4; ++i) b.F32(-5.0f);  // dropped pulse factors
    }
    if (version <= 238) b.F32(-6.0f);  // dropped
    b.F32(next++);  // grain noise
    if (version >= 201) {
      int lines = version >= 203 ? 3 : 1;
      // Versions 201 and 202 hold one line of two values. From 203 there are three lines of three
      // values, followed by one more value for the low pass.
      for (int i = 0; i < lines; ++i) {
        b.F32(next++);
        b.F32(next++);
        if (version >= 203) b.F32(next++);
      }
      if (version >= 203) b.F32(next++);
    }
    if (version >= 202) {
      b.F32(next++);
      b.F32(next++);
      // Only versions 202 and 203 have this third value after the two slopes.
      if (version <= 203) b.F32(-7.0f);
    }
    if (version >= 206) {
      b.S32(2);
      b.F32(next++);
    }
    if (version >= 209) {
      b.F32(next++);
      b.F32(next++);
      b.F32(next++);
    }
  }
  b.data += "MARK";
  return b.data;
}

// Reads the block of the version into a fresh engine and checks that the
// reader stopped exactly at the marker.
void ReadBlock(Engine* e, int version, const EngineData& d = EngineData{}) {
  // Keeps the image alive in a local while the reader points into it.
  std::string bytes = EngineBytes(version, d);
  BinaryFile f = Memory(bytes);
  e->Read(&f, version);
  // A field read too often or left out moves the cursor off the marker. ASSERT_EQ ends only this
  // helper, so the calling test still runs its own checks.
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(f.cursor), 4), "MARK") << version;
}

}  // namespace

TEST(EngineData, EachVersionReadsItsFieldsAndKeepsTheRestDefault) {
  struct Case {
    int version;
    int32_t flags;
    float displacement;
    float boost;
    float torqueFactor;
    float peakFraction;
    float inertiaFactor;
  };
  // The versions sit on both sides of a change: 59 and 60, 108 and 109, 179 and 180. Version 60
  // still has the default peak fraction, which is stored from 62 on, and the inertia factor
  // appears from 167.
  const Case cases[] = {
      {17, 0, 2800.0f, 1.0f, 1.0f, 0.666667f, 1.0f},
      {59, 0, 2800.0f, 1.0f, 1.0f, 0.666667f, 1.0f},
      {60, 1, 1998.0f, 1.0f, 1.0f, 0.666667f, 1.0f},
      {108, 1, 1998.0f, 1.0f, 1.0f, 0.7f, 1.0f},   // no boost, no torque factor
      {109, 1, 1998.0f, 0.7f, 1.2f, 0.7f, 1.0f},
      {179, 1, 1998.0f, 0.7f, 1.2f, 0.7f, 1.5f},   // turbo word
      {180, 1, 1998.0f, 0.7f, 1.2f, 0.7f, 1.5f},   // flags
      {247, 1, 1998.0f, 0.7f, 1.2f, 0.7f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Engine e;
    ReadBlock(&e, c.version);
    EXPECT_EQ(e.flags, c.flags);
    EXPECT_EQ(e.displacement, c.displacement);
    EXPECT_EQ(e.maximumBoost, c.boost);
    EXPECT_EQ(e.torqueFactor, c.torqueFactor);
    EXPECT_EQ(e.peakTorqueFraction, c.peakFraction);
    EXPECT_EQ(e.inertiaFactor, c.inertiaFactor);
    // Before version 60 the block holds neither cylinders nor layout, so there is nothing to
    // compare.
    if (c.version >= 60) {
      EXPECT_EQ(e.cylinders, 6);
      EXPECT_EQ(e.layout, 2);
    }
    EXPECT_EQ(e.curveSeeds[0], 1000);
    EXPECT_EQ(e.curveSeeds[11], 1011);
  }
}

TEST(EngineData, TurboComesFromTheWordBeforeVersion180AndFromTheFlagsAfter) {
  struct Case {
    int version;
    int32_t flags;
    int turboWord;
    int32_t expected;
  };
  // In the two cases of version 180 the flags and the word contradict each other, so taking the
  // wrong source gives the opposite result.
  for (Case c : {Case{179, 0, 1, 1}, Case{179, 0, 0, 0}, Case{180, 1, 0, 1}, Case{180, 0, 1, 0}}) {
    SCOPED_TRACE(c.version * 10 + c.turboWord);
    EngineData d;
    d.flags = c.flags;
    d.turboWord = c.turboWord;
    Engine e;
    ReadBlock(&e, c.version, d);
    EXPECT_EQ(e.flags, c.expected);
  }
}

TEST(EngineData, OldPeakTorqueIsReplacedByTheClassLimits) {
  Engine e;
  // Version 40 stores the torque but no displacement or cylinders, so those keep their defaults
  // for the derivation that follows.
  ReadBlock(&e, 40);
  EXPECT_EQ(e.peakTorque, 150.0f);
  // The class limits derive the peak torque anew from the cylinder size, so the value read has no
  // lasting effect.
  e.ApplyClassLimits(0);
  EXPECT_NE(e.peakTorque, 150.0f);
}

TEST(EngineData, SoundBlockOfEachVersion) {
  {
    SCOPED_TRACE("209: every field");
    Engine e;
    // Version 247 is past the last added field, at 209, and past 238, the last version with the
    // dropped float before the grain noise. The numbers therefore run from 100 to 121 without a
    // gap.
    ReadBlock(&e, 247);
    EXPECT_EQ(e.gainScale, 2.0f);
    EXPECT_EQ(e.engineGain, 100.0f);
    EXPECT_EQ(e.turboWhineGain, 101.0f);
    EXPECT_EQ(e.pulseGainFactor, 102.0f);
    EXPECT_EQ(e.driveWhineGain1, 103.0f);
    EXPECT_EQ(e.driveWhineGain2, 104.0f);
    // The image holds -5 at this place, so the reader has to step over the four values without
    // storing them.
    EXPECT_EQ(e.pulseFactors[0], 1.839f);  // never read
    EXPECT_EQ(e.grainNoiseFactor, 105.0f);
    EXPECT_EQ(e.lineLength[0], 106.0f);
    EXPECT_EQ(e.lineFeedback[0], 107.0f);
    EXPECT_EQ(e.lengthModulation[0], 108.0f);
    EXPECT_EQ(e.lineLength[2], 112.0f);
    EXPECT_EQ(e.lowPass, 115.0f);
    EXPECT_EQ(e.shaperStartSlope, 116.0f);
    EXPECT_EQ(e.shaperEndSlope, 117.0f);
    EXPECT_EQ(e.shapingKind, 2);
    EXPECT_EQ(e.softLimit, 118.0f);
    EXPECT_EQ(e.turboWhineSmoothing, 119.0f);
    EXPECT_EQ(e.driveWhineSmoothing2, 121.0f);
    // The curves were sorted and sampled.
    EXPECT_EQ(e.curves[11].ready, 1);
    EXPECT_GT(e.curves[0].sampleCount, 0);
  }
  {
    SCOPED_TRACE("203: shaper replaced");
    Engine e;
    ReadBlock(&e, 203);
    // The image holds numbered slopes and a gain scale of 2, yet fixed values are expected: for
    // this version the reader overrides what it has read.
    EXPECT_EQ(e.shaperStartSlope, 6.0f);
    EXPECT_EQ(e.shaperEndSlope, 0.0f);
    EXPECT_EQ(e.gainScale, 0.5f);
    EXPECT_EQ(e.shapingKind, 1);
  }
  {
    SCOPED_TRACE("163: nine curves, no pulse gain");
    Engine e;
    ReadBlock(&e, 163);
    EXPECT_EQ(e.curves[8].ready, 1);
    // Curves 0 to 8 are in the file; the later ones stay empty.
    EXPECT_EQ(e.curves[9].count, 0);
    EXPECT_EQ(e.pulseGainFactor, 0.1f);
    // Without the pulse gain the numbering closes up: engine gain 100, turbo whine 101, and then
    // 102 for the grain noise.
    EXPECT_EQ(e.grainNoiseFactor, 102.0f);
  }
  {
    SCOPED_TRACE("66: seeds only");
    Engine e;
    // Version 66 is below 67, where the gains begin, and below 162, where the curves begin, so
    // both keep their defaults.
    ReadBlock(&e, 66);
    EXPECT_EQ(e.engineGain, 0.5f);
    EXPECT_EQ(e.curves[0].count, 0);
  }
}

TEST(EngineData, InfoLines) {
  struct Case {
    float displacement;
    int cylinders;
    int layout;
    int32_t flags;
    const char* expected;
  };
  // The rows cover the change of unit between 999 and 1000 cc, the words for one, two and three
  // cylinders, and counts without a name, which print as a question mark.
  const Case cases[] = {
      {999.0f, 4, 0, 0, "Engine : 999 cc inline 4"},
      {1000.0f, 4, 0, 0, "Engine : 1.0 litre inline 4"},
      {3996.0f, 8, 2, 1, "Engine : 4.0 litre turbocharged V 8"},
      {125.0f, 1, 0, 0, "Engine : 125 cc single"},
      {2400.0f, 2, 1, 0, "Engine : 2.4 litre flat twin"},
      {2400.0f, 3, 0, 0, "Engine : 2.4 litre inline triple"},
      {2800.0f, 7, 0, 0, "Engine : 2.8 litre inline ?"},
      {6000.0f, 12, 2, 0, "Engine : 6.0 litre V 12"},
      {6000.0f, 11, 2, 0, "Engine : 6.0 litre V ?"},
      {5000.0f, 10, 2, 0, "Engine : 5.0 litre V 10"},
      {3000.0f, 6, 200, 0, "Engine : 3.0 litre V 6"},  // layout byte held to the table
      {1500.0f, 0, 1, 0, "Engine : 1.5 litre flat ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Engine e;
    // The fields are set directly, without ApplyClassLimits, so that counts and layouts outside
    // the limits reach the formatter.
    e.displacement = c.displacement;
    e.cylinders = c.cylinders;
    e.layout = c.layout;
    e.flags = c.flags;
    char engine[ENGINE_INFO_SIZE], torque[ENGINE_INFO_SIZE], power[ENGINE_INFO_SIZE];
    e.FormatInfo(engine, torque, power);
    EXPECT_STREQ(engine, c.expected);
  }

  Engine e;
  e.maximumTorque = 300.0f;
  // The factor is 2 pi / 60, from rpm to rad/s: 4000 rpm is stored as about 418.9 and must print
  // as 4000 again.
  e.maximumTorqueSpeed = 4000.0f * 0.10471976f;
  e.maximumPower = 150000.0f;
  e.maximumPowerSpeed = 6500.0f * 0.10471976f;
  char engine[ENGINE_INFO_SIZE], torque[ENGINE_INFO_SIZE], power[ENGINE_INFO_SIZE];
  e.FormatInfo(engine, torque, power);
  // 300 Nm times 0.7376 is 221 lbft, and 150000 W over 745.7 is 201 bhp.
  EXPECT_STREQ(torque, "Torque : 300 Nm (221 lbft) @ 4000 rpm");
  EXPECT_STREQ(power, "Power : 150 kW (201 bhp) @ 6500 rpm");
}

TEST(EngineData, InfoLinesFollowTheLanguage) {
  // The text is a global pointer shared by all tests. It is put back before the check, so later
  // tests see the English word whatever the outcome here.
  const char* english = TXT_3a_etn_2cyl;
  TXT_3a_etn_2cyl = " Zwilling";
  Engine e;
  e.cylinders = 2;
  e.displacement = 800.0f;
  char engine[ENGINE_INFO_SIZE], torque[ENGINE_INFO_SIZE], power[ENGINE_INFO_SIZE];
  e.FormatInfo(engine, torque, power);
  TXT_3a_etn_2cyl = english;
  EXPECT_STREQ(engine, "Engine : 800 cc inline Zwilling");
}
