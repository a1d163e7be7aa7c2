// The sound output device: one looping ring of 16-bit stereo frames.
//
// The program owns a ring of frames and writes into it whenever it likes;
// the device plays the ring from its first frame to its last, over and over,
// for as long as the program runs. The only thing the program learns back
// is how far the device has played, as a 64-bit count of frames that never
// wraps; the frame being played is that count modulo the ring length.
//
// Format: 44,100 frames per second, 2 channels, 16-bit signed little-endian
// values, left then right (4 bytes per frame).
//
// Tests can replace the device by a manual one that plays only when told to
// (PullManualAudio), so the ring and the play position are fully predictable.
#pragma once
#include <cstdint>

constexpr int AUDIO_FRAME_RATE = 44100;  // frames per second
constexpr int AUDIO_CHANNELS = 2;

// Opens the default output device over the ring (frames x 2 values), which
// stays owned by the caller and must outlive the device. Nothing plays until
// AudioStart. Returns 1, or 0 when no device opens (or one is already open).
int AudioOpen(const int16_t* ring, int frames);

// Starts playing the ring in a loop from its first frame; the played count
// starts again at 0. Returns 1, or 0 when no device is open.
int AudioStart();

// Stops playing (the device then outputs silence) and sets the played count
// back to 0. Returns 1, or 0 when no device is open.
int AudioReset();

// Stops and closes the device. Nothing happens when none is open.
void AudioClose();

// True while a device is open.
bool AudioIsOpen();

// Frames played since AudioStart. Returns 1 and stores the count, or 0 when
// no device is open or it is not playing.
int AudioGetPosition(uint64_t* frames);

// Test hook: while set, AudioOpen opens a manual device that plays nothing by
// itself. Set it before AudioOpen.
void SetManualAudioDevice(bool manual);

// Manual device only: plays the next count frames as the real device would
// (copying them into out, frames x 2 values, when out is not null) and
// advances the played count. Silence while not playing.
void PullManualAudio(int16_t* out, int frames);

// Test hook: sets the played count of a playing device, to reach positions
// that would take hours of playing.
void SetAudioPositionForTest(uint64_t frames);
