// World: the loaded track, one at a time, reached through CurrentWorld.
//
// It holds the configurations with their paths, the texture table, the
// light schemes, the model table, every placed object, the start places and
// lamps, the wind, the camera areas, the map-square grid and the bump map.
// The owner (the screen that loads the track) constructs it, calls Open and
// then LoadStep once per frame until LoadStep returns 1, and deletes it
// (clearing CurrentWorld) when done or when the load failed.
#pragma once
#include <cstdint>
#include <vector>

#include "base/binary_file.h"
#include "base/fixed_math.h"
#include "gfx/colour.h"
#include "world/light_scheme.h"
#include "world/track_path.h"
#include "world/track_texture.h"

struct Screen;
struct TextureRecord;
struct Object3D;
struct Material;
class WorldObject;
class StartGrid;
class ModelObject;

// Limits of the record's tables.
constexpr int WORLD_MAX_OBJECTS = 16384;
// Every position of a world lies within 8192 m of the origin in each axis
// (1/65536 m), so that sums and differences of two positions still fit the
// 16.16 arithmetic; a world file that places anything farther is damaged.
constexpr int32_t WORLD_COORDINATE_LIMIT = 8192 * 65536;
constexpr int WORLD_MAX_LAYOUT_OBJECTS = 512;
constexpr int WORLD_MAX_AREA_POINTS = 256;
constexpr int WORLD_MAX_AREA_TRIANGLES = 256;
constexpr int WORLD_MAX_COMBINED_MESHES = 769;
constexpr int WORLD_MAX_CONFIGS = 32;
constexpr int WORLD_MAX_SCHEMES = 64;
constexpr int WORLD_MAX_MODELS = 4096;
constexpr int WORLD_MAX_PRELOAD = 256;
constexpr int WORLD_MAX_PLACES = 16;
constexpr int WORLD_GRID_SIZE = 16;
constexpr int BUMP_MAP_SIZE = 256;

// The light factor of the road colour (16.16; the view lights the road
// with all of its ambient light).
constexpr int32_t ROAD_LIGHT_FACTOR = 65536;

// The road colour for each channel c: min(255, (p s' + ((p a) k >> 16)) >> 8)
// with p the palette colour, s' the sky light x 255 / 200, a the ambient
// light and k the 16.16 light factor.
Colour RoadColour(const Colour& p, const Colour& skyLight, const Colour& ambientLight, int32_t lightFactor);

// The load phases: 0 idle, 1..16 loading, 17 rebuilding the combined meshes.
constexpr int WORLD_PHASE_REBUILD = 17;

// Milliseconds of wall time that one call of World::LoadStep may spend in a
// long phase (40; the intro screen sets 100 while it loads its track).
extern int WorldLoadSliceMs;

struct TrackConfig {
  char name[16] = {};   // the configuration's name
  TrackPath path;
  int32_t rotateA = 24; // their product turns the light maps of a reversed path
  int32_t rotateB = 6;
};


constexpr uint8_t LAMP_PRESENT = 0x01;

// One entry of the model table. File form: s32 kind, f32 scale, 4 x f32
// values, s32 flags, then the model record (kind 0 an Object3D record,
// kind 1 a revolved profile).
struct Duplicator {
  int32_t kind = 0;            // 0 a 3D object, 1 a revolved profile
  float scale = 1.0f;          // scale of the built mesh
  float values[4] = {50000.0f, 0.5f, 500.0f, 40.0f};  // read by the model objects
  int32_t flags = 0;           // bit 1: usable as a layout object
  Object3D* object = nullptr;  // kind 0
  struct Pot* pot = nullptr;   // kind 1
  void* mesh = nullptr;        // the built mesh (a MeshObject), none until built
  ~Duplicator();

  // Without a model nothing; a 3D object is built with its children at
  // scale, a revolved profile swept at scale with its ring count (at
  // least 6) (world/duplicator_mesh.cpp).
  void BuildMesh();
  // Frees the model and the built mesh.
  void Free();
};

struct GridCell {
  int32_t objectCount = 0;
  int32_t firstEntry = 0;
};

struct AreaTriangle {
  int32_t points[3] = {0, 0, 0};  // area point indices
  int32_t camera = -1;            // camera object index
  float minHeight = 0.0f;         // metres
};

// One node of the map squares' body lists: a model object whose physics
// body lies (asleep) in the square, and the next node of the square's list.
// A node whose object is null is free.
struct BodyNode {
  BodyNode* next = nullptr;
  ModelObject* body = nullptr;
};

class World {
 public:
  int32_t phase = 0;             // 0 idle, 1..16 loading, 17 rebuilding
  int32_t progress = 0;          // counter of the sliced phases
  int32_t version = 0;           // version byte of the open world file
  int32_t rebuildAfterLoad = 0;  // phase 16 hands over to 17
  int32_t rebuildLightMap = 0;   // passed to ApplyLightScheme by the rebuild
  BinaryFile worldFile;
  BinaryFile lightFile;          // open only when the world file says there is one
  char progressText[64] = {};    // names the phase that runs next
  char trackCode[4] = {};        // two-letter code and a zero
  int32_t loadFailed = 0;        // LoadStep does nothing once set
  // Rebuild state.
  int32_t rebuildLevel = 0;      // LOD level being combined, 0..3
  int32_t rebuildStep = 0;       // 0..6
  int32_t combineCursor = 0;
  int32_t cursorRunning = 0;
  int32_t levelDone = 0;
  // The preload list: texture names of 32 bytes.
  int32_t preloadCount = 0;
  char (*preloadNames)[32] = nullptr;
  float gravity = -9.81f;
  int32_t config = 1;            // selected configuration, 1-based; 0 none
  int32_t reversed = 0;
  int32_t configCount = 0;
  TrackConfig* configs = nullptr;
  int32_t colourValue = 0;
  TrackTextureTable textures;
  int32_t checkpointCount = 0;
  float crowdDensity = 0.5f;
  FixedVec centre = {};
  Fixed extent = 0;
  Material* skyMaterial = nullptr;
  Material* skyMaterialAlt = nullptr;
  void* skyEnvTexture = nullptr;
  float farDistance = 8192.0f;   // metres
  float nearDistance = 2048.0f;  // metres
  float sunSin = 0.0f, sunCos = 0.0f, distanceRatio = 0.0f;
  FixedVec sunDirection = {};    // unit 16.16, towards the sun of the applied scheme
  Colour roadColour = {};        // the road's colour under the applied scheme
  StartGrid* startGrid = nullptr;
  int32_t startCount = 0;
  ModelObject* startPlaces[WORLD_MAX_PLACES] = {};
  int32_t pitCount = 0;
  ModelObject* pitPlaces[WORLD_MAX_PLACES] = {};
  int32_t scheme = 0;            // selected light scheme, 0-based
  int32_t schemeCount = 0;
  LightScheme* schemes = nullptr;
  int32_t lightClockMs = 0;
  LampColour lamps[4];           // three red lamps and the green one
  int32_t lampObjectCount = 0;
  ModelObject* lampObjects[16] = {};
  int32_t lightDelayMs = 0, lightIntervalMs = 0, nextSwitchMs = 0, lightState = 0;
  float windBaseDirection = 0.0f, windDirection = 0.0f, windDirectionRate = 0.0f;
  float windBaseSpeed = 0.0f, windSpeed = 0.0f, windSpeedRate = 0.0f;
  float wind[3] = {0.0f, 0.0f, 0.0f};
  TrackPath* currentPath = nullptr;
  TrackPath* pathWithNodes = nullptr;
  TrackPath* rubberPath = nullptr;
  TrackPath* drivingPath = nullptr;
  uint8_t rubberChanged = 0;     // set at every completed lap: the path rubber is saved with the AI knowledge
  int32_t combinedCount = 0;
  void* combinedMeshes[WORLD_MAX_COMBINED_MESHES] = {};
  int32_t areaPointCount = 0;
  int32_t areaTriangleCount = 0;
  int32_t areaPoints[WORLD_MAX_AREA_POINTS][2] = {};  // x, y in 16.16 metres
  AreaTriangle areaTriangles[WORLD_MAX_AREA_TRIANGLES];
  int32_t layoutObjectCount = 0;
  int32_t objectCount = 0;
  WorldObject** objects = nullptr;  // WORLD_MAX_OBJECTS slots
  int32_t bodyCount = 0;
  ModelObject** bodies = nullptr;
  int32_t duplicatorCount = 0;
  Duplicator* duplicators = nullptr;
  float surfaceKindValues[12] = {};
  // The map-square grid: 16 x 16 cells from (gridMinX, gridMinY), each
  // cellWidth x cellHeight (16.16 m, at least 10 m); cells[row][column]
  // points into squareObjects, the shared list of the solid objects whose
  // bounds overlap each cell.
  Fixed gridMinX = 0, gridMinY = 0, gridMaxX = 0, gridMaxY = 0, cellWidth = 0, cellHeight = 0;
  GridCell cells[WORLD_GRID_SIZE][WORLD_GRID_SIZE];
  WorldObject** squareObjects = nullptr;
  // The body lists: one list per cell of the model objects whose bodies lie
  // in it, taken from one node pool sized when the bodies are listed.
  BodyNode* bodyHeads[WORLD_GRID_SIZE][WORLD_GRID_SIZE] = {};
  BodyNode* bodyNodes = nullptr;
  int32_t bodyNodeCount = 0;     // pool size
  int32_t nextBodyNode = 0;      // where the search for a free node starts
  // The bump map.
  uint16_t bumpSeed = 0x75d8;
  int32_t bumpBlobCount = 32;
  int32_t bumpRadius = 48;
  int8_t* bumpMap = nullptr;     // BUMP_MAP_SIZE x BUMP_MAP_SIZE, row by row
  char trackName[32] = {};       // the name the track was opened with, for messages
  // The texture table as the mesh builder reads it (textureRecordCount
  // records, new[]), made by PublishTextureRecords.
  TextureRecord* textureRecords = nullptr;
  int32_t textureRecordCount = 0;
  int32_t pendingObjects = 0;    // objects the file holds, read in phase 5

  // An empty world: lamps lit red (255, 30, 30) and green (30, 255, 30),
  // one default texture record, the bump-map constants.
  World();
  // Clear, then frees the object storage, the grid list and the textures.
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Frees the combined meshes (phase 0), the configurations, the model
  // table, every object, the light schemes and the preload list; empties
  // the path pointers, the lamp objects, the start grid and the places.
  void Clear();

  // Starts loading the track: looks its name up in the built-in table
  // ("Unknown track" before any file is touched), opens
  // "data\wld\<name>.wld" as "KVWORL" up to version 247 ("Track not found";
  // a later version is refused by the file layer), refuses versions below
  // 247 ("Obsolete track"), keeps the choices and makes the world current.
  // The texts go to the screen's message box, or to the message lines
  // without one. Returns 1 when loading has started, 0 on failure (the
  // world then holds nothing).
  int Open(const char* trackName, Screen* messageScreen, const char* trackCode, int rebuild,
           int rebuildLightMap, int config, int reversed, int scheme);

  // Clear, CurrentWorld = this, progress text "Paths", phase 1.
  void MakeCurrent();

  // One step of the staged loader; 1 when the world is ready (also on an
  // idle world), 0 while loading or after a failed load.
  int LoadStep();

  // True while the phase is 1..16.
  bool IsLoading() const { return phase >= 1 && phase <= 16; }

  // Copies the text (cut to the field) into progressText.
  void SetProgressText(const char* text);

  // The selected configuration's name, "Unknown" when none is selected.
  const char* GetConfigName() const;
  // The selected light scheme, or null when the world has none.
  LightScheme* GetLightScheme();
  // The checkpoints of a lap: the loaded layout's count when it is not 0,
  // else the selected configuration's.
  int GetCheckpointCount() const;
  // True when a driving path exists and under 70 % of its nodes lie on road.
  bool IsRallycross() const;

  // Selects configuration n (clamped to 0..configCount) and direction;
  // returns the configuration number when the choice is unchanged, 0 when
  // none is selected, else reads the path rubber and returns the checkpoint
  // set-up's radius (SetupCheckpoints).
  int SelectConfig(int n, int reversed);
  // Selects light scheme n (negative 0, at most schemeCount - 1); a change
  // frees the graphics resources when the program draws.
  void SelectLightScheme(int n);
  // Sets the four path pointers from the selected configuration.
  void SetCurrentPaths();
  // Reverses or restores the selected path and toggles reversed.
  void ReverseSelectedPath();

  // The path rubber file (world/path_rubber.h) of the selected
  // configuration and direction. Load: nothing without a configuration or
  // rubberPath, or when the file cannot be opened; a node count that
  // differs from the path's gives "Path info changed" and resets every
  // slot. Save: written beside the file and renamed over it; "Could not
  // save path rubber" when that fails (the values stay in memory).
  void LoadPathRubber();
  void SavePathRubber();

  // A layout object joined or left the world: the AI knowledge and path
  // rubber are saved first, then the object's index is added (mask 255) to
  // the three base lists of every configuration's path, or removed from
  // those and from every node's change lists.
  void AddObjectToPaths(int index);
  void RemoveObjectFromPaths(int index);
  // Exchanges object indices a and b in every path list.
  void RenumberObjectInPaths(int a, int b);

  // Draws the world for the frame; nothing while loading or rebuilding.
  // With a plane (one of a follower's three, FOLLOWER_PLANE_SIZE bytes)
  // object i is drawn when its route mask has the bit of the selected
  // configuration (bit 0 when none) and plane[i] has bit 1 << bit, whatever
  // its direction mask; without a plane when its route mask has that bit
  // and its direction mask a bit of the direction (1 << reversed, both
  // without a configuration). Then the depth-sorted transparent objects,
  // and unless "No Rubber" has bit 1 or 2 set, the rubber strip of
  // rubberPath from node stripStart to stripEnd and the tyre marks.
  void Draw(const uint8_t* plane, int bit, int shadowCount, int stripStart, int stripEnd);

  // Adds a transparent object to the depth sort with its distance key;
  // when the sort is full, "MAX ALPHA OBS" and the object is drawn at once.
  void QueueTransparent(class MeshWorldObject* object, int key);

  // Enters phase 17 at step 1 ("Rebuilding").
  void StartRebuild(int flag);
  // Enters phase 17 at step 5 ("Preloading") when the world is idle.
  void StartTexturePreload();
  // Frees the combined meshes; phase 0.
  void FreeWorldMeshes();
  // Applies the selected light scheme (light_scheme_apply.cpp): LoadSky;
  // the sun's cosine and sine and the far / near distance ratio (the
  // shadow projection's and the environment map's values); the sun
  // direction (-cos e sin h, cos e cos h, sin e); the road colour; the
  // current view's lower light (ambient colour x level), upper light (sky
  // colour x level), horizon colour (the second colour), scheme value and
  // sun, with its light colours worked out again. While the program draws,
  // the fog range and colour, fog on with the scheme's fog flag, and with
  // recreateLightMap and no light map for the scheme, the flat light map
  // made again.
  void ApplyLightScheme(int recreateLightMap);

  // True when the route mask (bit n: configuration n, bit 0: none
  // selected) has the bit of the selected configuration; configurations
  // beyond the mask's 16 bits have none.
  bool InConfig(uint16_t mask) const { return config >= 0 && config < 16 && ((mask >> config) & 1); }

  // --- The grid, its body lists and the start objects (world_grid*.cpp).
  // checkpointCount = the largest checkpoint number of the surfaces whose
  // checkpoint counts in the selected configuration.
  void CountCheckpoints();
  // ComputeBounds of every object (with all 0 only of objects without a mesh).
  void ComputeObjectBounds(int all);
  // The start objects, the centre and extent of the solid objects, and the
  // grid box (cut to the driving path's outer limits plus 20 m).
  void FindStartObjects();
  // Records one model object as start lamp, start place or pit place.
  void ClassifyStartObject(ModelObject* model);
  // Rebuilds every cell's list of the solid objects of the selected
  // configuration whose bounds overlap the cell (edges included).
  void BuildMapSquares();
  // The columns x0..x1 and rows y0..y1 covered by the circle of the radius
  // about (cx, cy) (16.16 m, truncating division). Returns 0 when the
  // circle lies wholly outside the grid; otherwise clamps all four to
  // 0..15 and returns 1.
  int GetMapSquareRange(int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1, Fixed cx, Fixed cy, Fixed radius) const;
  // Links the object's body into the list of every cell its circle covers
  // (once per cell); a cell for which no free node remains is skipped with
  // "Too many bodies in map squares".
  void AddBodyToMapSquares(ModelObject* object);
  // Unlinks the object from every cell's list and frees its nodes.
  void RemoveBodyFromMapSquares(ModelObject* object);
  // Makes the list of the objects with bodies: frees the old list and pool,
  // keeps the given objects whose body circle touches the grid, sizes the
  // pool for their circles ((d / cellHeight + 2) x (d / cellWidth + 2)
  // nodes each, d the diameter) and adds each to its cells. Returns the
  // number listed.
  int ListBodies(ModelObject* const* objects, int32_t count);
  // Gives every model object of the configuration and direction a body
  // (start places only marked) and lists those inside the grid; a body
  // outside the grid is destroyed at once.
  void CreatePhysicsBodies();
  // Destroys every model object's body and forgets that it was knocked or
  // taken out; empties the body list, pool and heads.
  void FreePhysicsBodies();
  // Frees and recreates the bodies; empties the physics set and puts the
  // race cars back into it.
  void RebuildPhysicsBodies();
  // Deletes world object `index`: it leaves every visibility list and is
  // destroyed; the last object moves into its place, its index exchanged in
  // the lists.
  void DeleteObject(int index);
  // Deletes the layout objects (the last layoutObjectCount objects) after
  // freeing the bodies and emptying the physics set; the cells' object
  // lists are built again so that none keeps a deleted object.
  void ClearLayoutObjects();
  // The camera object index of the area triangle over the point (the
  // highest minimum height below the point wins), or -1.
  int FindCameraForPoint(const FixedVec* point) const;
  // Sets CurrentView from trackside camera object `camera` for the target
  // point (16.16 m) (track_camera.cpp): the eye at the camera's x, y and
  // height. With fixed angles the view takes the camera's heading and pitch;
  // otherwise it is aimed at the target (dir changed only while the
  // horizontal distance exceeds |dz| / 16), its field of view following the
  // distance when the camera zooms by distance without a fixed zoom. *fov
  // gets the field of view (a projection scale like FovScale, at least
  // 0.05); *aimed 1 with fixed angles or either zoom flag (view zoom 1.0),
  // else 0 (view zoom = the distance to the target). 0 and nothing changed
  // when the index names no camera object or there is no current view.
  int ApplyTrackCamera(const FixedVec* target, int camera, float* fov, int32_t* aimed);

  // --- Start places (start_places.cpp).
  // With a start grid its rows x columns (at most 16), else startCount in 1..16.
  int GetStartPositionCount() const;
  // The place of car k: grid place, start place or, with a layout start
  // position, the layout's start (k = 0 or while a car joins) or pit place
  // k; when the place exists nowhere, the origin with heading 0 and, unless
  // quiet, "Error in start positions". gridPosition (may be null) gets the
  // normal place of a car started at the layout's start.
  void GetStartPosition(FixedVec* position, float* heading, int k, int quiet, int gridOnly, FixedVec* gridPosition);
  // Pit place k (z 0) and its heading; with a car and a driving path the
  // car's follower is placed there and the heading is the path's, turned
  // 30 degrees toward the place's side. Without pit place k, start place k.
  void GetPitPosition(FixedVec* position, float* heading, int k, class Car* car);

  // Fills the bump map from the seed, blob count and radius.
  void BuildBumpMap();

  // --- Wind and start lights (wind.cpp, start_lights.cpp).
  // At the start of every race: the light clock to 0; with a race of laps
  // state 0, the first switch at lightDelayMs and all lamps off, else green
  // at once. Outside a multiplayer game, with a race and a wind level, a
  // base wind drawn by PickRandomWind, else no wind; then the wind vector.
  void PrepareStart();
  // One 10 ms step: the wind walks (speed within 0.5..1.5 x base, direction
  // within base +- pi/4, a rate restarting from 0 at a bound); with a race
  // of laps the red lamps light at lightDelayMs, + lightIntervalMs and
  // + 2 x lightIntervalMs of the light clock and green follows at
  // + 3 x lightIntervalMs; the light clock advances by 10 ms.
  void Step();
  // Base and current speed (metres per second) and direction (radians);
  // both rates 0.
  void SetWind(float speed, float direction);
  // wind = (-speed sin(direction + pi), speed cos(direction + pi), 0).
  void ComputeWindVector();
  // The wind part of Step (also updates the wind vector).
  void StepWind();
  // Writes lamp i's lit (lit nonzero) or unlit colour into the material
  // colour it drives; nothing when it drives none or i is not 0..3.
  void SetLamp(int i, int lit);
  // Every lamp unlit, then RefreshLampObjects.
  void AllLampsOff();
  // Forgets the material colour of every lamp.
  void ClearLampTargets();
  // Only in the normal program mode: the second and third lamps take the
  // first's colours and every lamp object drops its mesh to be rebuilt.
  void RefreshLampObjects();
  // The sky of the selected scheme (world_sky.cpp): with graphics and a
  // sky name, skyMaterial and skyMaterialAlt (track-lit) of its texture,
  // the scheme's skyColour from a loaded picture's average colour, and
  // skyEnvTexture from "data\pic\<sky>_E.raw", or "Can't open :" with
  // the name when that picture is missing. Otherwise all three none.
  void LoadSky();
  // Before a display change: every object with a mesh drops the mesh it
  // built (world_object_mesh_release.cpp).
  void ReleaseObjectMeshes();
  // After a display change: LoadSky, every texture record's material again,
  // and the builder's view of the table.
  void ReloadTextures();
  // Makes the mesh builder's view of the texture table (names, colours,
  // mapping, pattern, columns and materials) and, for the current world,
  // hands it to the builder (WorldTextureRecords); done at the end of the
  // texture phase and whenever a build finds the builder's table not ours.
  void PublishTextureRecords();
  // PublishTextureRecords unless the builder already reads ours.
  void UseTextureRecords();
  // State 4, no further switch, all lamps off but the green one, and the
  // race is told it has started (StartCarsOnGreen).
  void SetStartLightsGreen();

 private:
  // One phase each; they return LoadStep's result.
  int LoadPaths();
  int LoadColours();
  int LoadDuplicators();
  int LoadLightSchemes();
  int LoadObjects(uint32_t sliceEnd);
  int LoadLightingInfo();
  int LoadTextures(uint32_t sliceEnd);
  int RebuildStep(uint32_t sliceEnd);
  // Ends a load whose file is damaged: the message names the track (and
  // the detail, when not negative), both files close and the world stays
  // failed.
  int FailLoad(const char* text, int detail = -1);
  // Checks every index that the objects, areas and paths hold against the
  // tables they refer to; false names the first fault.
  bool ReferencesAreSound();
  void CloseFiles();
};

// The loaded world, or null.
extern World* CurrentWorld;
