// The radio: named channels, each a weighted choice among the listed tracks.
//
// Stored in "<Music Path>data\misc\radio.rad". Every frame the menus and the
// race call PickRadioTrack, which starts a random track of the channel in
// force when nothing plays (a track of weight 3 three times as likely as one
// of weight 1), plays no track twice until every available one has played,
// and stops the music when the channel or the race no longer wants it.
// Channel 0 is the setup channel, played on the menus.
#pragma once
#include <cstdint>

struct Screen;

constexpr int RADIO_CHANNELS = 8;
constexpr int RADIO_TRACKS = 64;
constexpr int RADIO_TRACK_NAME = 40;    // bytes, zero-padded
constexpr int RADIO_CHANNEL_NAME = 32;  // bytes, zero-padded
constexpr int RADIO_MAX_WEIGHT = 3;

struct RadioTrack {
  char name[RADIO_TRACK_NAME];       // Ogg file name without folder and extension
  uint8_t weights[RADIO_CHANNELS];   // 0 to 3 on each channel
};

struct RadioChannels {
  RadioTrack tracks[RADIO_TRACKS];
  char channelNames[RADIO_CHANNELS][RADIO_CHANNEL_NAME];
  int32_t channelCount;
  int32_t trackCount;
  int32_t inGame;         // set by the race while a race or replay is shown
  int32_t stopRequested;  // the music stops at the next call
  int32_t currentTrack;   // -1 none
  int32_t recent[RADIO_TRACKS];  // tracks played so far, oldest first, each once
  int32_t recentCount;
};

extern RadioChannels Radio;

// Reads "<Music Path><fileName>" ("KVRDIO", versions up to 246). The counts
// are held within 8 channels and 64 tracks, names always end in a zero and
// weights are held within 0..3. A missing or refused file leaves the radio
// as it was.
void LoadRadioChannels(const char* fileName);

// Writes "<Music Path><fileName>" at version 246 through a temporary file
// renamed over it; a failure is shown on the parent screen. Returns 1 when
// written.
int SaveRadioChannels(const char* fileName, Screen* parent);

// The per-frame radio.
void PickRadioTrack();

// Sets the "Music Channel" setting.
void SelectRadioChannel(int channel);

// Sets the in-game flag.
void SetRadioInGame(int flag);
