// The mesh builder's view of the world's texture table.
#include <cstring>

#include "gfx/texture_record.h"
#include "world/world.h"

void World::PublishTextureRecords() {
  if (WorldTextureRecords == textureRecords) {
    WorldTextureRecords = nullptr;
    WorldTextureRecordCount = 0;
  }
  delete[] textureRecords;
  textureRecordCount = textures.count;
  textureRecords = textures.count > 0 ? new TextureRecord[textures.count]() : nullptr;
  for (int i = 0; i < textures.count; ++i) {
    const TrackTexture& t = textures.records[i];
    TextureRecord& r = textureRecords[i];
    std::memcpy(r.name, t.textureName, sizeof r.name);
    r.colour = t.finalColour;
    r.orientation = t.mapping & 7;
    r.flags = t.flags;
    r.period = t.patternRows;
    r.length = t.patternValue;
    r.scaleU = t.width, r.scaleV = t.height, r.offsetU = t.left, r.offsetV = t.top;
    // Every pattern byte names a palette colour or is 255: a byte beyond
    // the palette would be read past it, so such a table keeps no pattern.
    bool sound = t.palette && t.cells && t.stopCount > 0 && t.patternRows > 0;
    for (int k = 0; sound && k < t.stopCount * t.patternRows * 4; ++k)
      sound = t.cells[k] == 255 || t.cells[k] < t.paletteCount;
    r.patternColours = sound ? t.palette : nullptr;
    r.columns = sound ? t.stopCount : 1;
    r.splits = sound ? t.stops : nullptr;
    r.pattern = sound ? t.cells : nullptr;
    r.material = t.material;
  }
  if (CurrentWorld == this) {
    WorldTextureRecords = textureRecords;
    WorldTextureRecordCount = textureRecordCount;
  }
}

void World::UseTextureRecords() {
  if (!textureRecords || textureRecordCount != textures.count) {
    PublishTextureRecords();
    return;
  }
  if (CurrentWorld == this) {
    WorldTextureRecords = textureRecords;
    WorldTextureRecordCount = textureRecordCount;
  }
}

void World::ReloadTextures() {
  LoadSky();
  textures.ReloadMaterials();
  PublishTextureRecords();
}
