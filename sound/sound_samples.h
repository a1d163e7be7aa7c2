// The 23 effect samples and the 8 channels that play them into the ring.
//
// A sample is a headerless file "data\snd\<name>.raw" of little-endian
// 16-bit values at 44,100 frames per second, mono or interleaved stereo.
// "data\misc\wave.inf" gives each sample its flags and loop count. StartSound
// puts a sample on a free channel; each frame UpdateSound mixes every playing
// channel into the stretch 100 to 200 ms ahead of the play position.
#pragma once
#include <cstdint>

constexpr int SOUND_SAMPLES = 23;
constexpr int SOUND_CHANNELS = 8;

// Sample numbers.
enum SoundSampleNumber : int {
  SAMPLE_SKID_ROAD_HEAVY_MAJOR = 0,
  SAMPLE_SKID_ROAD_HEAVY_MINOR = 1,
  SAMPLE_SKID_ROAD_HEAVY_PRE = 2,
  SAMPLE_SKID_ROAD_LIGHT = 3,
  SAMPLE_SKID_GRASS = 4,
  SAMPLE_SKID_DIRT = 5,
  SAMPLE_SKID_SAND = 6,
  SAMPLE_SCRAPE_HARD = 7,
  SAMPLE_SCRAPE_SOFT = 8,
  SAMPLE_WIND = 9,
  SAMPLE_BUTTON_CLICK = 10,  // a button press, panned by its x position
  SAMPLE_MESSAGE = 11,
  SAMPLE_SYS_MESSAGE = 12,   // system messages
  SAMPLE_INVALID_KEY = 13,   // a refused key, a full text field
  SAMPLE_ERROR = 14,         // errors and alerts
  SAMPLE_WIN_RACE = 15,
  SAMPLE_FINISH_RACE = 16,
  SAMPLE_HORN1 = 17,
  SAMPLE_HORN2 = 18,
  SAMPLE_HORN3 = 19,
  SAMPLE_HORN4 = 20,
  SAMPLE_HORN5 = 21,
  SAMPLE_DUMP_VALVE = 22,
};

// The file names of the samples, by number ("data\snd\%s.raw").
extern const char* const SoundSampleNames[SOUND_SAMPLES];

constexpr uint16_t SAMPLE_STEREO = 1;     // data interleaves left and right values
constexpr uint16_t SAMPLE_PING_PONG = 2;  // plays forward, then backward, then ends

struct SoundSample {
  uint16_t flags;      // SAMPLE_STEREO, SAMPLE_PING_PONG
  uint16_t loopCount;  // times the sample plays; 0 = forever
  int32_t length;      // in 16-bit values
  int16_t* data;       // null when not loaded
};

extern SoundSample SoundSamples[SOUND_SAMPLES];

struct SoundChannel {
  int32_t backwards;     // 1 while a ping-pong sample plays back
  int32_t loopsLeft;     // plays still to go (0 = forever)
  int32_t ringPosition;  // next ring frame to mix into; -1 = not started
  int32_t spare1;
  float leftGain;        // 1 = full level
  float rightGain;
  int32_t spare2;
  int32_t spare3;
  int32_t samplePosition;      // index of the current 16-bit value
  SoundSample* sample;
};

// The playing channels, packed at the front of the table.
extern SoundChannel SoundChannelTable[SOUND_CHANNELS];
extern int SoundChannelCount;

// Starts sample n on the next free channel at the given gains (1 = full
// level; centred interface sounds use 0.5 / 0.5). Ignored while sound is
// off, when 8 channels play, or for a number outside 0..22.
void StartSound(int n, float leftGain, float rightGain);

// Mixes one channel into the ring from its ring position up to base + 4410
// frames (base is 4410 frames after the play position). Returns 1 when the
// channel has ended.
int MixSoundChannel(int base, SoundChannel* channel);

// Mixes every playing channel from base on and frees the ended ones.
void MixSoundChannels(int base);

// Loads the 23 ".raw" files, then "data\misc\wave.inf" ("KVWINF", versions up
// to 246). A missing or odd-sized file leaves its sample silent; a missing
// table leaves every sample at flags 0 and loop count 1.
void LoadSoundSamples();

// Frees the sample data; every sample is silent afterwards.
void FreeSoundSamples();
