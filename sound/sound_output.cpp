#include "sound/sound_output.h"

#include <cstring>

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "sound/music_stream.h"
#include "sound/sound_samples.h"
#include "gfx/palette.h"
#include "platform/audio.h"

int16_t SoundRing[SOUND_RING_FRAMES * 2];
int SoundOff = 1;
int SoundDeviceOpen = 0;
int MusicWritePosition = 0;

namespace {

// When the device cannot tell its position, effects are mixed as if the
// play position were just before the ring's start.
constexpr int UNKNOWN_POSITION_BASE = SOUND_MIX_LEAD - 1;

// The decoder has used this much of the music buffer: top it up and refill
// once more in the same frame.
constexpr int MUSIC_TOP_UP_OFFSET = 0x1E000;

}  // namespace

void InitSoundOutput() {
  AllocateMusicBuffer();
  if (OpenSoundDevice()) StartSoundOutput();
}

int OpenSoundDevice() {
  std::memset(SoundRing, 0, sizeof SoundRing);
  if (!AudioOpen(SoundRing, SOUND_RING_FRAMES)) {
    AddMessagePair(TXT_3a_errinitc, TXT_3a_soundtxt, &Palette[9]);
    return 0;
  }
  SoundDeviceOpen = 1;
  return 1;
}

int StartSoundOutput() {
  if (!AudioStart()) return 0;
  SoundOff = 0;
  return 1;
}

int StopSoundOutput() {
  int ok = AudioReset();
  SoundOff = 1;
  return ok;
}

void CloseSoundDevice() {
  if (!SoundDeviceOpen) return;
  SoundDeviceOpen = 0;
  if (!SoundOff) StopSoundOutput();
  AudioClose();
}

void RestartSoundOutput() {
  CloseSoundDevice();
  if (OpenSoundDevice()) StartSoundOutput();
}

void ShutdownSound() {
  CloseSoundDevice();
  FreeSoundSamples();
  StopMusic();
  FreeMusicBuffer();
}

int GetPlayPosition() {
  if (SoundOff) return -1;
  uint64_t played = 0;
  if (!AudioGetPosition(&played)) return -1;
  // The count is 64 bits wide, so the position never jumps at a wrap.
  return static_cast<int>(played % SOUND_RING_FRAMES);
}

void SyncMusicPosition() {
  int p = GetPlayPosition();
  MusicWritePosition = p < 0 ? 0 : p;
}

void UpdateSound() {
  if (SoundOff) return;
  FillMusic();
  if (MusicFileOpen() && !MusicFileFullyLoaded() && MusicReadOffset() > MUSIC_TOP_UP_OFFSET) {
    RefillMusicBuffer();
    FillMusic();
  }
  int p = GetPlayPosition();
  int base = p < 0 ? UNKNOWN_POSITION_BASE : (p + SOUND_MIX_LEAD) % SOUND_RING_FRAMES;
  MixSoundChannels(base);
}
