// The colours and materials of the track's texture records: the pattern
// colours, the average colours of the pictures, the final colours and the
// engine materials, and which records the world's objects use.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/program_mode.h"
#include "base/config.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "gfx/engine/material.h"
#include "gfx/texture_file.h"
#include "world/pot.h"
#include "world/chain_object_record.h"
#include "world/cloth_flag_object_record.h"
#include "world/surface_object_record.h"
#include "world/track_texture.h"
#include "world/world.h"

namespace {

constexpr int32_t USED = 0x4;

// The name need not be terminated within its 16 bytes, hence strnlen. It must be longer than the
// ending: "WALLALPHA" matches, "ALPHA" alone does not.
bool EndsWith(const char* name, const char* ending) {
  size_t n = strnlen(name, 16), e = std::strlen(ending);
  return n > e && strncasecmp(name + n - e, ending, e) == 0;
}

}  // namespace

// Mappings 0 to 3 are quarter turns of the unit square and 4 to 7 are mirrored forms. Mapping 1
// takes (0.25, 0) to (0, 0.75). u and v are copies, so an output may overwrite the caller's own
// variables.
void TurnTextureCoordinates(int mapping, double u, double v, double* outU, double* outV) {
  switch (mapping & 7) {
    case 0: *outU = u, *outV = v; break;
    case 1: *outU = v, *outV = 1 - u; break;
    case 2: *outU = 1 - u, *outV = 1 - v; break;
    case 3: *outU = 1 - v, *outV = u; break;
    case 4: *outU = 1 - u, *outV = v; break;
    case 5: *outU = v, *outV = u; break;
    case 6: *outU = u, *outV = 1 - v; break;
    default: *outU = 1 - v, *outV = 1 - u; break;
  }
}

void TrackTexture::AverageFromPicture(const uint8_t* pixels, size_t byteCount) {
  if (!pixels || width == 0 || height == 0) {
    averageColour = TRACK_TEXTURE_DEFAULT_COLOUR;
    return;
  }
  // Two opposite corners are turned and the rectangle is rebuilt between them. With left 16, top
  // 0, width 16, height 32 and mapping 1, the corners (0.25, 1) and (0.5, 0.5) become (1, 0.75)
  // and (0.5, 0.5), so x runs from 32 to 64 and y from 32 to 48.
  double u0, v0, u1, v1;
  TurnTextureCoordinates(mapping, left / 64.0, 1.0 - top / 64.0, &u0, &v0);
  TurnTextureCoordinates(mapping, (left + width) / 64.0, 1.0 - (top + height) / 64.0, &u1, &v1);
  // A turn can swap the order of the corners, so min and max are needed for loops that count
  // upwards.
  const long x0 = std::lround(std::min(u0, u1) * 64), x1 = std::lround(std::max(u0, u1) * 64);
  const long y0 = std::lround(std::min(v0, v1) * 64), y1 = std::lround(std::max(v0, v1) * 64);
  uint64_t sum[3] = {0, 0, 0};
  for (long y = y0; y < y1; ++y)
    for (long x = x0; x < x1; ++x) {
      if (x < 0 || x >= 64 || y < 0) continue;
      const size_t at = (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4;
      if (at + 2 >= byteCount) continue;  // past the picture's rows
      for (int c = 0; c < 3; ++c) sum[c] += pixels[at + c];
    }
  // The divisor is the full rectangle, so skipped pixels darken the result as black ones would. It
  // cannot be zero after the test at the top.
  const uint64_t area = uint64_t{height} * width;
  averageColour = {static_cast<uint8_t>(sum[0] / area), static_cast<uint8_t>(sum[1] / area),
                   static_cast<uint8_t>(sum[2] / area), 0};
}

void TrackTexture::Load() {
  alphaBlend = alphaTest = 0;
  if (EndsWith(textureName, "ALPHA")) alphaBlend = 1;
  if (EndsWith(textureName, "ATEST")) alphaTest = 1;
  material = nullptr;
  // Materials exist only while the program draws through a device.
  if (ProgramMode < MODE_NOGFX && DefaultMaterial) {
    if (textureName[0]) {
      char name[17];
      std::snprintf(name, sizeof name, "%.16s", textureName);
      material = GetMaterial(name, CfgUse2XTex, 1, 0, 0, nullptr);
    } else {
      material = DefaultMaterial;
    }
  }
  if (!textureName[0] && CfgMaxTexRes) averageColour = TRACK_TEXTURE_DEFAULT_COLOUR;
  // The channels widen to int before they are multiplied, so nothing is lost before the division:
  // 128 x 128 / 256 = 64, and two full channels give 254.
  finalColour = {static_cast<uint8_t>(patternColour.r * averageColour.r / 256),
                 static_cast<uint8_t>(patternColour.g * averageColour.g / 256),
                 static_cast<uint8_t>(patternColour.b * averageColour.b / 256),
                 static_cast<uint8_t>(patternColour.flags & 1)};
}

void TrackTextureTable::MarkUsed() {
  // The bits are cleared before the test for the current world, so a table that is not the current
  // world's ends with no record marked.
  for (int i = 0; i < count; ++i) records[i].flags &= ~USED;
  const World* w = CurrentWorld;
  if (!w || &w->textures != this) return;
  auto mark = [this](int32_t index) {
    if (index >= 0 && index < count) records[index].flags |= USED;
  };
  for (int i = 0; i < w->objectCount; ++i) {
    WorldObject* o = w->objects[i];
    switch (o->GetType()) {
      case OBJ_CHAIN: {
        const ChainObject* c = static_cast<const ChainObject*>(o);
        for (int k = 0; k < c->triangleCount; ++k) mark(c->triangles[k].texture);
        break;
      }
      case OBJ_SURFACE: {
        const SurfaceObject* s = static_cast<const SurfaceObject*>(o);
        for (int k = 0; k < s->edgeCount; ++k) mark(s->edges[k].texture);
        break;
      }
      case OBJ_CLOTH_FLAG: mark(static_cast<const ClothFlag*>(o)->texture); break;
      default: break;
    }
  }
  for (int i = 0; i < w->duplicatorCount; ++i) {
    const Pot* p = w->duplicators[i].pot;
    if (!p) continue;
    for (int k = 0; k < p->edgeCount; ++k) mark(p->edges[k].texture);
  }
}

void TrackTextureTable::ComputePatternColours() {
  for (int i = 0; i < count; ++i) {
    TrackTexture& t = records[i];
    int64_t sum[3] = {0, 0, 0};
    // A pattern without rows would divide by zero below; with 1 here its colour comes out black.
    const int rows = t.patternRows > 0 ? t.patternRows : 1;
    for (int row = 0; row < t.patternRows; ++row)
      for (int l = 0; l < t.stopCount; ++l) {
        // A stop weighs as much as its distance from the stop before it, the first from 0. With
        // one row, stops 32768 and 65536, and two cell bytes each picking 200 and then 100, the
        // sum is 600 x 32768, which halved and shifted gives 150.
        const int64_t w = int64_t{t.stops[l]} - (l > 0 ? t.stops[l - 1] : 0);
        const uint8_t* cell = &t.cells[(static_cast<size_t>(row) * t.stopCount + l) * 4];
        for (int b = 0; b < 4; ++b) {
          // 255 is tested by itself because a palette may hold 256 colours, and index 255 would
          // then pass the count test.
          if (cell[b] == 255 || cell[b] >= t.paletteCount) continue;
          const Colour& c = t.palette[cell[b]];
          sum[0] += c.r * w, sum[1] += c.g * w, sum[2] += c.b * w;
        }
      }
    bool dust = false;
    for (int k = 0; k < t.paletteCount; ++k) dust = dust || (t.palette[k].flags & 1);
    auto channel = [rows](int64_t s) { return static_cast<uint8_t>((s / (2 * rows)) >> 16); };
    t.patternColour = {channel(sum[0]), channel(sum[1]), channel(sum[2]), static_cast<uint8_t>(dust ? 1 : 0)};
  }
}

void TrackTextureTable::ComputeAverageColours() {
  std::vector<bool> done(static_cast<size_t>(count), false);
  for (int i = 0; i < count; ++i) {
    if (done[i]) continue;
    TrackTexture& t = records[i];
    done[i] = true;
    if (!t.textureName[0]) {
      t.averageColour = TRACK_TEXTURE_DEFAULT_COLOUR;
      continue;
    }
    char name[17], path[48];
    std::snprintf(name, sizeof name, "%.16s", t.textureName);
    std::snprintf(path, sizeof path, "data\\pic\\%s.raw", name);
    std::vector<uint8_t> image;
    int size = 0, alpha = 0;
    Colour ignored{};
    if (LoadRawTexture(&image, path, &size, &alpha, 4096, 0, &ignored) != 0 || size < 64) {
      char line[64];
      std::snprintf(line, sizeof line, "%s %s", TXT_3a_texerror, name);
      AddErrorMessage(line);
      continue;
    }
    t.AverageFromPicture(image.data(), image.size());
    // Earlier records are already marked done, so the search starts after i. Each match has its
    // own rectangle and mapping, so the shared image is averaged anew and the colour is not simply
    // copied.
    for (int k = i + 1; k < count; ++k) {
      if (done[k] || strncasecmp(records[k].textureName, t.textureName, 16) != 0) continue;
      records[k].AverageFromPicture(image.data(), image.size());
      done[k] = true;
    }
  }
}

// Load takes patternColour and averageColour as they stand, so both must have been computed before
// this runs.
void TrackTextureTable::ReloadMaterials() {
  for (int i = 0; i < count; ++i) records[i].Load();
}
