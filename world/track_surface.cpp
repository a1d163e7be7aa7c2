#include "world/track_surface.h"

#include "world/track_texture.h"

TrackSurfaceEntry* SurfaceEntryOf(const TrackTexture* texture) {
  static TrackSurfaceEntry entries[12];
  if (!texture) return nullptr;
  int kind = texture->surfaceKind < 0 ? 0 : (texture->surfaceKind > 11 ? 11 : texture->surfaceKind);
  TrackSurfaceEntry& e = entries[kind];
  e.kind = kind;
  e.dustColour[0] = texture->averageColour.r;
  e.dustColour[1] = texture->averageColour.g;
  e.dustColour[2] = texture->averageColour.b;
  e.flags = 0;
  return &e;
}
