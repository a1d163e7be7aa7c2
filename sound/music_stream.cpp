/*
 * Plays one Ogg Vorbis file at a time by decoding it in small steps into the shared sound ring.
 * PlayMusic opens the file, loads its start into Music.buffer and has OpenMusicStream read the
 * headers. From then on FillMusic calls DecodeMusic to fill the ring, and RefillMusicBuffer when
 * the buffer runs low. Music holds the file and the buffer offsets, MusicStream the decoder, and
 * StopMusic resets both together. AllocateMusicBuffer has to run before PlayMusic, which otherwise
 * returns 0.
 */
#include "sound/music_stream.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"
#include "sound/sound_output.h"
#include "base/config.h"
#include "platform/files.h"
#include "platform/text_encoding.h"

MusicPlayer Music;
OggStream MusicStream;
int MusicStartedElsewhere = 0;
float MusicGain = std::pow(1.15f, 8.0f) * 0.06109855f;  // the default volume 8

namespace {

// Bits of OggStream::live: which library objects hold memory.
constexpr int LIVE_SYNC = 1;
constexpr int LIVE_STREAM = 2;
constexpr int LIVE_INFO = 4;
constexpr int LIVE_COMMENT = 8;
constexpr int LIVE_DSP = 16;
constexpr int LIVE_BLOCK = 32;

// A decode step needs at least this gap (frames) behind the play position.
constexpr int MUSIC_MIN_GAP = 1024;
// Past this read offset (bytes) the buffer is topped up between steps.
constexpr int MUSIC_REFILL_OFFSET = 130048;

// Releases whatever the decoder holds and zeroes it.
void ReleaseStream(OggStream* s) {
  // The live bits let a stream that failed halfway through opening release just what it had
  // initialised. The order is the reverse of OpenMusicStream, because the block refers to the dsp
  // state and the dsp state to the info. The memset also clears live, so a second call releases
  // nothing.
  if (s->live & LIVE_BLOCK) vorbis_block_clear(&s->block);
  if (s->live & LIVE_DSP) vorbis_dsp_clear(&s->dsp);
  if (s->live & LIVE_COMMENT) vorbis_comment_clear(&s->comment);
  if (s->live & LIVE_INFO) vorbis_info_clear(&s->info);
  if (s->live & LIVE_STREAM) ogg_stream_clear(&s->stream);
  if (s->live & LIVE_SYNC) ogg_sync_clear(&s->sync);
  float gain = s->gain;
  std::memset(s, 0, sizeof *s);
  s->gain = gain;
}

// Hands the sync layer the next bytes of the buffer (at most 4096, never
// beyond the loaded data). Returns the bytes handed over.
int ReadMusicBytes(OggStream* s, MusicPlayer* m) {
  // The last piece may be short: with 3392 bytes left n is 3392, and the next call returns 0,
  // which DecodeMusic takes as the end of the stream.
  int n = m->bufferBytes - m->readOffset;
  if (n > MUSIC_READ_SIZE) n = MUSIC_READ_SIZE;
  if (n <= 0) return 0;
  char* to = ogg_sync_buffer(&s->sync, MUSIC_READ_SIZE);
  if (!to) return 0;
  std::memcpy(to, m->buffer + m->readOffset, static_cast<size_t>(n));
  ogg_sync_wrote(&s->sync, n);
  m->readOffset += n;
  m->consumed += n;
  return n;
}

int Fail(OggStream* s, const char* text) {
  AddErrorMessage(text);
  s->ok = 0;
  return 0;
}

void ShowComment(const char* comment) {
  std::string text = Utf8ToCp1252(comment);
  char line[MESSAGE_TEXT_SIZE];
  // The language text's "%s" is replaced by the comment; the text itself is
  // never used as a format.
  const char* t = TXT_3a_oggcomnt;
  const char* at = std::strstr(t, "%s");
  std::string out = at ? std::string(t, at) + text + (at + 2) : std::string(t) + text;
  std::snprintf(line, sizeof line, "%s", out.c_str());
  AddSystemMessage(line);
}

}  // namespace

void AllocateMusicBuffer() {
  if (!Music.buffer) Music.buffer = new uint8_t[MUSIC_BUFFER_SIZE];
}

void FreeMusicBuffer() {
  StopMusic();
  delete[] Music.buffer;
  Music.buffer = nullptr;
}

int PlayMusic(Screen* parent, const char* name) {
  if (SoundOff || !Music.buffer) return 0;
  char path[160];
  std::snprintf(path, sizeof path, "%sdata\\ogg\\%s.ogg", CfgMusicPath, name);
  // A name is a file of the music folder: a folder part could reach any
  // file outside it.
  FILE* f = (std::strchr(name, '\\') || std::strchr(name, '/')) ? nullptr : OpenFile(path, "rb");
  if (!f) {
    if (parent) ShowMessageWithName(parent, TXT_3a_cnocolon, name);
    return 0;
  }
  // The old music stops only once the new file is open, so a missing file leaves it playing.
  // StopMusic also clears the file and the offsets, so it has to come before the new ones are
  // stored.
  StopMusic();
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  if (size < 0 || size > 0x7FFFFFFF) size = 0;
  Music.file = f;
  Music.fileSize = static_cast<int32_t>(size);
  int first = Music.fileSize < MUSIC_BUFFER_SIZE ? Music.fileSize : MUSIC_BUFFER_SIZE;
  Music.loaded = static_cast<int32_t>(std::fread(Music.buffer, 1, static_cast<size_t>(first), f));
  Music.bufferBytes = Music.loaded;
  Music.readOffset = 0;
  Music.consumed = 0;
  if (OpenMusicStream(&MusicStream, &Music)) {
    MusicStartedElsewhere = 1;
  } else {
    if (parent) ShowMessageWithName(parent, TXT_3a_errinitc, path);
    // StopMusic closes the file again and leaves MusicStartedElsewhere at 0, yet the result is
    // still 1, since the file did open.
    StopMusic();
  }
  return 1;
}

int StopMusic() {
  int closed = 0;
  if (Music.file) {
    closed = std::fclose(Music.file) == 0 ? 1 : 0;
    Music.file = nullptr;
  }
  Music.fileSize = Music.loaded = Music.consumed = 0;
  Music.bufferBytes = Music.readOffset = 0;
  ReleaseStream(&MusicStream);
  MusicStartedElsewhere = 0;
  return closed;
}

void SetMusicVolume(float v) {
  // Each volume step multiplies the gain by 1.15: volume 0 gives about 0.061, 8 about 0.187 and 20
  // about 1.0, full scale. MusicGain is kept for streams opened later; the copy in MusicStream
  // changes the running one from its next decode step.
  MusicGain = std::pow(1.15f, v) * 0.06109855f;
  MusicStream.gain = MusicGain;
}

int OpenMusicStream(OggStream* s, MusicPlayer* m) {
  ReleaseStream(s);
  s->gain = MusicGain;
  ogg_sync_init(&s->sync);
  s->live |= LIVE_SYNC;
  s->ok = 1;
  s->ended = 0;
  int got = ReadMusicBytes(s, m);
  if (ogg_sync_pageout(&s->sync, &s->page) != 1)
    return Fail(s, got == MUSIC_READ_SIZE ? TXT_3a_oggnotog : TXT_3a_oggnodat);
  ogg_stream_init(&s->stream, ogg_page_serialno(&s->page));
  s->live |= LIVE_STREAM;
  vorbis_info_init(&s->info);
  s->live |= LIVE_INFO;
  vorbis_comment_init(&s->comment);
  s->live |= LIVE_COMMENT;
  if (ogg_stream_pagein(&s->stream, &s->page) < 0) return Fail(s, TXT_3a_oggfirst);
  if (ogg_stream_packetout(&s->stream, &s->packet) != 1) return Fail(s, TXT_3a_ogginitp);
  if (vorbis_synthesis_headerin(&s->info, &s->comment, &s->packet) < 0) return Fail(s, TXT_3a_oggnovor);
  // The ring has two channels: mono is written to both, more is refused.
  if (s->info.channels < 1 || s->info.channels > 2) return Fail(s, TXT_3a_oggchanl);

  // A Vorbis stream starts with three header packets. The first was read above, so two remain;
  // they can share a page or run over several, hence the nested loops over reads, pages and
  // packets.
  int headers = 0;
  while (headers < 2) {
    while (headers < 2) {
      int r = ogg_sync_pageout(&s->sync, &s->page);
      if (r == 0) break;
      if (r < 0) continue;  // bytes skipped before a page: look again
      ogg_stream_pagein(&s->stream, &s->page);
      while (headers < 2) {
        r = ogg_stream_packetout(&s->stream, &s->packet);
        if (r == 0) break;
        if (r < 0) return Fail(s, TXT_3a_oggcorru);
        if (vorbis_synthesis_headerin(&s->info, &s->comment, &s->packet) < 0) return Fail(s, TXT_3a_oggcorru);
        ++headers;
      }
    }
    // Only FillMusic refills the buffer, so the headers have to fit into the part loaded by
    // PlayMusic, at most 131072 bytes.
    if (headers < 2 && ReadMusicBytes(s, m) == 0) return Fail(s, TXT_3a_oggeofhd);
  }
  ReadMusicBytes(s, m);

  for (int i = 0; i < s->comment.comments; ++i)
    if (s->comment.user_comments[i]) ShowComment(s->comment.user_comments[i]);

  s->maxFrames = MUSIC_READ_SIZE / s->info.channels;
  if (vorbis_synthesis_init(&s->dsp, &s->info) != 0) return Fail(s, TXT_3a_oggnovor);
  s->live |= LIVE_DSP;
  vorbis_block_init(&s->dsp, &s->block);
  s->live |= LIVE_BLOCK;
  s->state = OGG_NEEDS_PAGE;
  return 1;
}

int DecodeMusic(OggStream* s, MusicPlayer* m, int16_t* ring, int ringFrames, int* ringPosition) {
  if (!s->ok) return 0;
  // Each call does one step: a page is fed in, a packet is taken from it, or PCM is written out.
  // Once the PCM is used up the state goes back to OGG_NEEDS_PACKET, and from there to
  // OGG_NEEDS_PAGE when no packet comes out.
  switch (s->state) {
    case OGG_NEEDS_PAGE: {
      int r = ogg_sync_pageout(&s->sync, &s->page);
      if (r < 0) {
        s->ended = 1;
        s->ok = 0;
        return 0;
      }
      if (r == 0) {
        if (ReadMusicBytes(s, m) == 0) {
          s->ended = 1;
          s->ok = 0;
        }
        return 0;
      }
      ogg_stream_pagein(&s->stream, &s->page);
      s->state = OGG_NEEDS_PACKET;
      return 0;
    }
    case OGG_NEEDS_PACKET: {
      if (ogg_stream_packetout(&s->stream, &s->packet) != 1) {
        if (ogg_page_eos(&s->page)) {
          s->ended = 1;
          s->ok = 0;
        } else {
          s->state = OGG_NEEDS_PAGE;
        }
        return 0;
      }
      // A packet that does not decode is left out; the PCM state then finds no frames and moves on
      // to the next packet. The first audio packet gives none either, because Vorbis overlaps each
      // block with the one before.
      if (vorbis_synthesis(&s->block, &s->packet) == 0) vorbis_synthesis_blockin(&s->dsp, &s->block);
      s->state = OGG_HAS_PCM;
      return 0;
    }
    default: {
      float** pcm = nullptr;
      int frames = vorbis_synthesis_pcmout(&s->dsp, &pcm);
      if (frames <= 0) {
        s->state = OGG_NEEDS_PACKET;
        return 0;
      }
      // Frames beyond maxFrames (2048 for stereo) stay in the decoder. The state is still
      // OGG_HAS_PCM, so the next call goes on with them.
      int n = frames < s->maxFrames ? frames : s->maxFrames;
      const int channels = s->info.channels;
      const float scale = s->gain * 32767.0f;
      int p = *ringPosition;
      for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 2; ++c) {
          // A mono stream feeds both channels of the ring.
          long v = std::lrint(pcm[channels == 1 ? 0 : c][i] * scale);
          // Loud passages can exceed full scale: a sample of 1.2 at gain 1 gives 39320, which
          // would wrap to -26216 as int16_t without the limit.
          if (v > 32767) v = 32767;
          if (v < -32768) v = -32768;
          ring[p * 2 + c] = static_cast<int16_t>(v);
        }
        if (++p >= ringFrames) p = 0;
      }
      *ringPosition = p;
      vorbis_synthesis_read(&s->dsp, n);
      return n * channels * 2;
    }
  }
}

void RefillMusicBuffer() {
  MusicPlayer& m = Music;
  if (!m.file || !m.buffer) return;
  // The consumed bytes, rounded down to a multiple of 4, make room for new ones. For a 200000-byte
  // file read up to offset 131072, k is 131072, the buffer is empty after the move, and want is
  // cut to the 68928 bytes the file still holds.
  int k = m.readOffset & ~3;
  if (k <= 0) return;
  std::memmove(m.buffer, m.buffer + k, static_cast<size_t>(m.bufferBytes - k));
  m.bufferBytes -= k;
  m.readOffset -= k;
  int want = k;
  if (want > m.fileSize - m.loaded) want = m.fileSize - m.loaded;
  if (want > MUSIC_BUFFER_SIZE - m.bufferBytes) want = MUSIC_BUFFER_SIZE - m.bufferBytes;
  if (want <= 0) return;
  int got = static_cast<int>(std::fread(m.buffer + m.bufferBytes, 1, static_cast<size_t>(want), m.file));
  m.bufferBytes += got;
  m.loaded += got;
}

void FillMusic() {
  int p = GetPlayPosition();
  if (p < 0) return;
  if (!Music.file || !MusicStream.ok) {
    // Without music the ring is cleared from the write position to the play position, or old music
    // would be heard again. If p lies before w, this takes two runs: up to the ring's end, then
    // from 0 to p.
    int w = MusicWritePosition;
    while (w != p) {
      int run = (p > w ? p : SOUND_RING_FRAMES) - w;
      std::memset(&SoundRing[w * 2], 0, static_cast<size_t>(run) * 2 * sizeof(int16_t));
      w = (w + run) % SOUND_RING_FRAMES;
    }
    MusicWritePosition = p;
    return;
  }
  int gap = p - MusicWritePosition;
  // Equal positions count as a whole ring to fill, not as none.
  if (gap <= 0) gap += SOUND_RING_FRAMES;
  while (gap >= MUSIC_MIN_GAP) {
    gap -= DecodeMusic(&MusicStream, &Music, SoundRing, SOUND_RING_FRAMES, &MusicWritePosition);
    // The stream ended or failed. The next call finds no file and clears the ring from the last
    // frame written.
    if (!MusicStream.ok) {
      StopMusic();
      return;
    }
    if (!MusicFileFullyLoaded() && Music.readOffset > MUSIC_REFILL_OFFSET) RefillMusicBuffer();
  }
}

bool MusicFileOpen() { return Music.file != nullptr; }
bool MusicFileFullyLoaded() { return Music.loaded >= Music.fileSize; }
int MusicReadOffset() { return Music.readOffset; }
