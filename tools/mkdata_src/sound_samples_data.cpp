// The 23 effect samples ("data\snd\<name>.raw", 16-bit at 44,100 Hz) and
// their table "data\misc\wave.inf": clicks, chimes and buzzes for the
// interface, tyre and scrape noises, wind, horns and a dump valve, all
// synthesised here.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/binary_file.h"
#include "sound/sound_samples.h"
#include "sample_data.h"

namespace {

// Synthesises the game's effect sounds as float samples, then stores them as raw 16-bit files with
// a table of their flags and loop counts. AllSamples calls one generator per effect and places
// each result at its SAMPLE_ index. WriteSoundSamples uses that index to pick the file name and
// writes the table in the same order, so the index ties a sound to its name and its entry. Noise
// seeds are fixed, which makes the output repeatable.
constexpr float RATE = 44100.0f;
constexpr float PI = 3.14159265f;

// A small deterministic noise source, -1 to 1.
struct Noise {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
  }
};

// The sounds meant to repeat set loopCount to 0; one-shot sounds keep 1.
struct Sample {
  std::vector<float> values;  // -1 to 1; interleaved when stereo
  uint16_t flags = 0;
  uint16_t loopCount = 1;
};

// The fraction is dropped: 0.012 s gives 529 frames, not 529.2.
int Frames(float seconds) { return static_cast<int>(seconds * RATE); }

// Fades the first and last few milliseconds so a loop or an end does not click.
void Fade(std::vector<float>& v, int channels, float ms) {
  // Lengths are counted in frames so both stereo sides get the same gain. At 3 ms n is 132; the
  // gain climbs from 0 at the outermost frame, and the limit of half the frames keeps the two
  // fades from overlapping in a short sound.
  int frames = static_cast<int>(v.size()) / channels;
  int n = static_cast<int>(ms * RATE / 1000.0f);
  for (int i = 0; i < n && i < frames / 2; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(n);
    for (int c = 0; c < channels; ++c) {
      v[i * channels + c] *= g;
      v[(frames - 1 - i) * channels + c] *= g;
    }
  }
}

// Tyre noise: a squeal tone with vibrato over filtered noise.
Sample Skid(float pitch, float tone, float noise, float lowPass, uint32_t seed) {
  Sample s;
  s.loopCount = 0;
  Noise r{seed};
  float lp = 0.0f, phase = 0.0f;
  int n = Frames(1.0f);
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / RATE;
    // Vibrato of whole cycles per second keeps the loop seamless.
    float f = pitch * (1.0f + 0.02f * std::sin(2.0f * PI * 6.0f * t));
    // The frequency changes all the time, so the phase is summed step by step; computing it as f
    // times t would distort the vibrato.
    phase += 2.0f * PI * f / RATE;
    // A simple low-pass: lp moves by the fraction lowPass towards each new noise value. Grass, at
    // 0.06, sounds dull and sand, at 0.7, bright.
    lp += lowPass * (r.Next() - lp);
    s.values.push_back(0.6f * (tone * std::sin(phase) + noise * lp * 3.0f));
  }
  Fade(s.values, 1, 3.0f);
  return s;
}

// Metallic or dull scraping: noise rung through a few partials.
Sample Scrape(bool hard, uint32_t seed) {
  Sample s;
  s.loopCount = 0;
  Noise r{seed};
  float lp = 0.0f;
  int n = Frames(0.8f);
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / RATE;
    lp += (hard ? 0.5f : 0.08f) * (r.Next() - lp);
    float ring = hard ? 0.5f * std::sin(2.0f * PI * 1730.0f * t) + 0.3f * std::sin(2.0f * PI * 2910.0f * t)
                      : 0.6f * std::sin(2.0f * PI * 310.0f * t);
    // Swings the level between 0.2 and 1.0 at 25 Hz, which makes 20 whole cycles in 0.8 s.
    float grit = 0.6f + 0.4f * std::sin(2.0f * PI * 25.0f * t);
    s.values.push_back(0.5f * lp * (1.5f + ring) * grit);
  }
  Fade(s.values, 1, 5.0f);
  return s;
}

// Wind: low-passed noise with a slow swell; played forward and back.
Sample Wind() {
  Sample s;
  // There is no Fade here: playing back and forth turns round at the ends, so last and first
  // values never meet.
  s.flags = SAMPLE_PING_PONG;
  s.loopCount = 0;
  Noise r{77};
  float lp = 0.0f, lp2 = 0.0f;
  int n = Frames(2.0f);
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / RATE;
    lp += 0.05f * (r.Next() - lp);
    // A second filter in series removes more of the hiss, and the factor 6 below makes up for the
    // level lost.
    lp2 += 0.05f * (lp - lp2);
    s.values.push_back(lp2 * 6.0f * (0.7f + 0.3f * std::sin(2.0f * PI * 0.5f * t)));
  }
  return s;
}

// A decaying sine tone added into a buffer at a start time.
void Tone(std::vector<float>& v, int channels, int channel, float start, float length, float freq, float gain,
          float decay) {
  int first = Frames(start), n = Frames(length);
  for (int i = 0; i < n; ++i) {
    // Samples are interleaved, so frame 10 of the right side in stereo is at 10 * 2 + 1 = 21.
    // Values are added, which lets notes overlap, and a tone that would run past the buffer is cut
    // off.
    size_t at = static_cast<size_t>((first + i) * channels + channel);
    if (at >= v.size()) break;
    float t = static_cast<float>(i) / RATE;
    // A 4 ms rise softens the start of the note.
    float attack = t < 0.004f ? t / 0.004f : 1.0f;
    v[at] += gain * attack * std::exp(-decay * t) *
             (std::sin(2.0f * PI * freq * t) + 0.25f * std::sin(4.0f * PI * freq * t));
  }
}

Sample Chime(std::initializer_list<float> freqs, float step, float length, float gain) {
  Sample s;
  // Room for one step per note plus the length of the last: SAMPLE_MESSAGE gets 2 * 0.09 + 0.25 =
  // 0.43 s. Its second note starts at 0.09 s, while the first still sounds.
  s.values.assign(static_cast<size_t>(Frames(step * static_cast<float>(freqs.size()) + length)), 0.0f);
  float at = 0.0f;
  for (float f : freqs) {
    Tone(s.values, 1, 0, at, length, f, gain, 9.0f);
    at += step;
  }
  Fade(s.values, 1, 2.0f);
  return s;
}

Sample Click() {
  Sample s;
  int n = Frames(0.012f);
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / RATE;
    // After 12 ms the decay has brought the level below a thousandth, so the click needs no fade.
    s.values.push_back(0.8f * std::exp(-600.0f * t) * std::sin(2.0f * PI * 2200.0f * t));
  }
  return s;
}

// A buzz of a square wave, softened.
Sample Buzz(float freq, float length, float gain) {
  Sample s;
  int n = Frames(length);
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / RATE;
    float sq = std::sin(2.0f * PI * freq * t) >= 0.0f ? 1.0f : -1.0f;
    // The weights 0.6 and 0.4 add up to 1, so the peak is the gain itself.
    s.values.push_back(gain * (0.6f * sq + 0.4f * std::sin(2.0f * PI * freq * t)));
  }
  Fade(s.values, 1, 4.0f);
  return s;
}

// Stereo fanfares: notes alternate between the sides.
Sample Fanfare(std::initializer_list<float> freqs, float step, float length, bool together) {
  Sample s;
  s.flags = SAMPLE_STEREO;
  // With together set, all notes start at 0 and only one length is needed. Otherwise they follow
  // each other: the four notes of SAMPLE_WIN_RACE take 4 * 0.15 + 0.6 = 1.2 s.
  float total = together ? length : step * static_cast<float>(freqs.size()) + length;
  s.values.assign(static_cast<size_t>(Frames(total)) * 2, 0.0f);
  float at = 0.0f;
  int side = 0;
  for (float f : freqs) {
    Tone(s.values, 2, side, at, length, f, 0.3f, 3.0f);
    // The other side gets the same note at half the gain, so neither side falls silent.
    Tone(s.values, 2, 1 - side, at, length, f, 0.15f, 3.0f);
    if (!together) at += step;
    side = 1 - side;
  }
  Fade(s.values, 2, 5.0f);
  return s;
}

// A two-tone horn of whole cycles, so it loops without a click.
Sample Horn(float low, float high) {
  Sample s;
  s.loopCount = 0;
  // In half a second only even frequencies complete whole cycles: 330 Hz makes 165. A horn with an
  // odd frequency would click at the loop, as no Fade is applied.
  int n = Frames(0.5f);
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / RATE;
    float v = 0.0f;
    for (float f : {low, high})
      for (int h = 1; h <= 4; ++h) v += std::sin(2.0f * PI * f * static_cast<float>(h) * t) / static_cast<float>(h);
    s.values.push_back(0.25f * v);
  }
  return s;
}

Sample DumpValve() {
  Sample s;
  Noise r{5};
  float lp = 0.0f;
  int n = Frames(0.4f);
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / RATE;
    // The filter closes from 0.62 to about 0.07 over the 0.4 s, so the hiss grows duller as it
    // fades.
    float cut = 0.6f * std::exp(-6.0f * t) + 0.02f;
    lp += cut * (r.Next() - lp);
    s.values.push_back(1.5f * lp * std::exp(-5.0f * t));
  }
  Fade(s.values, 1, 2.0f);
  return s;
}

std::vector<Sample> AllSamples() {
  // An index that is not assigned below would stay an empty sample and give an empty file.
  std::vector<Sample> s(SOUND_SAMPLES);
  s[SAMPLE_SKID_ROAD_HEAVY_MAJOR] = Skid(1000.0f, 0.8f, 0.3f, 0.3f, 1);
  s[SAMPLE_SKID_ROAD_HEAVY_MINOR] = Skid(1150.0f, 0.6f, 0.3f, 0.3f, 2);
  s[SAMPLE_SKID_ROAD_HEAVY_PRE] = Skid(760.0f, 0.35f, 0.4f, 0.2f, 3);
  s[SAMPLE_SKID_ROAD_LIGHT] = Skid(1400.0f, 0.15f, 0.6f, 0.4f, 4);
  s[SAMPLE_SKID_GRASS] = Skid(200.0f, 0.05f, 0.9f, 0.06f, 5);
  s[SAMPLE_SKID_DIRT] = Skid(120.0f, 0.1f, 1.0f, 0.15f, 6);
  s[SAMPLE_SKID_SAND] = Skid(3000.0f, 0.02f, 0.7f, 0.7f, 7);
  s[SAMPLE_SCRAPE_HARD] = Scrape(true, 8);
  s[SAMPLE_SCRAPE_SOFT] = Scrape(false, 9);
  s[SAMPLE_WIND] = Wind();
  s[SAMPLE_BUTTON_CLICK] = Click();
  s[SAMPLE_MESSAGE] = Chime({880.0f, 1320.0f}, 0.09f, 0.25f, 0.4f);
  s[SAMPLE_SYS_MESSAGE] = Chime({660.0f}, 0.0f, 0.2f, 0.35f);
  s[SAMPLE_INVALID_KEY] = Buzz(220.0f, 0.12f, 0.3f);
  s[SAMPLE_ERROR] = Chime({660.0f, 440.0f}, 0.15f, 0.2f, 0.45f);
  s[SAMPLE_WIN_RACE] = Fanfare({523.25f, 659.26f, 783.99f, 1046.5f}, 0.15f, 0.6f, false);
  s[SAMPLE_FINISH_RACE] = Fanfare({392.0f, 493.88f, 587.33f}, 0.0f, 0.8f, true);
  s[SAMPLE_HORN1] = Horn(400.0f, 500.0f);
  s[SAMPLE_HORN2] = Horn(350.0f, 440.0f);
  s[SAMPLE_HORN3] = Horn(300.0f, 380.0f);
  s[SAMPLE_HORN4] = Horn(500.0f, 630.0f);
  s[SAMPLE_HORN5] = Horn(250.0f, 330.0f);
  s[SAMPLE_DUMP_VALVE] = DumpValve();
  return s;
}

bool WriteSoundSamples(const std::string& root) {
  // The table is created by CreateBinaryFile further down, not by WriteSampleFile, so data/misc is
  // made here.
  if (!MakeSampleFolder(root, "data/snd") || !MakeSampleFolder(root, "data/misc")) return false;
  std::vector<Sample> samples = AllSamples();
  for (int n = 0; n < SOUND_SAMPLES; ++n) {
    std::string bytes;
    for (float v : samples[n].values) {
      long x = std::lrint(v * 32767.0f);
      // Summed tones can exceed 1, and without the limit they would wrap round to the opposite
      // sign: 1.2 gives 39320, which is held at 32767.
      if (x > 32767) x = 32767;
      if (x < -32767) x = -32767;
      // Low byte first; -2 is stored as FE FF.
      bytes += static_cast<char>(x & 0xFF);
      bytes += static_cast<char>((x >> 8) & 0xFF);
    }
    if (!WriteSampleFile(root, std::string("data/snd/") + SoundSampleNames[n] + ".raw", bytes)) return false;
  }
  BinaryFile f;
  std::string path = root + "/data/misc/wave.inf";
  CreateBinaryFile(&f, nullptr, path.c_str(), "KVWINF", 0, 246);
  if (!f.file) return false;
  WriteInt(&f, SOUND_SAMPLES);
  // One pair of 16-bit values per sample, in the index order used for the file names above.
  for (const Sample& s : samples) {
    WriteShort(&f, s.flags);
    WriteShort(&f, s.loopCount);
  }
  CloseBinaryFile(&f);
  return true;
}

SampleDataWriter writer("snd/samples", WriteSoundSamples);

}  // namespace
