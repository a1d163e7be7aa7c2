/*
 * Loads the effect samples and adds the playing ones to the sound ring. LoadSoundSamples fills
 * SoundSamples, StartSound appends a channel that points into that table, and MixSoundChannels,
 * given a new base each frame, moves every channel on and drops the ended ones. A channel
 * remembers its ring frame and its place in the sample between calls, so each call continues where
 * the last one stopped.
 */
#include "sound/sound_samples.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/binary_file.h"
#include "sound/sound_output.h"
#include "platform/files.h"

// The order is the sample number: it must match the enum and the entry order of wave.inf.
const char* const SoundSampleNames[SOUND_SAMPLES] = {
    "SkidRoadHeavyMajor", "SkidRoadHeavyMinor", "SkidRoadHeavyPre", "SkidRoadLight", "SkidGrass",
    "SkidDirt", "SkidSand", "ScrapeHard", "ScrapeSoft", "Wind", "ButtonClick", "Message",
    "SysMessage", "InvalidKey", "Error", "WinRace", "FinishRace", "Horn1", "Horn2", "Horn3",
    "Horn4", "Horn5", "DumpValve"};

SoundSample SoundSamples[SOUND_SAMPLES] = {
#define S {0, 1, 0, nullptr}
    S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S, S
#undef S
};

SoundChannel SoundChannelTable[SOUND_CHANNELS];
int SoundChannelCount = 0;

namespace {

// Adds a scaled value to a ring value, held within [-32767, 32767].
inline int16_t AddClamped(int16_t ring, int value, float gain) {
  // The sum is made in int, so it cannot wrap: ring 30000 plus 20000 at gain 0.5 is 40000, held at
  // 32767.
  int sum = ring + static_cast<int>(std::lrint(static_cast<float>(value) * gain));
  if (sum > 32767) sum = 32767;
  if (sum < -32767) sum = -32767;
  return static_cast<int16_t>(sum);
}

// The newest wave.inf that is read; files before 244 have no entry for
// sample 2, which copies sample 1.
constexpr int WAVE_INF_VERSION = 246;
constexpr int WAVE_INF_FIRST_WITH_SAMPLE_2 = 244;

}  // namespace

void StartSound(int n, float leftGain, float rightGain) {
  if (SoundOff || SoundChannelCount >= SOUND_CHANNELS) return;
  if (n < 0 || n >= SOUND_SAMPLES) return;
  SoundSample* s = &SoundSamples[n];
  SoundChannel& c = SoundChannelTable[SoundChannelCount];
  std::memset(&c, 0, sizeof c);
  c.backwards = 0;
  c.loopsLeft = s->loopCount;
  // The start frame is not known yet; the first mix puts the channel at its own base.
  c.ringPosition = -1;
  c.leftGain = leftGain;
  c.rightGain = rightGain;
  c.samplePosition = 0;
  c.sample = s;
  // A stereo sample holds whole frames: an odd last value is dropped.
  if ((s->flags & SAMPLE_STEREO) && (s->length & 1)) --s->length;
  ++SoundChannelCount;
}

int MixSoundChannel(int base, SoundChannel* channel) {
  SoundSample* s = channel->sample;
  if (!s || !s->data || s->length <= 0) return 1;
  const bool stereo = (s->flags & SAMPLE_STEREO) != 0;
  const bool pingPong = (s->flags & SAMPLE_PING_PONG) != 0;
  // A stereo sample steps by whole frames; mono by single values.
  const int frameValues = stereo ? 2 : 1;
  if (stereo && s->length < 2) return 1;
  if (channel->ringPosition < 0) channel->ringPosition = base;
  // The stretch may cross the ring's end: base 91000 gives end 3250.
  const int end = (base + SOUND_MIX_LEAD) % SOUND_RING_FRAMES;
  int p = channel->ringPosition;
  int pos = channel->samplePosition;
  while (p != end) {
    int16_t* frame = &SoundRing[p * 2];
    frame[0] = AddClamped(frame[0], s->data[pos], channel->leftGain);
    int right = stereo ? s->data[pos + 1] : s->data[pos];
    frame[1] = AddClamped(frame[1], right, channel->rightGain);
    if (channel->backwards) {
      // Position 0 is hit exactly in stereo only because StartSound made the length even; from an
      // odd length the steps of 2 would pass it.
      if (pos == 0) return 1;
      pos -= frameValues;
    } else {
      pos += frameValues;
      if (pos >= s->length) {
        if (pingPong) {
          // The last frame sounds twice, once in each direction. The loop count plays no part
          // here.
          pos = s->length - frameValues;
          channel->backwards = 1;
        } else {
          // A count of 3 goes to 2, then 1, and the third pass ends the channel; 0 is never
          // counted down.
          if (channel->loopsLeft != 0) {
            if (channel->loopsLeft == 1) return 1;
            --channel->loopsLeft;
          }
          pos = 0;
        }
      }
    }
    p = (p + 1) % SOUND_RING_FRAMES;
  }
  channel->ringPosition = end;
  channel->samplePosition = pos;
  return 0;
}

void MixSoundChannels(int base) {
  for (int i = 0; i < SoundChannelCount;) {
    if (MixSoundChannel(base, &SoundChannelTable[i])) {
      // The last channel fills the gap, and i stays so that the moved channel is mixed in this
      // frame too.
      SoundChannelTable[i] = SoundChannelTable[SoundChannelCount - 1];
      --SoundChannelCount;
    } else {
      ++i;
    }
  }
}

void LoadSoundSamples() {
  for (int n = 0; n < SOUND_SAMPLES; ++n) {
    SoundSample& s = SoundSamples[n];
    delete[] s.data;
    s.data = nullptr;
    s.length = 0;
    char path[64];
    std::snprintf(path, sizeof path, "data\\snd\\%s.raw", SoundSampleNames[n]);
    FILE* f = OpenFile(path, "rb");
    if (!f) continue;
    long bytes = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) bytes = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (bytes > 0 && (bytes & 1) == 0) {
      int32_t count = static_cast<int32_t>(bytes / 2);
      int16_t* data = new int16_t[count];
      uint8_t pair[2];
      int32_t i = 0;
      for (; i < count && std::fread(pair, 1, 2, f) == 2; ++i)
        data[i] = static_cast<int16_t>(pair[0] | (pair[1] << 8));
      // A file that ends early is dropped whole, leaving the sample silent.
      if (i == count) {
        s.data = data;
        s.length = count;
      } else {
        delete[] data;
      }
    }
    std::fclose(f);
  }

  // Defaults go in first, so samples without an entry in the table keep them.
  for (SoundSample& s : SoundSamples) {
    s.flags = 0;
    s.loopCount = 1;
  }
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, "data\\misc\\wave.inf", "KVWINF", &extra, &version, WAVE_INF_VERSION);
  if (!f.file) return;
  const bool old = version < WAVE_INF_FIRST_WITH_SAMPLE_2;
  int count = ReadInt(&f);
  // A negative count reads nothing; entries beyond the samples are not read.
  const int maxEntries = old ? SOUND_SAMPLES - 1 : SOUND_SAMPLES;
  if (count < 0) count = 0;
  if (count > maxEntries) count = maxEntries;
  for (int e = 0; e < count; ++e) {
    // In an old table entry 2 belongs to sample 3, and entry 21 to sample 22.
    int n = (old && e >= 2) ? e + 1 : e;
    SoundSamples[n].flags = static_cast<uint16_t>(ReadShort(&f));
    SoundSamples[n].loopCount = static_cast<uint16_t>(ReadShort(&f));
  }
  if (old && count >= 2) {
    SoundSamples[2].flags = SoundSamples[1].flags;
    SoundSamples[2].loopCount = SoundSamples[1].loopCount;
  }
  CloseBinaryFile(&f);
}

void FreeSoundSamples() {
  for (SoundSample& s : SoundSamples) {
    delete[] s.data;
    s.data = nullptr;
    s.length = 0;
  }
  // Channels must not outlive the data they were playing.
  SoundChannelCount = 0;
}
