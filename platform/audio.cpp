// The ring player over SDL audio. SDL's callback runs on SDL's own thread:
// it copies the next frames of the ring into SDL's buffer and advances one
// atomic 64-bit count of played frames. The main thread only reads that
// count, so no lock is taken per frame; SDL's device lock is held only
// while playing starts or stops.
#include "platform/audio.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

namespace {

struct AudioDevice {
  const int16_t* ring = nullptr;
  int frames = 0;
  bool open = false;
  bool manual = false;
  SDL_AudioDeviceID id = 0;
  std::atomic<bool> playing{false};
  std::atomic<uint64_t> played{0};
};

AudioDevice device;
bool manualRequested = false;

// Writes count frames of output: the ring from the play position on,
// wrapping at its end, or silence while stopped.
void PlayFrames(int16_t* out, int count) {
  if (!device.playing.load(std::memory_order_acquire) || device.frames <= 0) {
    if (out) std::memset(out, 0, static_cast<size_t>(count) * AUDIO_CHANNELS * sizeof(int16_t));
    return;
  }
  uint64_t played = device.played.load(std::memory_order_relaxed);
  int position = static_cast<int>(played % static_cast<uint64_t>(device.frames));
  int done = 0;
  while (done < count) {
    int run = device.frames - position;
    if (run > count - done) run = count - done;
    if (out)
      std::memcpy(out + done * AUDIO_CHANNELS, device.ring + position * AUDIO_CHANNELS,
                  static_cast<size_t>(run) * AUDIO_CHANNELS * sizeof(int16_t));
    done += run;
    position = (position + run) % device.frames;
  }
  device.played.store(played + static_cast<uint64_t>(count), std::memory_order_release);
}

void SDLCALL AudioCallback(void*, Uint8* stream, int bytes) {
  PlayFrames(reinterpret_cast<int16_t*>(stream), bytes / (AUDIO_CHANNELS * static_cast<int>(sizeof(int16_t))));
}

}  // namespace

int AudioOpen(const int16_t* ring, int frames) {
  if (device.open || !ring || frames <= 0) return 0;
  device.ring = ring;
  device.frames = frames;
  device.playing.store(false);
  device.played.store(0);
  device.manual = manualRequested;
  if (!device.manual) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = AUDIO_FRAME_RATE;
    want.format = AUDIO_S16LSB;
    want.channels = AUDIO_CHANNELS;
    want.samples = 1024;  // about 23 ms of buffering inside SDL
    want.callback = AudioCallback;
    SDL_AudioSpec have;
    device.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device.id == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return 0;
    }
  }
  device.open = true;
  return 1;
}

int AudioStart() {
  if (!device.open) return 0;
  if (device.manual) {
    device.played.store(0);
    device.playing.store(true);
    return 1;
  }
  SDL_LockAudioDevice(device.id);
  device.played.store(0);
  device.playing.store(true);
  SDL_UnlockAudioDevice(device.id);
  SDL_PauseAudioDevice(device.id, 0);
  return 1;
}

int AudioReset() {
  if (!device.open) return 0;
  if (device.manual) {
    device.playing.store(false);
    device.played.store(0);
    return 1;
  }
  SDL_PauseAudioDevice(device.id, 1);
  SDL_LockAudioDevice(device.id);
  device.playing.store(false);
  device.played.store(0);
  SDL_UnlockAudioDevice(device.id);
  return 1;
}

void AudioClose() {
  if (!device.open) return;
  if (!device.manual) {
    SDL_CloseAudioDevice(device.id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device.id = 0;
  }
  device.playing.store(false);
  device.played.store(0);
  device.open = false;
  device.ring = nullptr;
  device.frames = 0;
}

bool AudioIsOpen() { return device.open; }

int AudioGetPosition(uint64_t* frames) {
  if (!device.open || !device.playing.load(std::memory_order_acquire)) return 0;
  *frames = device.played.load(std::memory_order_acquire);
  return 1;
}

void SetManualAudioDevice(bool manual) { manualRequested = manual; }

void PullManualAudio(int16_t* out, int frames) {
  if (!device.open || !device.manual || frames <= 0) return;
  PlayFrames(out, frames);
}

void SetAudioPositionForTest(uint64_t frames) {
  if (!device.open) return;
  if (!device.manual) SDL_LockAudioDevice(device.id);
  device.played.store(frames);
  if (!device.manual) SDL_UnlockAudioDevice(device.id);
}
