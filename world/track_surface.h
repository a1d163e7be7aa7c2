// The record a contact ray points to when it hits a track surface.
#pragma once
#include <cstdint>

#include "vehicle/contact_surface.h"

struct TrackTexture;

// The surface entry of a track texture record that a contact ray points
// to, kept in the record itself: the record's surface kind (clamped to
// 0..11), its final colour as the dust colour, and the dust flag from bit 0
// of the final colour's fourth byte. Null for no record.
TrackSurfaceEntry* SurfaceEntryOf(TrackTexture* texture);
