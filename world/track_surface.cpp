/*
 * Refills the entry kept inside the texture record on each call, so the returned pointer is valid
 * only while that record exists.
 */
#include "world/track_surface.h"

#include "world/track_texture.h"

TrackSurfaceEntry* SurfaceEntryOf(TrackTexture* texture) {
  if (!texture) return nullptr;
  TrackSurfaceEntry& e = texture->surface;
  e.kind = texture->surfaceKind < 0 ? 0 : (texture->surfaceKind > 11 ? 11 : texture->surfaceKind);
  e.dustColour[0] = texture->finalColour.r;
  e.dustColour[1] = texture->finalColour.g;
  e.dustColour[2] = texture->finalColour.b;
  e.flags = texture->finalColour.flags & 1;
  return &e;
}
