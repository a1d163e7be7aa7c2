// The staged loader: World::LoadStep runs one phase, or one time slice of a
// long phase, per call, and names the phase that runs next in the progress
// text. Every count and index read is checked against its table and the
// bytes that remain; a damaged file ends the load with a message and the
// world stays failed for its owner to delete.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "gfx/object3d.h"
#include "platform/clock.h"
#include "platform/fpu.h"
#include "world/pot.h"
#include "world/chain_object_record.h"
#include "world/cloth_flag_object_record.h"
#include "world/model_object_record.h"
#include "world/surface_object_record.h"
#include "world/world.h"
#include "world/world_file_reader.h"
#include "world/world_object.h"
#include "world/world_object_mesh.h"
#include "base/config.h"

namespace {

// The signed difference keeps the test right when the tick count wraps: with the end at 5 and the
// clock at 0xFFFFFFFB the difference is -10, so the slice is not over.
bool SliceOver(uint32_t sliceEnd) { return static_cast<int32_t>(GetTickCount() - sliceEnd) >= 0; }

// Smallest sizes of the records whose counts are checked against the bytes
// that remain.
constexpr int MIN_CONFIG_BYTES = 16 + 4;       // name and the two rotations
constexpr int MIN_DUPLICATOR_BYTES = 4 * 7;    // kind, scale, values, flags
constexpr int MIN_OBJECT_BYTES = 4;            // the header of a surface
constexpr int AREA_POINT_BYTES = 8;
constexpr int AREA_TRIANGLE_BYTES = 20;

}  // namespace

// Returns 0 so that a phase can end with its result. A detail of 0 or more is added to the
// message, a negative one is left out. The loading flag is cleared here because a failure may come
// in the middle of LoadObjects.
int World::FailLoad(const char* text, int detail) {
  char line[128];
  if (detail >= 0) {
    std::snprintf(line, sizeof line, "%s %s %d", text, trackName, detail);
  } else {
    std::snprintf(line, sizeof line, "%s %s", text, trackName);
  }
  AddErrorMessage(line);
  loadFailed = 1;
  WorldObjectsLoading = false;
  CloseFiles();
  return 0;
}

// Returns 1 once the load is finished and 0 otherwise, so a caller has to look at loadFailed to
// tell a failed load from one that goes on. The order of the phases matters: each uses what
// earlier ones read or worked out.
int World::LoadStep() {
  if (loadFailed) return 0;
  FpuReset();
  uint32_t sliceEnd = GetTickCount() + static_cast<uint32_t>(WorldLoadSliceMs);
  switch (phase) {
    case 1: return LoadPaths();
    case 2: return LoadColours();
    case 3: return LoadDuplicators();
    case 4: return LoadLightSchemes();
    case 5: return LoadObjects(sliceEnd);
    case 6: return LoadLightingInfo();
    case 7:
      BuildBumpMap();
      SetProgressText(TXT_3a_prginicl);
      phase = 8;
      return 0;
    case 8:
      // Lamps start unlit with no material to drive.
      for (LampColour& l : lamps) l.target = nullptr;
      textures.ComputePatternColours();
      SetProgressText(TXT_3a_prgchpts);
      phase = 9;
      return 0;
    case 9:
      CountCheckpoints();
      SetProgressText(TXT_3a_prgextra);
      phase = 10;
      return 0;
    case 10:
      ComputeObjectBounds(1);
      SetProgressText(TXT_3a_prgstobs);
      phase = 11;
      return 0;
    case 11:
      FindStartObjects();
      SetProgressText(TXT_3a_prgmapsq);
      phase = 12;
      return 0;
    case 12:
      BuildMapSquares();
      SetProgressText(TXT_3a_prgpthin);
      phase = 13;
      return 0;
    case 13:
      progress = 0;
      // The average colours are computed only with custom textures or for files older than version
      // 223; otherwise phase 14 is skipped.
      if (!CfgCustomTextures && version >= 223) {
        SetProgressText(TXT_3a_prgldtex);
        phase = 15;
      } else {
        SetProgressText(TXT_3a_prgavcol);
        phase = 14;
      }
      return 0;
    case 14:
      textures.ComputeAverageColours();
      progress = 0;
      SetProgressText(TXT_3a_prgldtex);
      phase = 15;
      return 0;
    case 15: return LoadTextures(sliceEnd);
    case 16:
      if (currentPath) SetupCheckpoints(currentPath);
      // A requested rebuild belongs to the load: 0 is returned here, so the caller goes on
      // stepping.
      if (rebuildAfterLoad) {
        StartRebuild(rebuildLightMap);
        return 0;
      }
      SetProgressText(TXT_3a_fnshload);
      phase = 0;
      return 1;
    case WORLD_PHASE_REBUILD: return RebuildStep(sliceEnd);
    default:
      SetProgressText(TXT_3a_fnshload);
      phase = 0;
      return 1;
  }
}

int World::LoadPaths() {
  WorldReader f(&worldFile);
  for (float& v : surfaceKindValues) v = f.F32();
  int count = f.S16();
  int hasLightFile = f.S16();
  // At least one configuration is required, because the selection below indexes configs with
  // config - 1.
  if (f.Failed() || count < 1 || count > WORLD_MAX_CONFIGS) return FailLoad(TXT_3a_dmgtrack);
  if (hasLightFile) {
    char path[64];
    std::snprintf(path, sizeof path, "data\\wld\\%s.lgh", trackCode);
    int extra = 0;
    int lightVersion = 0;
    OpenBinaryFile(&lightFile, nullptr, path, "KVLGHT", &extra, &lightVersion, 247);
    // A missing light file fails the load here, since the paths and the lighting would have no
    // source; the message goes out without the track name.
    if (!lightFile.file) {
      loadFailed = 1;
      CloseFiles();
      AddErrorMessage(TXT_3a_wldmissf);
      return 0;
    }
  }
  if (!f.CheckCount(count, WORLD_MAX_CONFIGS, MIN_CONFIG_BYTES)) return FailLoad(TXT_3a_dmgtrack);
  configs = new TrackConfig[count];
  configCount = count;
  WorldReader lf(&lightFile);
  for (int i = 0; i < count; ++i) {
    TrackConfig& c = configs[i];
    f.Bytes(c.name, 16);
    // The name fills 16 bytes in the file, and its last byte is overwritten so that the string
    // always ends.
    c.name[15] = 0;
    // Without a light file the path lies between the name and the rotations, so it must be read at
    // this point to keep the file position right.
    if (!hasLightFile && !ReadPath(&c.path, &f, version)) return FailLoad(TXT_3a_dmgtrack);
    c.rotateA = f.S16();
    c.rotateB = f.S16();
    if (f.Failed()) return FailLoad(TXT_3a_dmgtrack);
  }
  // The light file holds the paths one after another in configuration order, and the lighting read
  // in phase 6 follows them, so all of them must be read even though one is selected.
  if (hasLightFile) {
    for (int i = 0; i < count; ++i)
      if (!ReadPath(&configs[i].path, &lf, version)) return FailLoad(TXT_3a_dmgtrack);
  }
  // Configurations count from 1. With three in the file, a wish for 7 becomes 3 and a wish for 0
  // becomes 1.
  if (config < 1) config = 1;
  if (config > configCount) config = configCount;
  // The path as read runs forwards, so reversed is cleared first and the wish kept aside. A path
  // without the reversible flag stays forwards whatever was asked for.
  int wantReverse = reversed;
  reversed = 0;
  if (wantReverse && (configs[config - 1].path.flags & PATH_REVERSIBLE)) ReverseSelectedPath();
  SetCurrentPaths();
  LoadPathRubber();
  SetProgressText(TXT_3a_prgcolrs);
  phase = 2;
  return 0;
}

int World::LoadColours() {
  WorldReader f(&worldFile);
  colourValue = f.S32();
  if (!textures.Read(&f, version)) return FailLoad(TXT_3a_dmgtrack);
  SetProgressText(TXT_3a_prgdupli);
  phase = 3;
  return 0;
}

int World::LoadDuplicators() {
  WorldReader f(&worldFile);
  farDistance = f.F32();
  nearDistance = f.F32();
  // Both distances shrink by the same factor, which keeps their ratio: 8192 and 1024 become 4096
  // and 512.
  if (farDistance > 4096.0f) {
    nearDistance *= 4096.0f / farDistance;
    farDistance = 4096.0f;
  }
  int32_t n = f.S32();
  if (!f.CheckCount(n, WORLD_MAX_MODELS, MIN_DUPLICATOR_BYTES)) return FailLoad(TXT_3a_dmgtrack);
  // A count of 0 is valid and leaves the table null. The count is stored with the array, before
  // the records are read, so the two agree even if a record fails.
  duplicators = n ? new Duplicator[n] : nullptr;
  duplicatorCount = n;
  for (int i = 0; i < n; ++i) {
    Duplicator& d = duplicators[i];
    d.kind = f.S32();
    d.scale = f.F32();
    for (float& v : d.values) v = f.F32();
    d.flags = f.S32();
    if (f.Failed()) return FailLoad(TXT_3a_dmgtrack);
    // The kind decides which record follows, a 3D object or a pot. The length of any other kind is
    // not known, so reading cannot go on past it.
    if (d.kind == 0) {
      d.object = new Object3D;
      InitObject3D(d.object);
      if (!ReadObject3D(d.object, &worldFile, version, 1, 1)) return FailLoad(TXT_3a_dmgtrack);
    } else if (d.kind == 1) {
      d.pot = new Pot;
      if (!d.pot->Read(&f, version)) return FailLoad(TXT_3a_dmgtrack);
    } else {
      return FailLoad(TXT_3a_dmgtrack);
    }
  }
  SetProgressText(TXT_3a_prglgtsc);
  phase = 4;
  return 0;
}

int World::LoadLightSchemes() {
  WorldReader f(&worldFile);
  f.S32();  // a reserved count; no records follow it
  int32_t n = f.S32();
  if (!f.CheckCount(n, WORLD_MAX_SCHEMES, LIGHT_SCHEME_BYTES)) return FailLoad(TXT_3a_dmgtrack);
  schemes = n ? new LightScheme[n] : nullptr;
  schemeCount = n;
  for (int i = 0; i < n; ++i) LightScheme::Read(&schemes[i], &f, version);
  // The upper limit comes before the lower one: without schemes the first gives -1 and the second
  // brings it back to 0.
  if (scheme > schemeCount - 1) scheme = schemeCount - 1;
  if (scheme < 0) scheme = 0;
  int32_t objects = f.S32();
  if (!f.CheckCount(objects, WORLD_MAX_OBJECTS, MIN_OBJECT_BYTES)) return FailLoad(TXT_3a_dmgtrack);
  // The object count is read here but used by the next phase, which may take many calls, so it is
  // kept in the world.
  pendingObjects = objects;
  progress = 0;
  SetProgressText(TXT_3a_prgrdobs);
  phase = 5;
  return 0;
}

// Goes on where the last call stopped: progress and the position in the world file carry over, and
// only the reader is made anew. The slots of objects suffice because LoadLightSchemes has checked
// the count against WORLD_MAX_OBJECTS.
int World::LoadObjects(uint32_t sliceEnd) {
  WorldReader f(&worldFile);
  WorldObjectsLoading = true;
  while (progress < pendingObjects) {
    // Stays -1 when the record is damaged, and otherwise takes the type number that was not
    // recognised, which then goes into the message.
    int unknownType = -1;
    WorldObject* o = CreateWorldObject(&f, version, &unknownType);
    if (!o) {
      if (unknownType < 0) return FailLoad(TXT_3a_dmgtrack);
      return FailLoad(TXT_3a_unkobjty, unknownType);
    }
    objects[objectCount++] = o;
    ++progress;
    // The clock is looked at only after an object has been read, so even a slice of no length
    // moves the load on. After the last object the tables behind it are read in the same call.
    if (progress < pendingObjects && SliceOver(sliceEnd)) return 0;
  }
  WorldObjectsLoading = false;
  int32_t n = f.S32();
  if (!f.CheckCount(n, WORLD_MAX_AREA_POINTS, AREA_POINT_BYTES)) return FailLoad(TXT_3a_dmgtrack);
  areaPointCount = n;
  for (int i = 0; i < n; ++i) {
    areaPoints[i][0] = f.S32();
    areaPoints[i][1] = f.S32();
  }
  n = f.S32();
  if (!f.CheckCount(n, WORLD_MAX_AREA_TRIANGLES, AREA_TRIANGLE_BYTES)) return FailLoad(TXT_3a_dmgtrack);
  areaTriangleCount = n;
  for (int i = 0; i < n; ++i) {
    AreaTriangle& t = areaTriangles[i];
    for (int32_t& k : t.points) k = f.S32();
    t.camera = f.S32();
    t.minHeight = f.F32();
  }
  for (LampColour& l : lamps) {
    l.lit = f.ReadColour();
    l.lit.flags |= LAMP_PRESENT;
  }
  lightDelayMs = f.S32();
  lightIntervalMs = f.S32();
  crowdDensity = f.F32();
  if (f.Failed()) return FailLoad(TXT_3a_dmgtrack);
  SetProgressText(TXT_3a_prglgtin);
  phase = 6;
  return 0;
}

// The references are checked before anything follows them, and this has to wait until all objects
// are read, because an index may name an object later in the file.
int World::LoadLightingInfo() {
  if (!ReferencesAreSound()) return FailLoad(TXT_3a_dmgtrack);
  for (int i = 0; i < objectCount; ++i)
    if (objects[i]->HasMesh()) static_cast<MeshWorldObject*>(objects[i])->AllocateLighting(schemeCount);
  WorldReader f(lightFile.file ? &lightFile : &worldFile);
  // The records are stored scheme by scheme, with every mesh object in list order inside each, so
  // the two loops cannot be swapped.
  for (int s = 0; s < schemeCount; ++s) {
    for (int i = 0; i < objectCount; ++i) {
      if (!objects[i]->HasMesh()) continue;
      static_cast<MeshWorldObject*>(objects[i])->lighting[s].Read(&f);
      if (f.Failed()) return FailLoad(TXT_3a_dmgtrack);
    }
  }
  // Nothing is read from the files after this phase.
  CloseFiles();
  for (int i = 0; i < objectCount; ++i) {
    if (!objects[i]->IsSurface()) continue;
    SurfaceObject* s = static_cast<SurfaceObject*>(objects[i]);
    // Turns the section indices into pointers. The cast relies on ReferencesAreSound having found
    // a chain at both, and the pointers must be set before phase 10 computes the surfaces' bounds.
    for (int k = 0; k < 2; ++k) s->sections[k] = static_cast<ChainObject*>(objects[s->sectionIndex[k]]);
  }
  progress = 0;
  SetProgressText(TXT_3a_prgbmptx);
  phase = 7;
  return 0;
}

// Checks indices, coordinates and floating-point values across the tables, so that later phases
// can use them without tests of their own. The first bad one ends the check with false.
bool World::ReferencesAreSound() {
  auto isType = [this](int32_t index, int type) {
    return index >= 0 && index < objectCount && objects[index]->GetType() == type;
  };
  auto textureOk = [this](int32_t index) { return index >= 0 && index < textures.count; };
  auto listOk = [this](const ObjectIdList& l) {
    for (int i = 0; i < l.count; ++i)
      if (l.entries[i].objectIndex < 0 || l.entries[i].objectIndex >= objectCount) return false;
    return true;
  };
  auto inWorld = [](int64_t v) { return v >= -WORLD_COORDINATE_LIMIT && v <= WORLD_COORDINATE_LIMIT; };
  for (int i = 0; i < objectCount; ++i) {
    WorldObject* o = objects[i];
    FixedVec at = {};
    uint32_t heading = 0;
    o->GetPosition(&at, &heading);
    if (!inWorld(at.x) || !inWorld(at.y) || !inWorld(at.z)) return false;
    switch (o->GetType()) {
      case OBJ_MODEL: {
        int m = static_cast<ModelObject*>(o)->modelIndex;
        // -1 means the object has no model and is allowed; other values must lie inside the model
        // table.
        if (m < -1 || m >= duplicatorCount) return false;
        break;
      }
      case OBJ_SURFACE: {
        SurfaceObject* s = static_cast<SurfaceObject*>(o);
        // The sections are checked first, because the curve test below casts them to chains and
        // compares against their point counts.
        for (int k = 0; k < 2; ++k)
          if (!isType(s->sectionIndex[k], OBJ_CHAIN)) return false;
        for (int k = 0; k < s->edgeCount; ++k) {
          const ShapeEdge& e = s->edges[k];
          if (!textureOk(e.texture) || e.from < 0 || e.from >= s->curveCount || e.to < 0 || e.to >= s->curveCount)
            return false;
        }
        for (int k = 0; k < s->curveCount; ++k) {
          const SurfaceCurve& c = s->curves[k];
          ChainObject* a = static_cast<ChainObject*>(objects[s->sectionIndex[0]]);
          ChainObject* b = static_cast<ChainObject*>(objects[s->sectionIndex[1]]);
          if (c.from < 0 || c.from >= a->pointCount || c.to < 0 || c.to >= b->pointCount) return false;
        }
        break;
      }
      case OBJ_CHAIN: {
        ChainObject* c = static_cast<ChainObject*>(o);
        if (!inWorld(c->x) || !inWorld(c->y) || !std::isfinite(c->heading)) return false;
        for (int k = 0; k < c->pointCount; ++k) {
          const SectionPoint& p = c->points[k];
          if (!inWorld(p.across) || !inWorld(p.height) || !std::isfinite(p.slope) || !std::isfinite(p.angle))
            return false;
        }
        // The link indices are checked only on a linked chain; on others they may hold anything.
        if (c->IsLinked())
          for (int k = 0; k < 2; ++k)
            if (!isType(c->linkObject[k], OBJ_CHAIN)) return false;
        for (int k = 0; k < c->triangleCount; ++k)
          if (!textureOk(c->triangles[k].texture)) return false;
        break;
      }
      case OBJ_CLOTH_FLAG:
        if (!textureOk(static_cast<ClothFlag*>(o)->texture)) return false;
        break;
      default: break;
    }
  }
  for (int i = 0; i < duplicatorCount; ++i) {
    const Pot* p = duplicators[i].pot;
    // Only entries of kind 1 are given a pot, so the 3D objects are passed over here.
    if (!p) continue;
    for (int k = 0; k < p->edgeCount; ++k)
      if (!textureOk(p->edges[k].texture) || p->edges[k].from < 0 || p->edges[k].from >= p->count ||
          p->edges[k].to < 0 || p->edges[k].to >= p->count)
        return false;
  }
  for (int i = 0; i < areaTriangleCount; ++i) {
    const AreaTriangle& t = areaTriangles[i];
    for (int32_t k : t.points)
      if (k < 0 || k >= areaPointCount) return false;
    // A camera of -1 means none. Any other must name a camera object, not just an object that
    // exists.
    if (t.camera != -1 && !isType(t.camera, OBJ_CAMERA)) return false;
  }
  for (int c = 0; c < configCount; ++c) {
    const TrackPath& p = configs[c].path;
    for (const ObjectIdList& l : p.visibilityBase)
      if (!listOk(l)) return false;
    for (int n = 0; n < p.nodeCount; ++n) {
      const PathNode& node = p.nodes[n];
      if (!inWorld(node.centre.x) || !inWorld(node.centre.y) || !inWorld(node.centre.z)) return false;
      if (node.camera != -1 && !isType(node.camera, OBJ_CAMERA)) return false;
      for (const ObjectIdList& l : node.visibilityChanges)
        if (!listOk(l)) return false;
    }
  }
  return true;
}

int World::LoadTextures(uint32_t sliceEnd) {
  // One record after another gets its material (while the program draws)
  // and its final colour.
  while (progress < textures.count) {
    textures.records[progress].Load();
    ++progress;
    // As with the objects, at least one record is loaded per call, and the last one goes straight
    // on to the publishing below.
    if (progress < textures.count && SliceOver(sliceEnd)) return 0;
  }
  // Reached only when every record is loaded, so no half-finished table is published.
  PublishTextureRecords();
  SetProgressText(TXT_3a_prgpthad);
  phase = 16;
  return 0;
}
