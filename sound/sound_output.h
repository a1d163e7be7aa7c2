// Sound output: the one ring that all sound goes through.
//
// The device plays a ring of 92,160 stereo frames (about 2.09 s) over and
// over. There is no sound thread: once per frame UpdateSound writes music
// or silence into the stretch just behind the play position (it is heard a
// ring later) and adds the effects 100 to 200 ms ahead of it. Frames are
// 16-bit left and right values at 44,100 frames per second.
#pragma once
#include <cstdint>

constexpr int SOUND_RATE = 44100;           // frames per second
constexpr int SOUND_RING_FRAMES = 92160;    // frames in the ring
constexpr int SOUND_MIX_LEAD = 4410;        // 100 ms: effects start this far ahead

// The ring, left and right values of each frame.
extern int16_t SoundRing[SOUND_RING_FRAMES * 2];

// 1 while output is stopped (nothing is refilled or mixed); starts at 1.
extern int SoundOff;
// 1 while the device is open.
extern int SoundDeviceOpen;
// The frame up to which music (or silence) has been written behind the
// play position.
extern int MusicWritePosition;

// Start-up: allocates the music buffer, opens the device and starts the ring.
void InitSoundOutput();

// Opens the default output device and clears the ring. On failure adds
// "Error initialising : SOUND" in light red and returns 0.
int OpenSoundDevice();

// Starts the ring playing from its first frame; clears SoundOff on success.
int StartSoundOutput();

// Stops the ring and sets SoundOff. Returns 1 when the device stopped.
int StopSoundOutput();

// Stops (when sound is on) and closes the device, when it is open.
void CloseSoundDevice();

// Closes, opens and, when that worked, starts the device again.
void RestartSoundOutput();

// Shutdown: closes the device, frees the samples and the music buffer.
void ShutdownSound();

// The frame being played (0 to 92,159), or -1 when sound is off or the
// device cannot tell.
int GetPlayPosition();

// Puts the music write position at the play position (0 when unknown).
void SyncMusicPosition();

// Once per frame: refills the ring behind the play position with music or
// silence, then mixes the effect channels 100 to 200 ms ahead of it.
void UpdateSound();
