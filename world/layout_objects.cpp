/*
 * Keeps the autocross layout as model objects at the tail of the world's object array and converts
 * them to and from 8-byte records. Edit packets, block packets and file bodies all add objects
 * through AddLayoutObject, which unpacks a record, finds the ground and refuses what does not fit.
 * CheckAutocrossMarkers then derives the start position and timing lines from the markers present,
 * so it has to run after markers change. Bulk loading skips that step for each record and leaves
 * it, with the rebuilding of physics bodies, to the end.
 */
#include "world/layout_objects.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/program_mode.h"
#include "base/sim_math.h"
#include "sound/sound_samples.h"
#include "ui/message_list.h"
#include "world/ground_queries.h"
#include "world/layout_checkpoints.h"
#include "world/model_object_record.h"
#include "world/world.h"
#include "world/world_object.h"

LayoutState Layout{};

namespace {

constexpr Fixed kMetre = 65536;
// Both pointers are null until plugged in, so each call tests its pointer first.
LayoutRaceHooks Hooks;

bool IsMarker(const ModelObject* o) { return (o->flags & (MF_CHECKPOINT | MF_PLACE)) != 0; }

// Layout objects are the last layoutObjectCount entries: with 100 objects of which 3 are layout, k
// = 0 is entry 97. Null for an empty slot or an object that is not a model.
ModelObject* LayoutModel(const World* w, int k) {
  WorldObject* o = w->objects[w->objectCount - w->layoutObjectCount + k];
  return o && o->IsModel() ? static_cast<ModelObject*>(o) : nullptr;
}

// The segment runs from point minus vector to point, so the lower end is 4 m below z and drop sets
// the upper end: -6 m starts 2 m above z, -10 m starts 6 m above.
bool Probe(Fixed x, Fixed y, Fixed z, Fixed drop, ContactHit* hit) {
  const FixedVec point = {x, y, z - 4 * kMetre};
  const FixedVec vector = {0, 0, drop};
  *hit = ContactHit{};
  return IntersectWorldObjects(&point, &vector, hit) != 0;
}

// Whether the circle of the new object meets that of a placed movable model
// of the configuration and direction being driven.
bool OverlapsMovableModel(const World* w, const ModelObject* added) {
  for (int i = 0; i < w->objectCount; ++i) {
    WorldObject* o = w->objects[i];
    if (!o || !o->IsModel() || !w->InConfig(o->routeMask) || !(o->directionMask & (1 << (w->reversed & 1)))) continue;
    const Duplicator* entry = static_cast<ModelObject*>(o)->GetModelEntry();
    if (!entry || !(entry->flags & 2)) continue;
    // Converted to double before subtracting, so that distant objects cannot overflow the
    // fixed-point range.
    const double dx = (double(o->centre.x) - added->centre.x) / kMetre;
    const double dy = (double(o->centre.y) - added->centre.y) / kMetre;
    const double reach = (double(o->radius) + added->radius) / kMetre;
    if (dx * dx + dy * dy < reach * reach) return true;
  }
  return false;
}

void Report(const char* text) { AddSystemMessage(text); }

void ReportNumber(const char* format, int n) {
  char text[MESSAGE_TEXT_SIZE];
  std::snprintf(text, sizeof text, format, n);
  AddSystemMessage(text);
}

void RemoveLayoutObject(World* w, const LayoutObject& record) {
  for (int k = 0; k < w->layoutObjectCount; ++k) {
    const ModelObject* o = LayoutModel(w, k);
    if (!o) continue;
    LayoutObject packed;
    PackLayoutObject(&packed, o);
    // Objects have no identifier; one is found by packing it again and comparing all eight bytes,
    // and only the first match goes.
    if (std::memcmp(&packed, &record, sizeof packed) != 0) continue;
    const bool marker = IsMarker(o);
    w->FreePhysicsBodies();
    // The index depends on layoutObjectCount, so the count is lowered only after the deletion.
    w->DeleteObject(w->objectCount - w->layoutObjectCount + k);
    --w->layoutObjectCount;
    w->RebuildPhysicsBodies();
    // The start and the lines are those of the markers that remain.
    if (marker) CheckAutocrossMarkers(0);
    return;
  }
}

}  // namespace

void PlugLayoutRaceHooks(const LayoutRaceHooks& hooks) { Hooks = hooks; }

void PackLayoutObject(LayoutObject* out, const ModelObject* o) {
  // Shifting 16.16 by 12 leaves sixteenths of a metre: 10.5 m is 688128, stored as 168.
  out->x = static_cast<int16_t>(o->x >> 12);
  out->y = static_cast<int16_t>(o->y >> 12);
  out->z = static_cast<uint8_t>(static_cast<int32_t>(std::lround(o->height * 65536.0)) >> 14);
  if (IsMarker(o)) {
    // Half width 5 with place number 2 gives 0x80 | 0x14 | 2 = 0x96. The masks keep the width to
    // four bits and the number to two.
    out->markerFlags = static_cast<uint8_t>(LAYOUT_MARKER | ((o->markerWidth << 2) & 0x3C) | (o->placeNumber & 3));
    out->model = 0;
  } else {
    out->markerFlags = 0;
    out->model = static_cast<uint8_t>(o->modelIndex);
  }
  // Heading 0 is stored as 128. A heading of +pi gives 256, which the mask wraps to 0, the same
  // direction as -pi.
  out->heading = static_cast<uint8_t>(std::lround((o->heading + kPi) * 256.0 / (2.0 * kPi)) & 255);
}

bool UnpackLayoutObject(const LayoutObject& r, FixedVec* position, float* height, float* heading, float* pitch,
                        float* roll) {
  position->x = r.x * 4096;
  position->y = r.y * 4096;
  position->z = static_cast<Fixed>(r.z) << 14;
  *heading = r.heading * (2.0f * kPi) / 256.0f - kPi;
  *pitch = *roll = 0.0f;
  // These modes do no ground probe, so the quarter-metre stored height is used as it is.
  if (ProgramMode >= MODE_NOGFX) {
    *height = position->z / 65536.0f;
    return true;
  }
  ContactHit hit;
  // The higher start is tried only when the first probe misses, so a surface well above the stored
  // height is not preferred to one near it.
  if (!Probe(position->x, position->y, position->z, -6 * kMetre, &hit) &&
      !Probe(position->x, position->y, position->z, -10 * kMetre, &hit))
    return false;
  position->z = hit.position.z;
  *height = hit.position.z / 65536.0f;
  // The normal in the object's own axes: turned back by its heading.
  const float s = SimSin(*heading), c = SimCos(*heading);
  // At heading 0 across is the normal's x and along its y. An upright normal makes both 0, hence
  // no roll or pitch; the clamps below keep rounding from pushing asin out of its domain.
  const float across = hit.normal[0] * c + hit.normal[1] * s;
  const float along = -hit.normal[0] * s + hit.normal[1] * c;
  *roll = std::asin(std::fmax(-1.0f, std::fmin(1.0f, across)));
  *pitch = -std::asin(std::fmax(-1.0f, std::fmin(1.0f, along)));
  return true;
}

int LayoutMarkerKind(const ModelObject* o) {
  if (o->flags & MF_PLACE) return 1;
  // Place number 0 is the finish and gives kind 2; number 3 gives kind 5.
  if (o->flags & MF_CHECKPOINT) return (o->placeNumber & 3) + 2;
  return 0;
}

bool LayoutHasMarkerKind(int kind) {
  const World* w = CurrentWorld;
  if (!w) return false;
  for (int k = 0; k < w->layoutObjectCount; ++k) {
    const ModelObject* o = LayoutModel(w, k);
    if (o && LayoutMarkerKind(o) == kind) return true;
  }
  return false;
}

bool LayoutHasStartPosition() { return LayoutHasMarkerKind(1); }

int AddLayoutObject(const LayoutObject& record, int checkOverlap, int update) {
  World* w = CurrentWorld;
  if (!w || !w->objects || w->layoutObjectCount >= WORLD_MAX_LAYOUT_OBJECTS || w->objectCount >= WORLD_MAX_OBJECTS)
    return 0;
  FixedVec position;
  float height, heading, pitch, roll;
  // Everything up to here is refused before the object is allocated; later refusals must delete
  // it.
  if (!UnpackLayoutObject(record, &position, &height, &heading, &pitch, &roll)) return 0;
  const bool marker = (record.markerFlags & LAYOUT_MARKER) != 0;
  if (record.model >= w->duplicatorCount) return 0;
  if (!marker && !(w->duplicators[record.model].flags & 2)) return 0;
  ModelObject* o = new ModelObject(&position);
  o->height = height;
  o->heading = heading;
  o->pitch = pitch;
  o->roll = roll;
  if (marker) {
    o->markerWidth = static_cast<uint8_t>((record.markerFlags >> 2) & 15);
    o->placeNumber = static_cast<uint8_t>(record.markerFlags & 3);
    // The width tells the two markers apart: 0 means a start position, so a checkpoint or finish
    // line needs a width of 1 to 15.
    o->flags = o->markerWidth ? MF_CHECKPOINT : MF_PLACE;
    o->modelIndex = -1;
    // Asked before the object joins the array, or it would find itself and be refused.
    if (LayoutHasMarkerKind(LayoutMarkerKind(o))) {
      delete o;
      return 0;
    }
  } else {
    o->modelIndex = record.model;
  }
  // The bounds come first because the overlap test reads the new object's centre and radius.
  o->ComputeBounds();
  if (checkOverlap && !marker && OverlapsMovableModel(w, o)) {
    delete o;
    return 0;
  }
  // Appending at the end keeps the layout objects together at the tail, where LayoutModel looks
  // for them.
  const int index = w->objectCount;
  w->objects[index] = o;
  ++w->objectCount;
  ++w->layoutObjectCount;
  if (marker) {
    // Callers that add many records pass 0 and check the markers once afterwards.
    if (update) {
      if (Hooks.markerAdded) Hooks.markerAdded();
      CheckAutocrossMarkers(ServerSide != 0);
    }
  } else {
    w->AddObjectToPaths(index);
  }
  return 1;
}

void ApplyLayoutEdit(const uint8_t* packet) {
  World* w = CurrentWorld;
  if (!w) return;
  LayoutObject record;
  // The record starts at byte 4 and is copied out, so the packet needs no alignment but must hold
  // 12 bytes.
  std::memcpy(&record, packet + 4, sizeof record);
  switch (packet[1]) {
    case LAYOUT_ADD:
      if (AddLayoutObject(record, 1, 1))
        w->RebuildPhysicsBodies();
      else if (!(InMultiplayer && !ServerSide))
        StartSound(SAMPLE_INVALID_KEY, 0.5f, 0.5f);
      break;
    case LAYOUT_REMOVE: RemoveLayoutObject(w, record); break;
    case LAYOUT_CLEAR:
      w->ClearLayoutObjects();
      CheckAutocrossMarkers(0);
      if (Hooks.layoutCleared) Hooks.layoutCleared();
      w->RebuildPhysicsBodies();
      break;
    default: break;
  }
}

void ReceiveLayoutChunk(const uint8_t* packet) {
  // The limit keeps reads within the block: 4 + 16 x 8 = 132 bytes.
  const int count = packet[1] < LAYOUT_BLOCK_RECORDS ? packet[1] : LAYOUT_BLOCK_RECORDS;
  for (int i = 0; i < count; ++i) {
    LayoutObject record;
    std::memcpy(&record, packet + 4 + i * sizeof record, sizeof record);
    AddLayoutObject(record, 0, 0);
  }
  // Blocks before the last only add objects; the markers and bodies are handled once, when the
  // layout is complete.
  if (packet[2]) {
    CheckAutocrossMarkers(0);
    if (CurrentWorld && CurrentWorld->bodies) CurrentWorld->RebuildPhysicsBodies();
  }
}

void ClearAutocrossInfo() {
  Layout.startPosition = {};
  Layout.startHeading = 0.0f;
  Layout.hasStartPosition = 0;
  LayoutCheckpoints.autocrossStart = 0;
  LayoutCheckpoints.checkpointCount = 0;
  std::memset(LayoutCheckpoints.checkpoints, 0, sizeof LayoutCheckpoints.checkpoints);
}

// Starts from an empty state, so markers that have gone leave nothing behind. The stored
// checkpointCount includes the finish and stays 0 unless the finish and an unbroken run of
// checkpoints are there.
void CheckAutocrossMarkers(int report) {
  ClearAutocrossInfo();
  const World* w = CurrentWorld;
  int count = 0;
  for (int k = 0; w && k < w->layoutObjectCount; ++k) {
    const ModelObject* o = LayoutModel(w, k);
    const int kind = o ? LayoutMarkerKind(o) : 0;
    if (kind == 1) {
      Layout.startPosition = {o->x, o->y, static_cast<Fixed>(std::lround(o->height * 65536.0))};
      Layout.startHeading = o->heading;
      Layout.hasStartPosition = 1;
    } else if (kind >= 2) {
      LayoutCheckpoint& line = LayoutCheckpoints.checkpoints[kind - 2];
      // Heading 0 gives the normal (0, 1) and the tangent (1, 0), so the line runs across the
      // marker's heading.
      const float s = SimSin(o->heading), c = SimCos(o->heading);
      line.position = {o->x, o->y, static_cast<Fixed>(std::lround(o->height * 65536.0))};
      line.normal[0] = static_cast<Fixed>(std::lround(-s * 65536.0f));
      line.normal[1] = static_cast<Fixed>(std::lround(c * 65536.0f));
      line.tangent[0] = static_cast<Fixed>(std::lround(c * 65536.0f));
      line.tangent[1] = static_cast<Fixed>(std::lround(s * 65536.0f));
      // Whole metres to 16.16. A half width of 0 later means that the line is absent.
      line.halfWidth = static_cast<Fixed>(o->markerWidth) << 16;
      // Tracks the highest line, not how many there are: a finish and checkpoint 2 alone give 3,
      // and the gap at checkpoint 1 then sets the count to 0.
      if (kind - 1 > count) count = kind - 1;
    }
  }
  LayoutCheckpoints.autocrossStart = Layout.hasStartPosition;
  if (count > 0) {
    const LayoutCheckpoint* lines = LayoutCheckpoints.checkpoints;
    if (lines[0].halfWidth == 0) {
      if (report) Report(TXT_3a_actnofin);
      count = 0;
    } else if (count == 1) {
      if (report) Report(TXT_3a_actfnnoc);
      count = 0;
    } else {
      bool missing = false;
      for (int j = 1; j < count; ++j) {
        if (lines[j].halfWidth != 0) continue;
        missing = true;
        if (report) ReportNumber(TXT_3a_accpxnof, j);
      }
      if (missing) {
        count = 0;
      } else if (report) {
        if (count == 2)
          Report(TXT_3a_aconechk);
        else
          ReportNumber(TXT_3a_acxchckp, count - 1);
      }
    }
    LayoutCheckpoints.checkpointCount = count;
  } else if (report && w && w->checkpointCount == 0) {
    Report(TXT_3a_actnochk);
  }
}

void WriteLayoutObjects(BinaryFile* file, int laps) {
  const World* w = CurrentWorld;
  const int count = w ? w->layoutObjectCount : 0;
  WriteShort(file, count);
  WriteByte(file, laps);
  WriteByte(file, 0);
  for (int k = 0; k < count; ++k) {
    LayoutObject record{};
    // A slot without a model is written as a zero record, so the number of records still matches
    // the count.
    if (const ModelObject* o = LayoutModel(w, k)) PackLayoutObject(&record, o);
    WriteBytes(file, &record, sizeof record);
  }
}

void ReadLayoutRecord(BinaryFile* file, int version, LayoutObject* out) {
  if (version > LAYOUT_OLD_VERSION) {
    uint8_t bytes[sizeof(LayoutObject)];
    ReadBytes(file, bytes, sizeof bytes);
    std::memcpy(out, bytes, sizeof bytes);
    return;
  }
  out->x = static_cast<int16_t>(ReadShort(file));
  out->y = static_cast<int16_t>(ReadShort(file));
  // The old height is in sixteenths of a metre and the record wants quarters: 20 (1.25 m) becomes
  // 5.
  out->z = static_cast<uint8_t>(ReadShort(file) >> 2);
  out->markerFlags = 0;
  out->model = static_cast<uint8_t>(ReadByte(file));
  out->heading = static_cast<uint8_t>(ReadByte(file));
}

int ReadLayoutBodyHead(BinaryFile* file, int /*version*/, int* laps) {
  if (BytesLeft(file) < 4) return -1;
  const int count = ReadShort(file);
  *laps = ReadByte(file);
  ReadByte(file);
  // One size check serves both formats, as the older record also takes 2 + 2 + 2 + 1 + 1 = 8
  // bytes.
  if (count < 0 || BytesLeft(file) < static_cast<long>(count) * static_cast<long>(sizeof(LayoutObject))) return -1;
  return count;
}

int ReadLayoutObjects(BinaryFile* file, int version, int add) {
  int laps = 0;
  const int count = ReadLayoutBodyHead(file, version, &laps);
  if (count < 0) return -1;
  for (int i = 0; i < count; ++i) {
    LayoutObject record;
    ReadLayoutRecord(file, version, &record);
    // Records past the limit are still read, which leaves the file positioned after the body. The
    // returned count is the number read, not the number accepted.
    if (add && i < WORLD_MAX_LAYOUT_OBJECTS) AddLayoutObject(record, 0, 0);
  }
  return count;
}
