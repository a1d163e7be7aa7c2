/*
 * Drives the car sound mixer directly, without a vehicle, and reads the result back from the
 * shared sound ring. For the engine, an input's base is the ring frame to mix up to, and the car's
 * mixPosition carries the starting frame over to the next call. Several tests therefore open with
 * a silent call that places the positions, then make the call whose output they check. Sample
 * voices, wave tables, pulses and grains are fed straight to their own functions. The ring and the
 * mixer settings are globals, so the fixture resets them before a test starts.
 */
#include "sound/car_sound_synth.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/cubic_segment.h"
#include "app/frame_loop.h"
#include "support/sound_test_support.h"

namespace {

// The ring frames (from, count) whose left value is not 0.
std::vector<int> LoudFrames(int from, int count) {
  // Frames come back in rising order, so neighbouring entries can be subtracted to get firing
  // intervals. A frame where sounds cancel to exactly 0 would not be listed.
  std::vector<int> v;
  for (int i = 0; i < count; ++i)
    if (RingLeft(from + i) != 0) v.push_back(from + i);
  return v;
}

// An engine input with one-value pulses of shape A only, no grains and
// silent resonators.
EngineSoundInput Pulses(int base, float delaySeconds, float frequency, int32_t* cylinder, const int32_t* pulse) {
  // Static because the returned input keeps a pointer to it after this function has ended. The
  // cylinder and pulse pointers belong to the caller in the same way and must outlive the
  // MixEngine call.
  static const uint16_t seeds[12] = {};
  EngineSoundInput in{};
  in.base = base;
  in.pattern = 0;
  in.resonators = 1;
  in.delay = delaySeconds;
  in.firingFrequency = frequency;
  in.level = 1.0f;
  in.gain1 = in.gain2 = 1.0f;
  in.curves = nullptr;
  in.cylinders = 4;
  in.cylinder = cylinder;
  in.seeds = seeds;
  in.pulseA = pulse;
  in.pulseACount = 1;
  in.pulseGain = 1.0f;
  in.grainThreshold = 1.0f;  // a 16-bit draw never exceeds 65536
  in.grainTimeScale = 1.0f;
  return in;
}

class CarSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(SoundRing, 0, sizeof SoundRing);
    MixGain = 1.0f;
    VoiceActivity = 0;
    // A fixed seed gives every test the same starting state, whatever ran before it.
    RandomSeed = 0;
  }
  std::unique_ptr<CarSound> car = std::make_unique<CarSound>();
};

}  // namespace

TEST_F(CarSoundTest, ConstructionPointsTheVoicesAtTheirSamples) {
  EXPECT_FLOAT_EQ(car->previousFrequency, 33.0f);
  EXPECT_EQ(car->resonator[1].length[2], 256);
  EXPECT_EQ(car->skid[4][1].sample, &SoundSamples[SAMPLE_SKID_GRASS]);
  EXPECT_EQ(car->scrapeHard[0].sample, &SoundSamples[SAMPLE_SCRAPE_HARD]);
  EXPECT_EQ(car->horn[4].sample, &SoundSamples[SAMPLE_HORN5]);
  EXPECT_EQ(car->dumpValve.sample, &SoundSamples[SAMPLE_DUMP_VALVE]);
  // MixWaveVoice is handed its table on each call, so a wave voice has no sample to point at.
  EXPECT_EQ(car->wave[0].sample, nullptr);
  EXPECT_EQ(car->grainCount, 0);
}

// At 44100 / 300 firings a second the period is 300 frames, so mixing frames 1000 to 3999 fires at
// 1000, 1300 and so on up to 3700. That makes ten firings, with the next one due at 4000, where
// the following call carries on.
TEST_F(CarSoundTest, EngineFiresOncePerPeriodAndRampsANewFrequencyGradually) {
  const int32_t pulse[1] = {1000};
  int32_t cylinder = 0;
  // A quiet first call places the firing and mix positions at its end.
  EngineSoundInput in = Pulses(1000, 0.0f, 44100.0f / 300.0f, &cylinder, pulse);
  in.level = 0.0f;
  car->MixEngine(in);
  EXPECT_EQ(car->nextFiring, 1000);
  EXPECT_EQ(car->mixPosition, 1000);

  in = Pulses(4000, 0.0f, 44100.0f / 300.0f, &cylinder, pulse);
  car->MixEngine(in);
  std::vector<int> fired = LoudFrames(1000, 3000);
  ASSERT_EQ(fired.size(), 10u);
  for (size_t i = 0; i < fired.size(); ++i) EXPECT_EQ(fired[i], 1000 + 300 * static_cast<int>(i));
  // Pulses 1 and 3 are shape A; with no spread both land on the firing.
  for (int f : fired) EXPECT_NEAR(RingLeft(f), 2000, 500) << "jitter is at most a quarter";
  // The counter lives in the test and MixEngine advances it: starting from 0, ten firings leave 10
  // mod 4 = 2.
  EXPECT_EQ(cylinder, 2) << "ten firings round a cycle of four";
  EXPECT_EQ(car->nextFiring, 4000);

  // Raised to one firing every 200 frames: the intervals shorten step by step.
  in = Pulses(7000, 0.0f, 44100.0f / 200.0f, &cylinder, pulse);
  car->MixEngine(in);
  fired = LoudFrames(4000, 3000);
  ASSERT_GE(fired.size(), 11u);
  // Starts at 2 because two intervals need three firings. The intervals may shrink or stay equal
  // but never grow, from near 300 frames at the start to near 200 at the end.
  for (size_t i = 2; i < fired.size(); ++i) EXPECT_LE(fired[i] - fired[i - 1], fired[i - 1] - fired[i - 2]);
  EXPECT_GT(fired[1] - fired[0], 280);
  EXPECT_LT(fired.back() - fired[fired.size() - 2], 230);
  EXPECT_EQ(VoiceActivity, 4);
}

// At frequency 0 there is no finite firing period. After a stall of 44100 frames, one second, the
// next firing must still be a valid ring index once the engine turns again.
TEST_F(CarSoundTest, StalledEngineStillFiresOnceItRunsAgain) {
  const int32_t pulse[1] = {1000};
  int32_t cylinder = 0;
  EngineSoundInput in = Pulses(0, 0.0f, 0.0f, &cylinder, pulse);
  car->MixEngine(in);
  in = Pulses(44100, 0.0f, 0.0f, &cylinder, pulse);
  car->MixEngine(in);
  in = Pulses(44100 + 3000, 0.0f, 44100.0f / 300.0f, &cylinder, pulse);
  car->MixEngine(in);
  EXPECT_GE(car->nextFiring, 0);
  EXPECT_LT(car->nextFiring, SOUND_RING_FRAMES);
}

TEST_F(CarSoundTest, PatternTwoSendsCylindersTwoAndFourToTheSecondResonator) {
  // Long grains, so the grain of each single firing is still alive.
  static WaveCurve curves[4];
  for (WaveCurve& c : curves) {
    c.count = 2;
    c.key[0] = 0.01f;
    // The last key sets the grain's life: 0.02 s is 882 frames, far longer than the 100 frames
    // mixed below.
    c.level[0] = 0.5f;
    c.key[1] = 0.02f;
    c.Sort();
  }
  const int32_t pulse[1] = {0};
  for (int cyl = 0; cyl < 6; ++cyl) {
    SCOPED_TRACE(cyl);
    // A new car for each cylinder starts with no grains, so grains[0] can only come from the
    // firing under test.
    auto fresh = std::make_unique<CarSound>();
    int32_t cylinder = cyl;
    EngineSoundInput in = Pulses(500, 0.0f, 44100.0f / 300.0f, &cylinder, pulse);
    in.level = 0.0f;
    // Leaves the next firing at frame 500. The following call mixes 100 frames of a 300-frame
    // period, so exactly one cylinder fires.
    fresh->MixEngine(in);
    in = Pulses(600, 0.0f, 44100.0f / 300.0f, &cylinder, pulse);
    in.pattern = 2;
    in.resonators = 2;
    in.cylinders = 6;
    in.curves = curves;
    in.grainThreshold = -1.0f;  // every firing starts a grain
    fresh->MixEngine(in);
    ASSERT_EQ(fresh->grainCount, 1);
    // The choice goes by the counter's value before the firing advances it, counting from 0.
    // Starting at 5, for instance, the grain goes to the first resonator and the counter wraps to
    // 0.
    const int expected = (cyl == 2 || cyl == 4) ? 1 : 0;
    EXPECT_EQ(fresh->grains[0].target, &fresh->resonator[expected].input);
    EXPECT_EQ(cylinder, (cyl + 1) % 6);
  }
}

// A line changes length by one slot each time the mixer has run through it, so the bases below are
// sums of line lengths. 50 frames take it from 50 to 51, the next 51 + 52 frames make two passes
// and reach 53, and 53 more make one pass back to 52.
TEST_F(CarSoundTest, ResonatorLineGrowsOneSlotPerPassTowardItsTarget) {
  const int32_t pulse[1] = {0};
  int32_t cylinder = 0;
  car->baseLength[0] = 100;
  car->baseLength[1] = car->baseLength[2] = 256;
  car->resonator[0].length[0] = 50;
  for (int i = 0; i < 50; ++i) car->resonator[0].lines[0][i] = static_cast<float>(i);
  EngineSoundInput in = Pulses(0, 0.0f, 100.0f, &cylinder, pulse);
  in.level = 0.0f;
  car->MixEngine(in);
  in = Pulses(50, 0.0f, 100.0f, &cylinder, pulse);
  car->MixEngine(in);
  EXPECT_EQ(car->resonator[0].length[0], 51);
  // The added slot repeats its neighbour, so the line grows without a jump in the signal.
  EXPECT_EQ(car->resonator[0].lines[0][50], car->resonator[0].lines[0][49]);
  in = Pulses(50 + 51 + 52, 0.0f, 100.0f, &cylinder, pulse);
  car->MixEngine(in);
  EXPECT_EQ(car->resonator[0].length[0], 53);
  // With a and b at 1 and a modulation of 1 the target halves: it shrinks.
  car->modulation[0] = 1.0f;
  in = Pulses(50 + 51 + 52 + 53, 0.0f, 100.0f, &cylinder, pulse);
  in.a = in.b = 1.0f;
  car->MixEngine(in);
  EXPECT_EQ(car->resonator[0].length[0], 52);
}

TEST_F(CarSoundTest, ResonatorsTurnAGrainIntoSoundOnBothSides) {
  static WaveCurve curves[4];
  for (WaveCurve& c : curves) {
    c.count = 2;
    c.key[0] = 0.001f;
    c.level[0] = 1.0f;
    c.key[1] = 0.002f;
    c.Sort();
  }
  // The pulse is silent, so whatever reaches the ring must have come from a grain through the
  // resonators.
  const int32_t pulse[1] = {0};
  int32_t cylinder = 0;
  car->baseLength[0] = 40;
  car->baseLength[1] = 30;
  car->baseLength[2] = 20;
  car->feedback[0] = 0.7f;
  car->feedback[1] = 0.6f;
  car->feedback[2] = 0.2f;
  car->lowPassCoefficient = 0.5f;
  car->shaping = 1;
  // The three values come to 4, -9 and 6, the cubic 4x^3 - 9x^2 + 6x. It runs from 0 at x = 0 to 1
  // at x = 1, with slope 6 at the start and 0 at the end.
  car->shape[0] = 6.0f + 0.0f - 2.0f;  // the cubic of slopes 6 and 0
  car->shape[1] = 3.0f - 12.0f - 0.0f;
  car->shape[2] = 6.0f;
  EngineSoundInput in = Pulses(0, 0.0f, 50.0f, &cylinder, pulse);
  in.level = 0.0f;
  car->MixEngine(in);
  in = Pulses(2000, 0.0f, 50.0f, &cylinder, pulse);
  in.curves = curves;
  in.grainThreshold = -1.0f;
  // Differs from gain2, yet the loop below demands equal sides: the two gains are not a left and
  // right pair.
  in.gain1 = 0.5f;
  car->MixEngine(in);
  int loud = 0;
  for (int f = 0; f < 2000; ++f) {
    ASSERT_EQ(RingLeft(f), RingRight(f));
    loud += RingLeft(f) != 0;
  }
  EXPECT_GT(loud, 50);
}

// Each call covers 0.01 s, 441 frames, from the ring position it is given, and ramps from the
// gains of the previous call to the new ones. Hence the last frames checked are 881 and 1322, one
// before the next call's start.
TEST_F(CarSoundTest, QuietVoiceIsMixedOnceMoreWhileFadingThenSkipped) {
  ManualSound sound;
  SetSample(SAMPLE_WIND, std::vector<int16_t>(1000, 10000), 0, 0);
  SoundVoice& v = car->wind;
  MixSampleVoice(0, &v, 0.01f, 0.0f, 0.0f, 0.0f);  // quiet: just moves to 441
  EXPECT_EQ(v.ringPosition, 441);
  EXPECT_EQ(RingLeft(100), 0);
  MixSampleVoice(441, &v, 0.01f, 1.0f, 1.0f, 0.5f);
  EXPECT_EQ(VoiceActivity, 1);
  EXPECT_GT(RingLeft(500), 0);
  EXPECT_EQ(RingLeft(881), 10000) << "the gains reach their new values at the end";
  EXPECT_EQ(RingRight(881), 5000);
  MixSampleVoice(882, &v, 0.01f, 0.01f, 0.0f, 0.0f);  // below 0.02: fades out
  EXPECT_LT(RingLeft(1322), 100);
  EXPECT_GT(RingLeft(900), RingLeft(1300));
  // The gains of 1 would be heard if the voice were mixed. It is quiet now and was quiet in the
  // previous call, so just its position moves on.
  MixSampleVoice(1323, &v, 0.01f, 0.01f, 1.0f, 1.0f);  // quiet twice: skipped
  EXPECT_EQ(RingLeft(1400), 0);
  EXPECT_EQ(v.ringPosition, 1764);
  EXPECT_EQ(VoiceActivity, 1);
  // A lower MixGain raises the quiet threshold.
  MixGain = 0.25f;
  MixSampleVoice(1764, &v, 0.01f, 0.05f, 1.0f, 1.0f);
  MixSampleVoice(2205, &v, 0.01f, 0.05f, 1.0f, 1.0f);
  EXPECT_EQ(RingLeft(2300), 0);
}

TEST_F(CarSoundTest, WaveVoicePlaysItsTableAtThePitchAsked) {
  const int32_t table[4] = {1000, 2000, 3000, 4000};
  SoundVoice v{};
  // One table entry per frame: f x length = 1.
  const float angular = 2.0f * 3.14159265f * 44100.0f / 4.0f;
  // This call also stores side gains of 1, so the next one has no ramp up from silence on the left
  // and its first frame already equals the table entry.
  MixWaveVoice(0, &v, 0.0f, 4, table, angular, 0.0f, 0.0f, 1.0f, 1.0f);  // quiet: sets the pitch
  MixWaveVoice(12, &v, 0.0f, 4, table, angular, 0.0f, 1.0f, 1.0f, 0.5f);
  for (int f = 0; f < 12; ++f) EXPECT_EQ(RingLeft(f), table[f % 4]) << f;
  EXPECT_EQ(RingRight(11), 2000) << "the right gain has ramped from 1 to 0.5";
  EXPECT_EQ(v.ringPosition, 12);
  // Smoothing low-passes the table; a table of length 0 does nothing at all.
  std::memset(SoundRing, 0, sizeof SoundRing);
  MixWaveVoice(24, &v, 0.5f, 4, table, angular, 0.0f, 1.0f, 1.0f, 1.0f);
  // Frame 12 reads table entry 0 again: half of 1000 plus half of the 4000 played last is 2500.
  EXPECT_EQ(RingLeft(12), 2500) << "half the new value, half the last output";
  MixWaveVoice(100, &v, 0.0f, 0, table, angular, 0.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(v.ringPosition, 24);
}

// The pulse starts on the last ring frame, so its second and third values wrap to frames 0 and 1.
// On the right, 30000 x 2 and -30000 x 2 are held at 32767 and -32767, while the left side at half
// gain stays in range.
TEST_F(CarSoundTest, PulsesUseSixteenSixteenGainsAndAreHeldAtFullScale) {
  const int32_t values[3] = {1000, 30000, -30000};
  AddPulse(SOUND_RING_FRAMES - 1, 0.5f, 2.0f, values, 3);
  EXPECT_EQ(RingLeft(SOUND_RING_FRAMES - 1), 500);
  EXPECT_EQ(RingRight(SOUND_RING_FRAMES - 1), 2000);
  EXPECT_EQ(RingRight(0), 32767);
  EXPECT_EQ(RingRight(1), -32767);
  EXPECT_EQ(RingLeft(1), -15000);
}

TEST_F(CarSoundTest, GrainsBlendTheirCurvesAndScaleTheirTime) {
  static WaveCurve curves[4];
  for (int k = 0; k < 4; ++k) {
    curves[k].count = 2;
    curves[k].key[0] = 0.001f * static_cast<float>(k + 1);
    curves[k].level[0] = 1.0f;
    curves[k].key[1] = 0.01f;
    curves[k].Sort();
  }
  SoundGrain g;
  float input = 0.0f;
  // a = 1, b = 0: the third curve alone; time scale 2 halves its keys.
  StartGrain(&g, &input, 1.0f, 0.0f, curves, 0.0f, 99, 2.0f);
  // The third curve's first key is 0.003 s and its last 0.01 s; divided by the time scale of 2
  // they become 0.0015 and 0.005.
  EXPECT_FLOAT_EQ(g.curve.sortedKey[0], 0.0015f);
  EXPECT_FLOAT_EQ(g.curve.sortedKey[1], 0.005f);
  int frames = 0;
  float peak = 0.0f;
  while (!StepGrain(&g)) {
    peak = std::max(peak, input);
    // Cleared after each step so that peak measures one step's output, not a running sum.
    input = 0.0f;
    ++frames;
  }
  EXPECT_NEAR(peak, 1.0f, 0.01f);
  // 0.005 s is 220.5 frames, which takes 221 steps to pass.
  EXPECT_EQ(frames, 221) << "the grain lasts to its last key, 0.005 s";
  // Noise varies each point by at most half the noise amount.
  StartGrain(&g, &input, 0.0f, 0.0f, curves, 1.0f, 1234, 1.0f);
  EXPECT_NE(g.curve.sortedLevel[0], 1.0f);
  EXPECT_NEAR(g.curve.sortedLevel[0], 1.0f, 0.5f);
}
