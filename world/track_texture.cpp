/*
 * Loads the texture table of a world file into arrays that the records own, and frees them again.
 * The table's Read checks the count and allocates the records, each record takes its fixed fields
 * and leaves the pattern arrays to ReadPattern, and a failure travels between them in the reader's
 * flag. The order of the reads is the file's layout.
 */
#include "world/track_texture.h"

#include <cstring>

#include "world/world_file_reader.h"

// These defaults average to their own grey: two of the four cell bytes pick colour 0, so
// ComputePatternColours gets 128 x 2 / 2 = 128.
TrackTexture::TrackTexture() {
  paletteCount = 1;
  palette = new Colour[1]{{128, 128, 128, 0}};
  stopCount = 1;
  stops = new int32_t[1]{65536};
  cells = new uint8_t[4]{0, 255, 0, 255};
}

TrackTexture::~TrackTexture() { FreePattern(); }

void TrackTexture::FreePattern() {
  delete[] palette;
  delete[] stops;
  delete[] cells;
  palette = nullptr;
  stops = nullptr;
  cells = nullptr;
  paletteCount = stopCount = 0;
}

void TrackTexture::ReadPattern(TrackTexture* t, WorldReader* f, int) {
  t->FreePattern();
  t->patternRows = f->S32();
  t->patternValue = f->S32();
  t->width = static_cast<uint8_t>(f->Byte());
  t->height = static_cast<uint8_t>(f->Byte());
  t->left = static_cast<uint8_t>(f->Byte());
  t->top = static_cast<uint8_t>(f->Byte());
  int32_t n = f->S32();
  // A refused count returns with the arrays not yet read still null from FreePattern, which the
  // destructor accepts.
  if (!f->CheckCount(n, TRACK_TEXTURE_MAX_PALETTE, 4)) return;
  t->paletteCount = n;
  t->palette = n ? new Colour[n] : nullptr;
  for (int i = 0; i < n; ++i) t->palette[i] = f->ReadColour();
  n = f->S32();
  if (!f->CheckCount(n, TRACK_TEXTURE_MAX_STOPS, 4)) return;
  t->stopCount = n;
  t->stops = n ? new int32_t[n] : nullptr;
  for (int i = 0; i < n; ++i) t->stops[i] = f->S32();
  // The product is taken in 64 bits. With at most 256 stops and 256 rows, cellBytes stays within
  // 262144 and fits an int.
  if (!f->CheckCount(t->patternRows, TRACK_TEXTURE_MAX_ROWS, 0) ||
      !f->CheckCount(int64_t{t->stopCount} * t->patternRows, int64_t{TRACK_TEXTURE_MAX_STOPS} * TRACK_TEXTURE_MAX_ROWS, 4))
    return;
  int cellBytes = t->stopCount * t->patternRows * 4;
  t->cells = cellBytes ? new uint8_t[cellBytes] : nullptr;
  f->Bytes(t->cells, cellBytes);
}

void TrackTexture::Read(TrackTexture* t, WorldReader* f, int version) {
  f->Bytes(t->name, 16);
  f->Bytes(t->textureName, 16);
  t->name[15] = t->textureName[15] = 0;
  t->averageColour = f->ReadColour();
  ReadPattern(t, f, version);
  if (f->Failed()) return;
  t->surfaceKind = f->S32();
  t->mapping = f->S32();
  t->flags = f->S32();
  t->extra = f->S32();
  t->alphaBlend = t->alphaTest = 0;
  if (version <= 247 && (strcmp(t->name, "Right1_Hazard") == 0 || strcmp(t->name, "concrete2") == 0))
    t->surfaceKind = 10;
}

TrackTextureTable::TrackTextureTable() {
  count = 1;
  records = new TrackTexture[1];
}

TrackTextureTable::~TrackTextureTable() { Free(); }

void TrackTextureTable::Free() {
  delete[] records;
  records = nullptr;
  count = 0;
}

// The smallest texture record: two names, a colour, the pattern header with
// empty lists, and the four closing words.
constexpr int MIN_TEXTURE_BYTES = 16 + 16 + 4 + 4 + 4 + 4 + 4 + 4 + 16;

bool TrackTextureTable::Read(WorldReader* f, int version) {
  Free();
  int32_t n = f->S32();
  if (!f->CheckCount(n, TRACK_TEXTURE_MAX_COUNT, MIN_TEXTURE_BYTES)) return false;
  // The records go into a local list that is handed over only once complete, so a damaged file
  // leaves the table empty, not half filled.
  TrackTexture* list = n ? new TrackTexture[n] : nullptr;
  for (int i = 0; i < n && !f->Failed(); ++i) TrackTexture::Read(&list[i], f, version);
  if (f->Failed()) {
    delete[] list;
    return false;
  }
  records = list;
  count = n;
  return true;
}
