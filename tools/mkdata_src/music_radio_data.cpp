// The music and the radio: three short Ogg Vorbis tunes composed and
// synthesised here ("data\ogg\entry.ogg" for the menus and two more for the
// radio, "cruise" recorded in mono), and the radio channels of
// "data\misc\radio.rad".
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/binary_file.h"
#include "sound/radio_channels.h"
#include "sample_data.h"

namespace {

// Composes three tunes from small note tables, encodes them as Ogg Vorbis and writes the radio
// table that refers to them. WriteMusic passes each tune to EncodeTune, which renders it to
// interleaved stereo floats, feeds these to the encoder in chunks and stores the finished pages
// through WritePages. WriteRadio is registered separately and repeats the tune names as text, so a
// renamed tune must be changed in both tables.
constexpr int RATE = 44100;
constexpr float PI = 3.14159265f;

// Chords and melody both repeat until the time is up, each at its own length. Neither may be
// empty, as Render takes a remainder by their sizes.
struct Tune {
  const char* name;
  const char* title;
  int channels;
  float seconds;
  float tempo;               // beats per minute
  std::vector<int> chords;   // root notes (semitones from A 220 Hz), one per bar
  std::vector<int> melody;   // per eighth note: semitones above the root, -99 = rest
  float drive;               // 0 calm .. 1 lively (drums and brightness)
};

// Twelve semitones double the frequency: 12 gives 440 Hz and -12 gives 110 Hz.
float Note(int semitones) { return 220.0f * std::pow(2.0f, static_cast<float>(semitones) / 12.0f); }

// Renders the tune: a triangle bass on the chord roots, a soft pad of the
// triad, a plucked melody, and ticks and thumps for drums.
std::vector<float> Render(const Tune& p) {
  const int frames = static_cast<int>(p.seconds * RATE);
  std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
  const float beat = 60.0f / p.tempo;
  uint32_t noise = 12345;
  for (int i = 0; i < frames; ++i) {
    float t = static_cast<float>(i) / RATE;
    // At 96 beats per minute a beat lasts 0.625 s and a bar 2.5 s, so t = 6 s falls in bar 2;
    // "entry" has chord 7 there, and root becomes -5.
    int bar = static_cast<int>(t / (4.0f * beat));
    int root = p.chords[static_cast<size_t>(bar) % p.chords.size()] - 12;
    float inBeat = std::fmod(t, beat) / beat;
    // Bass: triangle on the root, re-struck every beat.
    float bf = Note(root - 12);
    // The phase runs from 0 to 1 in each cycle; the next line turns it into a triangle that is 1
    // at phase 0 and -1 at phase 0.5.
    float ph = std::fmod(t * bf, 1.0f);
    float bass = (4.0f * std::fabs(ph - 0.5f) - 1.0f) * std::exp(-3.0f * inBeat * beat) * 0.35f;
    // Pad: the triad, slowly swelling.
    float pad = 0.0f;
    // Steps 0, 4 and 7 form a major triad, so every chord is major whatever its root.
    for (int s : {0, 4, 7}) pad += std::sin(2.0f * PI * Note(root + s + 12) * t);
    pad *= 0.05f * (0.8f + 0.2f * std::sin(2.0f * PI * 0.25f * t));
    // Melody: one note per eighth.
    float eighth = beat * 0.5f;
    // Melody steps are added to the current root, so the same pattern moves with the chords. The
    // 16 steps of "entry" span two bars.
    int step = static_cast<int>(t / eighth);
    int m = p.melody[static_cast<size_t>(step) % p.melody.size()];
    float mel = 0.0f;
    if (m > -99) {
      // Time restarts at each eighth, so every note begins at sine phase zero and full level,
      // without a jump.
      float local = std::fmod(t, eighth);
      float f = Note(root + 24 + m);
      mel = (std::sin(2.0f * PI * f * local) + 0.3f * p.drive * std::sin(4.0f * PI * f * local)) *
            std::exp(-6.0f * local) * 0.22f;
    }
    // Drums: a thump on beats 1 and 3, a tick on every eighth.
    noise = noise * 1664525u + 1013904223u;
    // Reading the 32 bits as signed and dividing by 2 to the power 31 gives -1 to 1. The fixed
    // seed makes each run produce the same noise.
    float n = static_cast<float>(static_cast<int32_t>(noise)) / 2147483648.0f;
    float inEighth = std::fmod(t, eighth);
    float tick = n * std::exp(-60.0f * inEighth) * 0.12f * p.drive;
    int beatIndex = static_cast<int>(t / beat) % 4;
    float thump = (beatIndex % 2 == 0) ? std::sin(2.0f * PI * 55.0f * std::fmod(t, beat)) *
                                             std::exp(-12.0f * std::fmod(t, beat)) * 0.4f * p.drive
                                       : 0.0f;
    // Fade in and out over half a second.
    float edge = std::fmin(1.0f, std::fmin(t, p.seconds - t) * 2.0f);
    // The melody leans left and the ticks lean right; bass, pad and thump stay in the middle.
    float left = (bass + pad + mel * 0.8f + tick * 0.5f + thump) * edge;
    float right = (bass + pad + mel * 0.5f + tick * 1.0f + thump) * edge;
    out[static_cast<size_t>(i) * 2] = left;
    out[static_cast<size_t>(i) * 2 + 1] = right;
  }
  return out;
}

// With flush, everything still buffered is forced out as pages; without it, a page comes out only
// when enough data has gathered. The page points into the stream's own memory, so it is written
// before the next call.
bool WritePages(FILE* f, ogg_stream_state* os, bool flush) {
  ogg_page og;
  while (flush ? ogg_stream_flush(os, &og) : ogg_stream_pageout(os, &og)) {
    if (std::fwrite(og.header, 1, static_cast<size_t>(og.header_len), f) != static_cast<size_t>(og.header_len) ||
        std::fwrite(og.body, 1, static_cast<size_t>(og.body_len), f) != static_cast<size_t>(og.body_len))
      return false;
  }
  return true;
}

// The folder data/ogg must exist already, because fopen does not create it; WriteMusic makes it
// first.
bool EncodeTune(const std::string& root, const Tune& p, int serial) {
  std::string path = root + "/data/ogg/" + p.name + ".ogg";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "droventa_mkdata: cannot write %s\n", path.c_str());
    return false;
  }
  std::vector<float> pcm = Render(p);
  const int frames = static_cast<int>(pcm.size() / 2);

  vorbis_info vi;
  vorbis_info_init(&vi);
  bool ok = vorbis_encode_init_vbr(&vi, p.channels, RATE, 0.1f) == 0;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", p.title);
  vorbis_comment_add_tag(&vc, "ARTIST", "Droventa");
  vorbis_dsp_state vd;
  vorbis_block vb;
  ogg_stream_state os;
  // The analysis state, block and stream are set up only in this branch, so they are also cleared
  // inside it. The info and comment structures are initialised either way and are cleared below.
  if (ok) {
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_init(&os, serial);
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    // Flushing here ends the page after the three header packets, as Ogg Vorbis requires the audio
    // to start on a fresh page.
    ok = WritePages(f, &os, true);
    int done = 0;
    bool finished = false;
    while (ok && !finished) {
      // The 24 s of "entry" are 1,058,400 frames: 1033 chunks of 1024, one of 608, then a pass
      // with n = 0.
      int n = frames - done < 1024 ? frames - done : 1024;
      if (n > 0) {
        float** buffer = vorbis_analysis_buffer(&vd, n);
        for (int i = 0; i < n; ++i) {
          float l = pcm[static_cast<size_t>(done + i) * 2], r = pcm[static_cast<size_t>(done + i) * 2 + 1];
          if (p.channels == 1) {
            // Averaging the two sides keeps the mono level within the range of the stereo one.
            buffer[0][i] = 0.5f * (l + r);
          } else {
            buffer[0][i] = l;
            buffer[1][i] = r;
          }
        }
        done += n;
      }
      // A count of 0 tells the encoder that the input has ended, so this call must also be made on
      // the last, empty pass. It lets the encoder release its remaining blocks and mark the final
      // packet.
      vorbis_analysis_wrote(&vd, n);
      while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        ogg_packet op;
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
          ogg_stream_packetin(&os, &op);
          ok = ok && WritePages(f, &os, false);
          if (op.e_o_s) finished = true;
        }
      }
      // Ends the loop after the empty pass even if writing failed before the marked packet was
      // seen.
      if (n == 0) finished = true;
    }
    ok = ok && WritePages(f, &os, true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
  }
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // Buffered bytes may reach the disk only now, so a failed close counts as a failed encoding.
  if (std::fclose(f) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "droventa_mkdata: encoding %s failed\n", path.c_str());
  return ok;
}

const Tune TUNES[] = {
    // Long enough to need more than one fill of the 128 KB music buffer.
    {"entry", "Grid Walk", 2, 24.0f, 96.0f, {0, 5, 7, 3}, {0, 4, 7, 12, 7, 4, -99, 2, 0, 4, 7, 9, 7, -99, 4, 2}, 0.6f},
    {"cruise", "Coast Road", 1, 8.0f, 80.0f, {3, 8, 10, 5}, {0, -99, 7, -99, 4, -99, 2, 0}, 0.2f},
    {"sprint", "Last Lap", 2, 8.0f, 140.0f, {7, 5, 3, 5}, {0, 0, 12, 0, 10, 0, 7, 5}, 1.0f},
};

bool WriteMusic(const std::string& root) {
  if (!MakeSampleFolder(root, "data/ogg")) return false;
  int serial = 4242;
  for (const Tune& p : TUNES)
    if (!EncodeTune(root, p, serial++)) return false;
  return true;
}


bool WriteRadio(const std::string& root) {
  if (!MakeSampleFolder(root, "data/misc")) return false;
  const char* channels[] = {"Menus", "Calm", "Lively", "Everything"};
  struct Track {
    const char* name;
    uint8_t weights[RADIO_CHANNELS];
  };
  const Track tracks[] = {
      {"entry", {2, 1, 0, 1, 0, 0, 0, 0}},
      {"cruise", {1, 3, 0, 1, 0, 0, 0, 0}},
      {"sprint", {0, 0, 3, 1, 0, 0, 0, 0}},
  };
  BinaryFile f;
  std::string path = root + "/data/misc/radio.rad";
  CreateBinaryFile(&f, nullptr, path.c_str(), "KVRDIO", 0, 246);
  if (!f.file) return false;
  // The counts 4 and 3 are written by hand and must match the lengths of the channels and tracks
  // arrays.
  WriteInt(&f, 4);
  for (const char* c : channels) WritePaddedString(&f, c, RADIO_CHANNEL_NAME);
  WriteInt(&f, 3);
  for (const Track& t : tracks) {
    WritePaddedString(&f, t.name, RADIO_TRACK_NAME);
    WriteBytes(&f, t.weights, RADIO_CHANNELS);
  }
  CloseBinaryFile(&f);
  return true;
}

SampleDataWriter music("ogg/music", WriteMusic);
SampleDataWriter radio("misc/radio", WriteRadio);

}  // namespace
