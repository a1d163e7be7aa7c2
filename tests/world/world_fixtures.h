// Small worlds for the world tests: a record built in memory, written with
// the world file writer under the sample track's name, so that every test
// can load it, damage it or compare it.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "base/binary_file.h"
#include "ui/message_list.h"
#include "gfx/object3d.h"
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
#include "world/world_file_writer.h"
#include "world/world_object_mesh.h"

namespace world_fixtures {

constexpr int32_t M = 65536;  // one metre in 16.16
constexpr const char* TRACK = "HV1";  // the name the track table knows
constexpr const char* CODE = "HV";
constexpr const char* WLD = "data/wld/HV1.wld";
constexpr const char* LGH = "data/wld/HV.lgh";

template <typename T>
T* Add(World* w, T* o) {
  w->objects[w->objectCount++] = o;
  if constexpr (std::is_base_of_v<MeshWorldObject, T>) o->AllocateLighting(w->schemeCount);
  return o;
}

// One of every object type: chains 0 and 1, surface 2 between them (with
// checkpoint 1), model 3 (model 0), camera 4, tree 5, crowd 6, flag 7,
// grid 8. Two textures, one box model, one light scheme, one configuration
// "Loop" whose path has four nodes and a 2 x 2 light map.
inline void BuildSmallWorld(World* w) {
  w->farDistance = 3000.0f;
  w->nearDistance = 600.0f;
  w->textures.Free();
  w->textures.count = 2;
  w->textures.records = new TrackTexture[2];
  std::snprintf(w->textures.records[0].name, 16, "road");
  std::snprintf(w->textures.records[0].textureName, 16, "t_road");
  std::snprintf(w->textures.records[1].name, 16, "grass");
  w->schemeCount = 1;
  w->schemes = new LightScheme[1]();
  std::snprintf(w->schemes[0].name, 16, "Noon");
  w->schemes[0].skyColour = {100, 150, 200, 0};
  w->schemes[0].fogStart = 2.0f;
  w->schemes[0].fogFlags = 5;
  w->schemes[0].fogColour = w->schemes[0].skyColour;
  ApplyFogCorrection(&w->schemes[0], CODE);
  w->duplicatorCount = 1;
  w->duplicators = new Duplicator[1];
  Object3D* box = w->duplicators[0].object = new Object3D;
  InitObject3D(box);
  std::snprintf(box->name, 16, "box");
  box->lodCount = 1;
  box->lodDistance[0] = 100 * M;
  box->colours.Allocate(1, 1);
  box->pointCount = 3;
  box->points = new ObjectPoint[3]();
  box->points[1].position = {M, 0, 0};
  box->points[2].position = {0, M, 0};
  box->triangleCount = 1;
  box->triangles = new ObjectTriangle[1]();
  box->triangles[0].corners[1] = 1;
  box->triangles[0].corners[2] = 2;
  box->mappingSlotCount = 1;
  box->mappingSlots = new MappingSlot[1]();

  for (int i = 0; i < 2; ++i) {
    FixedVec p = {i * 10 * M, 0, 0};
    ChainObject* c = Add(w, new ChainObject(&p));
    c->heading = -1.5707964f;
    c->pointCount = 2;
    c->points = new SectionPoint[2];
    c->worldPoints = new FixedVec[2]();
    c->points[0].across = -5 * M;
    c->points[0].id = 1;
    c->points[1].across = 5 * M;
    c->points[1].id = 2;
  }
  SurfaceObject* s = Add(w, new SurfaceObject());
  s->flags = SF_GROUND;
  s->sides[0] = 1;
  s->sectionIndex[1] = 1;
  s->curveCount = 2;
  s->curves = new SurfaceCurve[2];
  s->curves[0].kind = 2;
  s->curves[1].from = s->curves[1].to = 1;
  s->curves[1].kind = 2;
  s->edgeCount = 1;
  s->edges = new ShapeEdge[1];
  s->edges[0].to = 1;
  s->edges[0].solid = 1;
  s->checkpoint = 1;
  s->checkRouteMask = 0xFFFF;
  s->checkDirectionMask = 3;
  SchemeLighting& l = s->lighting[0];
  l.flags = 3;
  l.value = 0.5f;
  l.levels = new LevelLighting[MESH_MAX_LODS];
  l.levels[1].c.count = 2;
  l.levels[1].c.values = new uint32_t[2]{7, 9};
  l.levels[1].cExtra = 42;
  FixedVec p = {5 * M, 8 * M, 0};
  ModelObject* m = Add(w, new ModelObject(&p));
  m->modelIndex = 0;
  m->heading = 0.25f;
  Add(w, new CameraObject(&p))->flags = CAM_ZOOM_BY_DISTANCE;
  Add(w, new TreeObject(&p))->seed = 5;
  Add(w, new CrowdObject(&p))->length = 4.0f;
  Add(w, new ClothFlag(&p))->texture = 1;
  Add(w, new StartGrid(&p))->flags = GF_CURVED;

  w->areaPointCount = 3;
  w->areaPoints[1][0] = 50 * M;
  w->areaPoints[2][1] = 50 * M;
  w->areaTriangleCount = 1;
  w->areaTriangles[0] = {{0, 1, 2}, 4, -3.0f};
  w->lightDelayMs = 1500;
  w->lightIntervalMs = 900;
  w->crowdDensity = 0.25f;

  w->configCount = 1;
  w->configs = new TrackConfig[1];
  std::snprintf(w->configs[0].name, 16, "Loop");
  TrackPath& path = w->configs[0].path;
  path.flags = PATH_CLOSED | PATH_DRIVING;
  path.nodeCount = 4;
  path.nodes = new PathNode[4];
  for (int i = 0; i < 4; ++i) {
    path.nodes[i].centre = {i * 3 * M, 0, M};
    path.nodes[i].direction[0] = 1.0f;
    path.nodes[i].roadLow = -4.0f;
    path.nodes[i].roadHigh = 4.0f;
    path.nodes[i].outerLow = -8.0f;
    path.nodes[i].outerHigh = 8.0f;
    path.nodes[i].camera = i == 2 ? 4 : -1;
  }
  path.nodes[1].visibilityChanges[2].entries = new ObjectIdEntry[1]{{5, 255, 0}};
  path.nodes[1].visibilityChanges[2].count = 1;
  path.lightMapCount = 1;
  path.lightMaps = new PathLightMap[1];
  path.lightMaps[0].width = path.lightMaps[0].height = 2;
  path.lightMaps[0].texels = new uint32_t[4]{1, 2, 3, 4};
  path.lightMaps[0].extra = new uint64_t[4]{5, 6, 7, 8};
}

// Writes the world under the sample track's name (with or without its light
// file) in the working folder; true on success.
inline bool WriteWorld(const World* w, bool withLightFile) {
  CreateFolder("data");
  CreateFolder("data\\wld");
  return WriteWorldFile(w, WLD, withLightFile ? LGH : nullptr) == 1;
}

inline std::string ReadAll(const char* path) {
  std::string out;
  if (FILE* f = std::fopen(path, "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

inline void WriteAll(const char* path, const std::string& bytes) {
  if (FILE* f = std::fopen(path, "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// Opens the sample track's name and steps the loader until it is ready,
// fails or runs too long; returns LoadStep's last result and counts the
// calls.
inline int LoadToEnd(World* w, int* calls = nullptr, int rebuild = 0) {
  if (!w->Open(TRACK, nullptr, CODE, rebuild, 0, 1, 0, 0)) return -1;
  int n = 0;
  int r = 0;
  while (n < 100000) {
    ++n;
    r = w->LoadStep();
    if (r == 1 || w->loadFailed) break;
  }
  if (calls) *calls = n;
  return r;
}

// The generated sample data written into the working folder (a test's
// temporary folder), then the sample track loaded to the end with the trig
// tables built and no messages left over; returns LoadToEnd's result, or -2
// when the generator failed.
inline int LoadGeneratedSampleTrack(World* w) {
  BuildTrigTables();
  const std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
  if (std::system(command.c_str()) != 0) return -2;
  ClearMessages();
  return LoadToEnd(w);
}

// The text of the newest visible message line, or "".
inline std::string LastMessageLine() {
  return Messages.count > 0 ? std::string(Messages.visible[Messages.count - 1].text) : std::string();
}

}  // namespace world_fixtures
