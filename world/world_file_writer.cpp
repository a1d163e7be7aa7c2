/*
 * Writes a World to disk, either as one file or as a world file with a separate light file that
 * takes the track paths and the mesh lighting. Small helpers each put out one kind of record, the
 * two body functions string them together, and WriteOneFile wraps a body in a temporary file that
 * replaces the target only after a complete write. The data is a plain sequence without field
 * names or offsets, so the order of the calls is the file format, and a reader must take the
 * values in exactly the same order.
 */
#include "world/world_file_writer.h"

#include <cstdio>
#include <string>

#include "base/binary_file.h"
#include "gfx/object3d_write.h"
#include "platform/files.h"
#include "world/pot.h"
#include "world/camera_object_record.h"
#include "world/chain_object_record.h"
#include "world/cloth_flag_object_record.h"
#include "world/crowd_object_record.h"
#include "world/model_object_record.h"
#include "world/start_grid_object_record.h"
#include "world/surface_object_record.h"
#include "world/tree_object_record.h"
#include "world/world.h"
#include "world/world_object_mesh.h"

namespace {

void WriteColour(BinaryFile* f, Colour c) {
  WriteByte(f, c.r);
  WriteByte(f, c.g);
  WriteByte(f, c.b);
  WriteByte(f, c.flags);
}

void WriteIdList(BinaryFile* f, const ObjectIdList& l) {
  WriteInt(f, l.count);
  for (int i = 0; i < l.count; ++i) {
    WriteShort(f, l.entries[i].objectIndex);
    WriteByte(f, l.entries[i].mask);
    // A zero byte fills the entry up to four bytes: two for the index, one for the mask and this
    // one.
    WriteByte(f, 0);
  }
}

void WriteEdge(BinaryFile* f, const ShapeEdge& e) {
  WriteShort(f, e.texture);
  WriteShort(f, e.solid);
  WriteShort(f, e.mapValue);
  WriteShort(f, e.extra);
  WriteInt(f, e.from);
  WriteInt(f, e.to);
}

void WriteTexture(BinaryFile* f, const TrackTexture& t) {
  WritePaddedString(f, t.name, 16);
  WritePaddedString(f, t.textureName, 16);
  WriteColour(f, t.averageColour);
  WriteInt(f, t.patternRows);
  WriteInt(f, t.patternValue);
  WriteByte(f, t.width);
  WriteByte(f, t.height);
  WriteByte(f, t.left);
  WriteByte(f, t.top);
  WriteInt(f, t.paletteCount);
  for (int i = 0; i < t.paletteCount; ++i) WriteColour(f, t.palette[i]);
  WriteInt(f, t.stopCount);
  for (int i = 0; i < t.stopCount; ++i) WriteInt(f, t.stops[i]);
  // The cells form a table of stopCount by patternRows with 4 bytes each, so 3 stops and 8 rows
  // give 96 bytes. Its size is not written separately; it follows from the two counts already in
  // the file.
  WriteBytes(f, t.cells, t.stopCount * t.patternRows * 4);
  WriteInt(f, t.surfaceKind);
  WriteInt(f, t.mapping);
  WriteInt(f, t.flags);
  WriteInt(f, t.extra);
}

void WriteScheme(BinaryFile* f, const LightScheme& s) {
  WritePaddedString(f, s.name, 16);
  WritePaddedString(f, s.skyName, 16);
  WritePaddedString(f, s.sunEnvName, 16);
  WriteColour(f, s.skyColour);
  WriteColour(f, s.colour2);
  WriteColour(f, s.ambientColour);
  WriteFloat(f, s.ambientLevel);
  WriteFloat(f, s.skyLevel);
  WriteFloat(f, s.viewValue);
  WriteFloat(f, s.sunHeading);
  WriteFloat(f, s.sunElevation);
  WriteFloat(f, s.fogStart);
  WriteFloat(f, s.fogEnd);
  WriteInt(f, s.fogFlags);
  WriteColour(f, s.fogColour);
}

void WriteLightingArray(BinaryFile* f, const LightingArray& a) {
  for (int i = 0; i < a.count; ++i) WriteInt(f, static_cast<int>(a.values[i]));
}

void WriteLighting(BinaryFile* f, const SchemeLighting& l) {
  // The flags word tells a reader whether level data follows, so it must agree with the test
  // below. Flags of 5 with no levels are written as 0, since bit 0 would otherwise announce arrays
  // that are not there.
  WriteInt(f, l.flags & 1 && l.levels ? l.flags : 0);
  if ((l.flags & 1) && l.levels) {
    // The number of levels is not written, so a change of MESH_MAX_LODS changes the file format.
    for (int k = 0; k < MESH_MAX_LODS; ++k) {
      const LevelLighting& lv = l.levels[k];
      WriteInt(f, lv.a.count);
      WriteLightingArray(f, lv.a);
      WriteInt(f, lv.b.count);
      WriteLightingArray(f, lv.b);
      WriteInt(f, lv.c.count);
      // An empty third array leaves out cExtra as well, so its count of 0 is directly followed by
      // the next level or the closing float.
      if (lv.c.count) {
        WriteInt(f, lv.cExtra);
        WriteLightingArray(f, lv.c);
      }
    }
  }
  WriteFloat(f, l.value);
}

// Runs through the schemes and, within each, through the mesh objects in list order. No object
// number is written, so the records can only be matched by walking the same object list in the
// same order, skipping the objects without a mesh.
void WriteMeshLighting(BinaryFile* f, const World* w) {
  static const SchemeLighting empty;
  for (int s = 0; s < w->schemeCount; ++s)
    for (int i = 0; i < w->objectCount; ++i) {
      if (!w->objects[i]->HasMesh()) continue;
      auto* m = static_cast<MeshWorldObject*>(w->objects[i]);
      // An object with fewer lightings than there are schemes still fills its place with a default
      // record. With 3 schemes and a lightingCount of 2, the record for scheme 2 is the default
      // one; leaving it out would shift the lighting of the objects after it.
      WriteLighting(f, s < m->lightingCount ? m->lighting[s] : empty);
    }
}

}  // namespace

// Serves both files: WriteWorldBody places a path inside its configuration, WriteLightBody writes
// the paths one after another.
void WriteTrackPath(BinaryFile* f, const TrackPath* p) {
  WriteInt(f, p->flags);
  WriteBytes(f, p->pathBytes, 4);
  WriteInt(f, p->nodeCount);
  for (int i = 0; i < p->nodeCount; ++i) {
    const PathNode& n = p->nodes[i];
    WriteInt(f, n.value);
    WriteInt(f, n.centre.x);
    WriteInt(f, n.centre.y);
    WriteInt(f, n.centre.z);
    for (float d : n.direction) WriteFloat(f, d);
    WriteFloat(f, n.outerLow);
    WriteFloat(f, n.outerHigh);
    WriteFloat(f, n.roadLow);
    WriteFloat(f, n.roadHigh);
    WriteInt(f, n.camera);
    for (const ObjectIdList& l : n.visibilityChanges) WriteIdList(f, l);
  }
  // The base lists come after all nodes, although the lists written with each node are named as
  // changes.
  for (const ObjectIdList& l : p->visibilityBase) WriteIdList(f, l);
  WriteInt(f, p->lightMapCount);
  for (int i = 0; i < p->lightMapCount; ++i) {
    const PathLightMap& m = p->lightMaps[i];
    WriteInt(f, m.width);
    WriteInt(f, m.height);
    int cells = m.width * m.height;
    // A map without area has only its two dimensions in the file. A map of 4 by 3 has 12 cells,
    // giving 48 bytes of texels followed by 96 bytes of extra.
    if (cells > 0) {
      WriteBytes(f, m.texels, cells * 4);
      WriteBytes(f, m.extra, cells * 8);
    }
  }
}

// Every object starts with its type and masks, and the type alone decides the layout of the rest.
// No record length is written, so a field added to one case makes a reader lose its place in all
// that follows unless it is changed too.
void WriteWorldObject(BinaryFile* f, WorldObject* o) {
  int type = o->GetType();
  WriteByte(f, type);
  WriteByte(f, o->directionMask);
  WriteShort(f, o->routeMask);
  // A surface record has no position of its own here; it goes straight on to its flags, sides and
  // section indices.
  if (type != OBJ_SURFACE) {
    WriteInt(f, o->x);
    WriteInt(f, o->y);
  }
  switch (type) {
    case OBJ_MODEL: {
      auto* m = static_cast<ModelObject*>(o);
      WriteFloat(f, m->heading);
      WriteFloat(f, m->pitch);
      WriteFloat(f, m->roll);
      WriteFloat(f, m->height);
      WriteInt(f, static_cast<int>(m->flags));
      WriteShort(f, m->modelIndex);
      WriteByte(f, m->placeNumber);
      WriteByte(f, m->markerWidth);
      break;
    }
    case OBJ_CHAIN: {
      auto* c = static_cast<ChainObject*>(o);
      // The flags come first because their bits tell which optional fields are present: one float
      // for CF_EXTRA_FLOAT, and two pairs of integers for CF_LINKED.
      WriteInt(f, c->flags);
      if (c->flags & CF_EXTRA_FLOAT) WriteFloat(f, c->skipped);
      if (c->flags & CF_LINKED)
        for (int k = 0; k < 2; ++k) {
          WriteInt(f, c->linkObject[k]);
          WriteInt(f, c->linkId[k]);
        }
      WriteFloat(f, c->heading);
      WriteInt(f, c->pointCount);
      for (int i = 0; i < c->pointCount; ++i) {
        const SectionPoint& p = c->points[i];
        WriteInt(f, p.height);
        WriteInt(f, p.across);
        WriteFloat(f, p.slope);
        WriteFloat(f, p.angle);
        WriteInt(f, p.id);
      }
      WriteInt(f, c->triangleCount);
      for (int i = 0; i < c->triangleCount; ++i) {
        for (int32_t k : c->triangles[i].points) WriteInt(f, k);
        WriteInt(f, c->triangles[i].texture);
      }
      break;
    }
    case OBJ_SURFACE: {
      auto* s = static_cast<SurfaceObject*>(o);
      WriteInt(f, static_cast<int>(s->flags));
      // Side and section index are written in pairs, end by end, not as two whole arrays.
      WriteInt(f, s->sides[0]);
      WriteInt(f, s->sectionIndex[0]);
      WriteInt(f, s->sides[1]);
      WriteInt(f, s->sectionIndex[1]);
      WriteFloat(f, s->segmentLength);
      WriteFloat(f, s->mapScale);
      WriteInt(f, s->curveCount);
      for (int i = 0; i < s->curveCount; ++i) {
        const SurfaceCurve& c = s->curves[i];
        WriteInt(f, c.from);
        WriteInt(f, c.to);
        WriteInt(f, c.kind);
        WriteFloat(f, c.startSlope);
        WriteFloat(f, c.startAngle);
        WriteFloat(f, c.endSlope);
        WriteFloat(f, c.endAngle);
      }
      WriteInt(f, s->edgeCount);
      for (int i = 0; i < s->edgeCount; ++i) WriteEdge(f, s->edges[i]);
      WriteByte(f, s->checkpoint);
      WriteByte(f, s->checkDirectionMask);
      WriteShort(f, s->checkRouteMask);
      WriteInt(f, s->surfaceKind);
      WriteFloat(f, s->lodDistance);
      break;
    }
    case OBJ_CAMERA: {
      auto* c = static_cast<CameraObject*>(o);
      WriteInt(f, c->flags);
      WriteFloat(f, c->height);
      WriteFloat(f, c->heading);
      WriteFloat(f, c->pitch);
      WriteFloat(f, c->fov);
      // The three zoom values exist in the file only under this flag, which was written at the
      // head of the record.
      if (c->flags & CAM_ZOOM_BY_DISTANCE) {
        WriteFloat(f, c->farDistance);
        WriteFloat(f, c->nearFov);
        WriteFloat(f, c->nearDistance);
      }
      break;
    }
    case OBJ_TREE: {
      auto* t = static_cast<TreeObject*>(o);
      WriteInt(f, t->leafTexture);
      WriteInt(f, t->leafRow);
      WriteFloat(f, t->trunkHeight);
      WriteFloat(f, t->trunkWidth);
      WriteFloat(f, t->branchScale);
      WriteInt(f, t->spread);
      WriteInt(f, t->seed);
      WriteInt(f, t->branchCount);
      WriteFloat(f, t->leafWidth);
      WriteFloat(f, t->leafHeight);
      WriteFloat(f, t->baseHeight);
      WriteFloat(f, t->lodDistance);
      WriteInt(f, t->flags);
      WriteColour(f, t->trunkColour);
      WriteColour(f, t->leafColour);
      break;
    }
    case OBJ_CROWD: {
      auto* c = static_cast<CrowdObject*>(o);
      WriteInt(f, c->firstWord);
      WriteInt(f, c->crowdKind);
      WriteFloat(f, c->heading);
      WriteFloat(f, c->length);
      WriteFloat(f, c->startHeight);
      WriteFloat(f, c->endHeight);
      WriteFloat(f, c->startPoseValue);
      WriteFloat(f, c->endPoseValue);
      break;
    }
    case OBJ_CLOTH_FLAG: {
      auto* c = static_cast<ClothFlag*>(o);
      WriteInt(f, c->flags);
      WriteFloat(f, c->topHeight);
      WriteFloat(f, c->flagLength);
      WriteFloat(f, c->flagDrop);
      WriteShort(f, c->texture);
      // Fills the texture number up to four bytes.
      WriteShort(f, 0);
      break;
    }
    case OBJ_START_GRID: {
      auto* g = static_cast<StartGrid*>(o);
      WriteInt(f, g->flags);
      WriteByte(f, g->columns);
      WriteByte(f, g->rows);
      WriteByte(f, g->keptBytes[0]);
      WriteByte(f, g->keptBytes[1]);
      WriteFloat(f, g->heading);
      WriteFloat(f, g->keptFloat);
      WriteFloat(f, g->width);
      WriteFloat(f, g->rowSpacing);
      WriteFloat(f, g->stagger);
      // A straight grid ends at the stagger value; only a curved one has its end position and
      // heading added.
      if (g->flags & GF_CURVED) {
        WriteInt(f, g->endX);
        WriteInt(f, g->endY);
        WriteFloat(f, g->endHeading);
      }
      break;
    }
    default: break;
  }
}

// Writes the world proper. With withLightFile set, the paths and the mesh lighting are left out
// here and must be written by WriteLightBody, otherwise they would be in neither file.
void WriteWorldBody(BinaryFile* f, const World* w, bool withLightFile) {
  // No count precedes these values, so the length of the array is part of the format; the same
  // holds for the lamps further down.
  for (float v : w->surfaceKindValues) WriteFloat(f, v);
  WriteShort(f, w->configCount);
  // Tells a reader whether to expect the paths and lighting in this file (0) or in the light file
  // (1).
  WriteShort(f, withLightFile ? 1 : 0);
  for (int i = 0; i < w->configCount; ++i) {
    const TrackConfig& c = w->configs[i];
    WritePaddedString(f, c.name, 16);
    if (!withLightFile) WriteTrackPath(f, &c.path);
    WriteShort(f, c.rotateA);
    WriteShort(f, c.rotateB);
  }
  WriteInt(f, w->colourValue);
  WriteInt(f, w->textures.count);
  for (int i = 0; i < w->textures.count; ++i) WriteTexture(f, w->textures.records[i]);
  WriteFloat(f, w->farDistance);
  WriteFloat(f, w->nearDistance);
  WriteInt(f, w->duplicatorCount);
  for (int i = 0; i < w->duplicatorCount; ++i) {
    const Duplicator& d = w->duplicators[i];
    WriteInt(f, d.kind);
    WriteFloat(f, d.scale);
    for (float v : d.values) WriteFloat(f, v);
    WriteInt(f, d.flags);
    // The kind written above selects the data after the common fields: 0 for a 3D object, 1 for a
    // pot with its points and edges.
    if (d.kind == 0 && d.object) {
      WriteObject3D(d.object, f);
    } else if (d.kind == 1 && d.pot) {
      const Pot& p = *d.pot;
      WritePaddedString(f, p.name, 16);
      WriteInt(f, p.potCount);
      WriteFloat(f, p.potRadius);
      WriteInt(f, p.count);
      for (int k = 0; k < p.count; ++k) {
        WriteFloat(f, p.points[k].x);
        WriteFloat(f, p.points[k].y);
      }
      WriteInt(f, p.edgeCount);
      for (int k = 0; k < p.edgeCount; ++k) WriteEdge(f, p.edges[k]);
    }
  }
  WriteInt(f, 0);  // the reserved count
  WriteInt(f, w->schemeCount);
  for (int i = 0; i < w->schemeCount; ++i) WriteScheme(f, w->schemes[i]);
  WriteInt(f, w->objectCount);
  for (int i = 0; i < w->objectCount; ++i) WriteWorldObject(f, w->objects[i]);
  WriteInt(f, w->areaPointCount);
  for (int i = 0; i < w->areaPointCount; ++i) {
    WriteInt(f, w->areaPoints[i][0]);
    WriteInt(f, w->areaPoints[i][1]);
  }
  WriteInt(f, w->areaTriangleCount);
  for (int i = 0; i < w->areaTriangleCount; ++i) {
    const AreaTriangle& t = w->areaTriangles[i];
    for (int32_t k : t.points) WriteInt(f, k);
    WriteInt(f, t.camera);
    WriteFloat(f, t.minHeight);
  }
  for (const LampColour& l : w->lamps) WriteColour(f, l.lit);
  WriteInt(f, w->lightDelayMs);
  WriteInt(f, w->lightIntervalMs);
  WriteFloat(f, w->crowdDensity);
  // Comes last because these records carry no numbers: a reader needs the schemes and the object
  // list before it can assign them.
  if (!withLightFile) WriteMeshLighting(f, w);
}

// Writes no counts of configurations, schemes or objects, so this file can only be read together
// with the world file that holds them. The order, all paths and then the lighting, must stay as it
// is.
void WriteLightBody(BinaryFile* f, const World* w) {
  for (int i = 0; i < w->configCount; ++i) WriteTrackPath(f, &w->configs[i].path);
  WriteMeshLighting(f, w);
}

namespace {

// Returns 1 on success and 0 on failure. The data goes to a file beside the target with .tmp added
// to its name, so a write that breaks off leaves the earlier file at path as it was.
int WriteOneFile(const char* path, const char* magic, const World* w, bool light, bool withLightFile) {
  const std::string temporary = std::string(path) + ".tmp";
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, temporary.c_str(), magic, 0, 247);
  if (!f.file) return 0;
  if (light) {
    WriteLightBody(&f, w);
  } else {
    WriteWorldBody(&f, w, withLightFile);
  }
  // The write helpers report nothing back here, so the stream's error flag is the one sign that
  // some write failed. It has to be read before fclose, after which the stream may no longer be
  // used.
  const bool written = std::ferror(f.file) == 0;
  // Closing flushes the buffered bytes and can fail by itself, for instance on a full disk, so its
  // result counts as much as the error flag.
  const bool closed = std::fclose(f.file) == 0;
  f.file = nullptr;
  // The tests run from left to right, so the move is tried only when all bytes were written and
  // the file is closed. A failure at any of the three removes the temporary file.
  if (!written || !closed || !MoveFileReplacing(temporary.c_str(), path)) {
    DeleteFileA(temporary.c_str());
    return 0;
  }
  return 1;
}

}  // namespace

// A null lightPath puts everything into the world file. Otherwise the light file is started only
// after the world file has been moved into place, and 1 is returned only when both succeeded.
int WriteWorldFile(const World* w, const char* worldPath, const char* lightPath) {
  if (!WriteOneFile(worldPath, "KVWORL", w, false, lightPath != nullptr)) return 0;
  return lightPath ? WriteOneFile(lightPath, "KVLGHT", w, true, true) : 1;
}
