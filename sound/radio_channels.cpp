/*
 * Loads, saves and plays the radio: weighted track lists held in the shared Radio, from which one
 * random track at a time is started. LoadRadioChannels and SaveRadioChannels move names and
 * weights between Radio and its file. PickRadioTrack works out which channel is wanted, stops
 * music that no longer fits and starts a new track through PlayMusic. The recent list it keeps in
 * Radio holds back tracks that were already played.
 */
#include "sound/radio_channels.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"
#include "sound/music_stream.h"
#include "base/replacing_file.h"
#include "sound/sound_output.h"
#include "base/config.h"
#include "app/frame_loop.h"
#include "race/game_state.h"
#include "gfx/palette.h"

RadioChannels Radio = {{}, {}, 0, 0, 0, 0, -1, {}, 0};

namespace {

constexpr int RADIO_VERSION = 246;
constexpr int RADIO_FIRST_LONG_NAMES = 232;  // older files hold 24-byte track names
constexpr int RADIO_OLD_TRACK_NAME = 24;

// "%s" of a language text replaced by the name; the text is never used as a
// format, so a translated text cannot make printf read what is not there.
std::string WithName(const char* text, const char* name) {
  const char* at = std::strstr(text, "%s");
  if (!at) return std::string(text) + name;
  return std::string(text, at) + name + (at + 2);
}

// Applies the same path and separator rule as PlayMusic, so a track counted as available is one
// PlayMusic would try to open.
bool TrackFileExists(const char* name) {
  if (!name[0] || std::strchr(name, '\\') || std::strchr(name, '/')) return false;
  char path[160];
  std::snprintf(path, sizeof path, "%sdata\\ogg\\%s.ogg", CfgMusicPath, name);
  return FileExists(path);
}

bool InRecent(int track) {
  for (int i = 0; i < Radio.recentCount; ++i)
    if (Radio.recent[i] == track) return true;
  return false;
}

void DropOldestRecent() {
  if (Radio.recentCount <= 0) return;
  std::memmove(&Radio.recent[0], &Radio.recent[1], sizeof(int32_t) * (Radio.recentCount - 1));
  --Radio.recentCount;
}

// currentTrack keeps its value after a track has ended, so the open file has to be checked as
// well.
bool RadioTrackPlays() { return Radio.currentTrack >= 0 && MusicFileOpen(); }

}  // namespace

void LoadRadioChannels(const char* fileName) {
  char path[160];
  std::snprintf(path, sizeof path, "%s%s", CfgMusicPath, fileName);
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, path, "KVRDIO", &extra, &version, RADIO_VERSION);
  if (!f.file) return;
  // Read into a copy first, so the radio changes only as a whole.
  static RadioChannels read;
  // Starting from the live radio keeps inGame, stopRequested and the playing track; only names,
  // weights and counts come from the file.
  read = Radio;
  std::memset(read.tracks, 0, sizeof read.tracks);
  std::memset(read.channelNames, 0, sizeof read.channelNames);
  int c = ReadInt(&f);
  if (c < 0) c = 0;
  if (c > RADIO_CHANNELS) c = RADIO_CHANNELS;
  for (int i = 0; i < c; ++i) {
    ReadBytes(&f, read.channelNames[i], RADIO_CHANNEL_NAME);
    read.channelNames[i][RADIO_CHANNEL_NAME - 1] = 0;
  }
  int t = ReadInt(&f);
  if (t < 0) t = 0;
  if (t > RADIO_TRACKS) t = RADIO_TRACKS;
  const int nameBytes = version < RADIO_FIRST_LONG_NAMES ? RADIO_OLD_TRACK_NAME : RADIO_TRACK_NAME;
  for (int i = 0; i < t; ++i) {
    RadioTrack& track = read.tracks[i];
    ReadBytes(&f, track.name, nameBytes);
    track.name[RADIO_TRACK_NAME - 1] = 0;
    if (nameBytes < RADIO_TRACK_NAME) track.name[nameBytes - 1] = 0;
    for (int w = 0; w < RADIO_CHANNELS; ++w) {
      int v = ReadByte(&f);
      track.weights[w] = static_cast<uint8_t>(v < 0 ? 0 : v > RADIO_MAX_WEIGHT ? RADIO_MAX_WEIGHT : v);
    }
  }
  CloseBinaryFile(&f);
  read.channelCount = c;
  read.trackCount = t;
  // The playing track and the recent list keep only tracks that still exist.
  if (read.currentTrack >= t) read.currentTrack = -1;
  int kept = 0;
  // Compacts the list in place: with t = 6, the entries 5, 1, 7 become 5, 1.
  for (int i = 0; i < read.recentCount; ++i)
    if (read.recent[i] < t) read.recent[kept++] = read.recent[i];
  read.recentCount = kept;
  Radio = read;
}

int SaveRadioChannels(const char* fileName, Screen* parent) {
  char path[160];
  std::snprintf(path, sizeof path, "%s%s", CfgMusicPath, fileName);
  ReplacingFile out;
  if (!BeginReplacingFile(&out, parent, path, "KVRDIO", 0, RADIO_VERSION)) return 0;
  WriteInt(&out.file, Radio.channelCount);
  for (int i = 0; i < Radio.channelCount; ++i) WritePaddedString(&out.file, Radio.channelNames[i], RADIO_CHANNEL_NAME);
  WriteInt(&out.file, Radio.trackCount);
  for (int i = 0; i < Radio.trackCount; ++i) {
    WritePaddedString(&out.file, Radio.tracks[i].name, RADIO_TRACK_NAME);
    WriteBytes(&out.file, Radio.tracks[i].weights, RADIO_CHANNELS);
  }
  if (!FinishReplacingFile(&out)) {
    if (parent) ShowMessageWithName(parent, TXT_3a_nocrtfil, path);
    return 0;
  }
  return 1;
}

void PickRadioTrack() {
  if (SoundOff) return;
  // Music the radio did not start is left alone, and a pending stop is dropped so that it cannot
  // hit that music.
  if (MusicStartedElsewhere) {
    Radio.stopRequested = 0;
    return;
  }
  // A stop asked for by one call is carried out by the next, which can then start another track
  // straight away.
  if (Radio.stopRequested) {
    StopMusic();
    Radio.stopRequested = 0;
    Radio.currentTrack = -1;
  }

  // The channel in force; -1 (or no channel at all) wants no music.
  int channel = -1;
  if (Radio.inGame) {
    if ((CfgMusicGame && GameState == GAME_RACE) || (CfgMusicReplay && GameState == GAME_REPLAY)) {
      channel = CfgMusicChannel;
      // With 3 channels a setting of 6 falls back to channel 2; with no channel it becomes -1, no
      // music.
      if (channel > Radio.channelCount - 1) channel = Radio.channelCount - 1;
    }
  } else if (CfgMusicSetup) {
    channel = Radio.channelCount > 0 ? 0 : -1;
  }
  if (channel < 0 || channel >= RADIO_CHANNELS) {
    if (RadioTrackPlays()) Radio.stopRequested = 1;
    return;
  }

  if (MusicFileOpen()) {
    if (Radio.currentTrack >= 0 && Radio.tracks[Radio.currentTrack].weights[channel] == 0)
      Radio.stopRequested = 1;
    return;
  }

  // Each available track not played lately, listed once per weight.
  static int candidates[RADIO_TRACKS * RADIO_MAX_WEIGHT];
  int n = 0;
  // Tracks 0 and 1 with weights 3 and 1 give the list 0, 0, 0, 1, so track 0 fills three of four
  // places. If the available tracks were all played lately, the oldest recent entry is dropped and
  // the list built again; with no entry left to drop, the channel has no playable file and the
  // setting becomes -1.
  for (;;) {
    n = 0;
    for (int t = 0; t < Radio.trackCount; ++t) {
      int w = Radio.tracks[t].weights[channel];
      if (w <= 0 || InRecent(t) || !TrackFileExists(Radio.tracks[t].name)) continue;
      for (int k = 0; k < w && k < RADIO_MAX_WEIGHT; ++k) candidates[n++] = t;
    }
    if (n > 0) break;
    if (Radio.recentCount == 0) {
      CfgMusicChannel = -1;
      return;
    }
    DropOldestRecent();
  }

  int remaining = n;
  while (remaining > 0) {
    int track;
    do {
      // This generator runs through all 65536 values before repeating, so the loop ends as long as
      // one entry is not -1, which remaining > 0 ensures.
      RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
      track = candidates[RandomSeed % n];
    } while (track < 0);
    const char* name = Radio.tracks[track].name;
    int opened = PlayMusic(nullptr, name);
    // PlayMusic sets the flag when the stream starts; clearing it marks the track as the radio's
    // own. Otherwise the next call would return at once.
    MusicStartedElsewhere = 0;
    if (!opened) {
      AddMessage(WithName(TXT_3a_radfaild, name).c_str(), &Palette[9], -1);
      // Every entry of the failed track is struck out, but n stays, as it is the range of the
      // draw; remaining reaches 0 when nothing is left to try.
      for (int i = 0; i < n; ++i)
        if (candidates[i] == track) {
          candidates[i] = -1;
          --remaining;
        }
      continue;
    }
    if (Radio.inGame) AddMessage(WithName(TXT_3a_radplayt, name).c_str(), &Palette[18], -1);
    Radio.currentTrack = track;
    if (!InRecent(track) && Radio.recentCount < RADIO_TRACKS) Radio.recent[Radio.recentCount++] = track;
    return;
  }
  CfgMusicChannel = -1;
}

void SelectRadioChannel(int channel) { CfgMusicChannel = channel; }

void SetRadioInGame(int flag) { Radio.inGame = flag; }
