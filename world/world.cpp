/*
 * Sets up, empties and switches the loaded track. A successful Open clears the world, publishes it
 * through CurrentWorld and leaves it in phase 1, ready for the staged loader. Clear frees the
 * contents but keeps the array of object slots, which lasts as long as the world. SelectConfig
 * changes the direction by turning the path data in place, so config, reversed and the four path
 * pointers have to stay in step with the stored node order. SelectLightScheme rebuilds the
 * graphics when the program draws.
 */
#include "world/world.h"

#include "app/main_window.h"
#include "world/combined_mesh.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"
#include "gfx/palette.h"
#include "world/texture_record.h"
#include "world/track_table.h"
#include "world/world_object.h"
#include "world/world_object_mesh.h"
#include "app/command_line.h"
#include "gfx/engine/engine_device.h"

World* CurrentWorld = nullptr;
int WorldLoadSliceMs = 40;

Duplicator::~Duplicator() { Free(); }

World::World() {
  for (int i = 0; i < 3; ++i) lamps[i].lit = {255, 30, 30, LAMP_PRESENT};
  lamps[3].lit = {30, 255, 30, LAMP_PRESENT};
  objects = new WorldObject*[WORLD_MAX_OBJECTS]();
}

World::~World() {
  // A world deleted in the middle of reading its objects leaves the
  // objects made later to allocate their own lighting again.
  if (phase == 5) WorldObjectsLoading = false;
  // Clear resets phase to 0 through FreeWorldMeshes, so the phase 5 test has to come first.
  Clear();
  CloseFiles();
  delete[] objects;
  delete[] bodies;
  delete[] squareObjects;
  delete[] bodyNodes;
  delete[] bumpMap;
  textures.Free();
  // Another world may have become current since, and its pointer must survive this deletion.
  if (CurrentWorld == this) CurrentWorld = nullptr;
}

void World::CloseFiles() {
  CloseBinaryFile(&worldFile);
  CloseBinaryFile(&lightFile);
}

void World::FreeWorldMeshes() {
  FreeCombinedMeshes(this);
  phase = 0;
}

void World::Clear() {
  // The builder's view points into the texture table read anew.
  if (WorldTextureRecords == textureRecords) {
    WorldTextureRecords = nullptr;
    WorldTextureRecordCount = 0;
  }
  delete[] textureRecords;
  textureRecords = nullptr;
  textureRecordCount = 0;
  FreeWorldMeshes();
  // Runs while the objects still exist, because the bodies belong to model objects that are
  // deleted further down.
  FreePhysicsBodies();
  delete[] configs;
  configs = nullptr;
  configCount = 0;
  delete[] duplicators;
  duplicators = nullptr;
  duplicatorCount = 0;
  for (int i = 0; i < objectCount; ++i) {
    delete objects[i];
    objects[i] = nullptr;
  }
  objectCount = 0;
  layoutObjectCount = 0;
  delete[] schemes;
  schemes = nullptr;
  schemeCount = 0;
  scheme = 0;
  delete[] preloadNames;
  preloadNames = nullptr;
  preloadCount = 0;
  // These pointers lead into configs, which is already freed above, so they would dangle if kept.
  currentPath = pathWithNodes = rubberPath = drivingPath = nullptr;
  lampObjectCount = 0;
  startGrid = nullptr;
  startCount = 0;
  pitCount = 0;
}

int World::Open(const char* name, Screen* screen, const char* code, int rebuild, int rebuildLight, int cfg,
                int rev, int sch) {
  // A null code becomes empty and a long one is cut to three characters; an empty code later falls
  // back to the table's.
  std::snprintf(trackCode, sizeof trackCode, "%s", code ? code : "");
  int fileVersion = 0;
  const TrackTableEntry* entry = OpenTrackFile(name, screen, &worldFile, &fileVersion);
  // Failing here leaves the previous contents and CurrentWorld untouched, since Clear has not run
  // yet.
  if (!entry) return 0;
  // The code names the light file: only letters and digits may reach the
  // path, else the table's own code is used.
  bool plain = trackCode[0] != 0;
  // The cast matters because isalnum is undefined for negative char values. A code such as "a/b"
  // fails the test and is replaced as a whole.
  for (const char* c = trackCode; *c; ++c)
    if (!std::isalnum(static_cast<unsigned char>(*c))) plain = false;
  if (!plain) std::snprintf(trackCode, sizeof trackCode, "%s", entry->shortCode);
  std::snprintf(trackName, sizeof trackName, "%s", entry->name);
  version = fileVersion;
  rebuildAfterLoad = ProgramMode < MODE_NOGFX ? rebuild : 0;
  rebuildLightMap = rebuildLight;
  config = cfg;
  reversed = rev;
  scheme = sch;
  MakeCurrent();
  return 1;
}

void World::MakeCurrent() {
  // Has to precede the phase assignment, because Clear ends with phase 0.
  Clear();
  CurrentWorld = this;
  SetProgressText(TXT_3a_prgpaths);
  phase = 1;
}

void World::SetProgressText(const char* text) { std::snprintf(progressText, sizeof progressText, "%s", text); }

const char* World::GetConfigName() const {
  if (config < 1 || config > configCount) return TXT_3a_unknownc;
  return configs[config - 1].name;
}

LightScheme* World::GetLightScheme() { return scheme >= 0 && scheme < schemeCount ? &schemes[scheme] : nullptr; }

bool World::IsRallycross() const { return drivingPath && drivingPath->onRoadFraction < 0.7f; }

void World::SetCurrentPaths() {
  currentPath = pathWithNodes = rubberPath = drivingPath = nullptr;
  if (config < 1 || config > configCount) return;
  TrackPath* p = &configs[config - 1].path;
  currentPath = p;
  if (p->nodeCount > 0) pathWithNodes = p;
  // Both flags are required: a driving path that is not closed gets a drivingPath but no
  // rubberPath.
  if ((p->flags & (PATH_CLOSED | PATH_DRIVING)) == (PATH_CLOSED | PATH_DRIVING)) rubberPath = p;
  if (p->flags & PATH_DRIVING) drivingPath = p;
}

// The path is turned in place and a second call restores it. Without a selected configuration only
// the flag is reset.
void World::ReverseSelectedPath() {
  if (config < 1 || config > configCount) {
    reversed = 0;
    return;
  }
  TrackConfig& c = configs[config - 1];
  TrackPath& p = c.path;
  if (p.flags & PATH_REVERSIBLE) {
    ReversePath(p.nodes, p.nodeCount);
    for (ObjectIdList& l : p.visibilityBase) l.ReverseMasks();
    reversed = !reversed;
    // The light maps turn with the path (the turn undoes itself when done
    // twice), so a path that cannot be reversed keeps them as they are.
    for (int i = 0; i < p.lightMapCount; ++i) ReverseLightMap(&p.lightMaps[i], c.rotateA * c.rotateB);
  }
}

int World::SelectConfig(int n, int rev) {
  n = std::clamp(n, 0, configCount);
  rev = rev ? 1 : 0;
  if (n == config && rev == reversed) return config;
  // Puts the old path back to its forward order while config still names it. After the change
  // below, its nodes would stay reversed in memory.
  if (reversed) ReverseSelectedPath();
  for (LampColour& l : lamps) l.target = nullptr;
  config = n;
  if (n != 0 && rev && (configs[n - 1].path.flags & PATH_REVERSIBLE)) ReverseSelectedPath();
  // The pointers follow the new selection before the rubber is loaded, as that depends on
  // rubberPath and on the direction just settled.
  SetCurrentPaths();
  for (int i = 0; i < objectCount; ++i)
    if (!objects[i]->HasMesh()) objects[i]->ComputeBounds();
  if (config == 0) return 0;
  if (rubberPath) LoadPathRubber();
  return SetupCheckpoints(currentPath);
}

void World::SelectLightScheme(int n) {
  if (n < 0) n = 0;
  if (n > schemeCount - 1) n = schemeCount - 1;
  // Without schemes the upper clamp gives -1, and this brings it back to 0. With three schemes, a
  // request for 7 ends at 2.
  if (n < 0) n = 0;
  // An unchanged choice stops here, which spares a full release and rebuild of the graphics.
  if (n == scheme) return;
  scheme = n;
  if (ProgramMode < MODE_NOGFX) {
    // Every mesh, material and texture goes; the world and the rest of the
    // program build theirs again under the new scheme.
    FreeGraphicsResources(1);
    RebuildAllGraphics();
  }
}
