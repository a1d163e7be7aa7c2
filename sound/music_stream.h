// Music: one Ogg Vorbis file at a time, streamed into the sound ring.
//
// The file ("<Music Path>data\ogg\<name>.ogg") is read into a 128 KB buffer
// that is topped up from the file while the decoder consumes it. Each frame
// FillMusic decodes into the ring just behind the play position, so what it
// writes is heard one ring (about 2 s) later. A mono stream is written to
// both channels; streams of more than two channels are refused.
#pragma once
#include <cstdint>
#include <cstdio>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

struct Screen;

constexpr int MUSIC_BUFFER_SIZE = 131072;  // bytes
constexpr int MUSIC_READ_SIZE = 4096;      // bytes handed to the decoder at a time

// The file and its memory buffer.
struct MusicPlayer {
  FILE* file;         // null when no music plays
  int32_t fileSize;   // bytes
  int32_t loaded;     // bytes read from the file so far
  int32_t consumed;   // bytes handed to the decoder so far
  uint8_t* buffer;    // MUSIC_BUFFER_SIZE bytes, allocated at sound start-up
  int32_t bufferBytes;  // valid bytes in the buffer
  int32_t readOffset;   // the decoder's next byte in the buffer
};

// Decode states of OggStream.
constexpr int OGG_NEEDS_PAGE = 0;
constexpr int OGG_NEEDS_PACKET = 1;
constexpr int OGG_HAS_PCM = 2;

struct OggStream {
  ogg_sync_state sync;
  ogg_stream_state stream;
  ogg_page page;
  ogg_packet packet;
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  int32_t state;      // OGG_NEEDS_PAGE, OGG_NEEDS_PACKET, OGG_HAS_PCM
  int32_t ended;      // 1 once the stream has ended
  int32_t ok;         // 0 at the end or after an error
  float gain;         // 1 = full scale
  int32_t maxFrames;  // frames written per decode step: 4096 / channels
  int32_t live;       // bits of the library objects initialised (released by StopMusic)
};

extern MusicPlayer Music;
extern OggStream MusicStream;

// Set when PlayMusic started a stream; the radio clears it right after
// starting its own tracks, so it marks music the radio did not start.
extern int MusicStartedElsewhere;

// The music gain: 1.15^v x 0.06109855 for the music volume v.
extern float MusicGain;

// Allocates and frees the 128 KB buffer (sound start-up and shutdown).
void AllocateMusicBuffer();
void FreeMusicBuffer();

// Plays "<Music Path>data\ogg\<name>.ogg". Nothing while sound is off. A
// file that does not open shows "Could not open file : <name>" on the
// parent (when given); a stream that does not start shows "Error
// initialising : <path>" on it and stops. A name holding a folder separator
// is refused like a missing file. Returns 1 when the file opened, else 0.
int PlayMusic(Screen* parent, const char* name);

// Closes the file, releases the decoder and clears MusicStartedElsewhere.
// Returns 1 when a file was open and closed, else 0.
int StopMusic();

// Sets the music gain from the music volume (0 to 20).
void SetMusicVolume(float v);

// Reads the Vorbis headers from the buffer. On success the stream is ready
// to decode; on an error the text ("OGG: ...") is added as an error message,
// the ok flag is cleared and 0 is returned. Each comment of the stream is
// shown as "OGG: <comment>".
int OpenMusicStream(OggStream* stream, MusicPlayer* music);

// One decode step. Writes decoded frames into the ring (frames x 2 values of
// ringFrames frames) at *ringPosition, which moves on and wraps. Returns the
// bytes of PCM written (frames x channels x 2), 0 while it only read a page
// or a packet.
int DecodeMusic(OggStream* stream, MusicPlayer* music, int16_t* ring, int ringFrames, int* ringPosition);

// Moves the unread bytes to the buffer start and reads more of the file.
void RefillMusicBuffer();

// Refills the ring from the music write position up to the play position:
// silence without music, else decoded music (called by UpdateSound).
void FillMusic();

// State of the player, for the sound update.
bool MusicFileOpen();
bool MusicFileFullyLoaded();
int MusicReadOffset();
