// Helpers of the sound tests: a manual output device that plays only when a
// test says so, samples made from values, and the sample data generator.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ui/message_list.h"
#include "sound/music_stream.h"
#include "sound/sound_output.h"
#include "sound/sound_samples.h"
#include "gfx/palette.h"
#include "platform/audio.h"

// Sound output over the manual device, started and silent; closed again at
// the end with the samples and any music.
class ManualSound {
 public:
  ManualSound() {
    SetupPalette();
    std::memset(&Messages, 0, sizeof Messages);
    SetManualAudioDevice(true);
    InitSoundOutput();
    SyncMusicPosition();
  }
  ~ManualSound() {
    ShutdownSound();
    SetManualAudioDevice(false);
  }
  // The device plays the next frames (returned, left and right values).
  std::vector<int16_t> Play(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    PullManualAudio(out.data(), frames);
    return out;
  }
};

// Gives sample n the values (copied), flags and loop count.
inline void SetSample(int n, const std::vector<int16_t>& values, uint16_t flags = 0, uint16_t loops = 1) {
  SoundSample& s = SoundSamples[n];
  delete[] s.data;
  s.data = new int16_t[values.size()];
  std::memcpy(s.data, values.data(), values.size() * sizeof(int16_t));
  s.length = static_cast<int32_t>(values.size());
  s.flags = flags;
  s.loopCount = loops;
}

inline int16_t RingLeft(int frame) { return SoundRing[(frame % SOUND_RING_FRAMES) * 2]; }
inline int16_t RingRight(int frame) { return SoundRing[(frame % SOUND_RING_FRAMES) * 2 + 1]; }

// Runs the sample data generator into the working folder; true on success.
bool WriteGeneratedData();

// The text of the newest visible message line, or "".
std::string NewestMessage();

// True when some visible message line has exactly this text.
bool HasMessage(const std::string& text);
