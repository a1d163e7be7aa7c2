// The staged loader: the phases in order, the time slices of the long
// phases, the texture branch and the rebuild phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/temp_folder.h"
#include "base/program_mode.h"
#include "base/config.h"
#include "gfx/engine/engine_device.h"
#include "world_fixtures.h"

using namespace world_fixtures;

namespace {

// Restores the loader's globals after a test. The trig tables are built
// first, as at start-up: without them every cross-section point lies on its
// section's centre and no path node finds the ground under it. "Max Tex
// Res" stays 0 as before any settings or device are made (tests that open
// a device set it): with it, a texture record without a picture takes the
// default average colour when its material is loaded.
struct LoaderSettings {
  LoaderSettings() : savedMaxTexRes(CfgMaxTexRes) {
    SetFakeTickCount(true, 1000);
    BuildTrigTables();
    CfgMaxTexRes = 0;
  }
  ~LoaderSettings() {
    CfgMaxTexRes = savedMaxTexRes;
    WorldLoadSliceMs = 40;
    CfgCustomTextures = 0;
    CfgSimpleTrack = 0;
    ProgramMode = MODE_NORMAL;
    SetFakeTickCount(false, 0);
  }
  int32_t savedMaxTexRes;
};

// Loads step by step and records the progress text after each call.
std::vector<std::string> Texts(World* w, int rebuild, std::vector<int>* phases = nullptr) {
  std::vector<std::string> texts;
  EXPECT_EQ(w->Open(TRACK, nullptr, CODE, rebuild, 0, 1, 0, 0), 1);
  for (int i = 0; i < 1000; ++i) {
    int r = w->LoadStep();
    if (phases) phases->push_back(w->phase);
    if (texts.empty() || texts.back() != w->progressText) texts.push_back(w->progressText);
    if (r == 1 || w->loadFailed) break;
  }
  return texts;
}

}  // namespace

TEST(WorldLoad, PhasesRunInOrderWithTheirTexts) {
  LoaderSettings s;
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    ASSERT_TRUE(WriteWorld(&w, true));
  }
  ClearMessages();
  World w;
  std::vector<int> phases;
  std::vector<std::string> texts = Texts(&w, 0, &phases);
  const std::vector<std::string> want = {
      "Colours", "Duplicators", "Light schemes", "Reading objects", "Lighting info", "Bump textures",
      "Initialising colours", "Check points", "Extra data", "Start objects", "Map squares",
      "Path initialisation", "Loading textures", "Path adjustment", "FINISHED"};
  EXPECT_EQ(texts, want);
  // One phase per call, 14 skipped with custom textures off.
  const std::vector<int> wantPhases = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 0};
  EXPECT_EQ(phases, wantPhases);
  EXPECT_EQ(Messages.count, 0);
  EXPECT_EQ(w.worldFile.file, nullptr);
  EXPECT_EQ(w.lightFile.file, nullptr);
}

TEST(WorldLoad, CustomTexturesRecomputeTheAverageColours) {
  LoaderSettings s;
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    ASSERT_TRUE(WriteWorld(&w, false));
  }
  CfgCustomTextures = 1;
  World w;
  std::vector<std::string> texts = Texts(&w, 0);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[texts.size() - 4], "Average colours");
  EXPECT_EQ(texts.back(), "FINISHED");
}

TEST(WorldLoad, RebuildRunsAfterTheLoadOnlyWhenTheProgramDraws) {
  LoaderSettings s;
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    ASSERT_TRUE(WriteWorld(&w, false));
  }
  {
    World w;
    std::vector<int> phases;
    std::vector<std::string> texts = Texts(&w, 1, &phases);
    const std::vector<std::string> tail(texts.end() - 8, texts.end());
    const std::vector<std::string> want = {"Path adjustment",     "Rebuilding",       "Generating [high]",
                                           "Generating [medium]", "Generating [low]", "Generating [lowest]",
                                           "Preloading",          "FINISHED"};
    EXPECT_EQ(tail, want);
    EXPECT_NE(std::find(phases.begin(), phases.end(), WORLD_PHASE_REBUILD), phases.end());
    EXPECT_EQ(texts.back(), "FINISHED");
    EXPECT_EQ(w.phase, 0);
    EXPECT_EQ(w.preloadNames, nullptr);
    EXPECT_NEAR(w.distanceRatio, 5.0f, 1e-5f);
  }
  {
    CfgSimpleTrack = 2;
    World w;
    std::vector<std::string> texts = Texts(&w, 1);
    const std::vector<std::string> tail(texts.end() - 4, texts.end());
    const std::vector<std::string> want = {"Path adjustment", "Rebuilding", "Preloading", "FINISHED"};
    EXPECT_EQ(tail, want);
    CfgSimpleTrack = 0;
  }
  ProgramMode = MODE_NOGFX;
  World w;
  std::vector<int> phases;
  Texts(&w, 1, &phases);
  EXPECT_EQ(std::find(phases.begin(), phases.end(), WORLD_PHASE_REBUILD), phases.end());
}

TEST(WorldLoad, ObjectsAreReadInTimeSlices) {
  LoaderSettings s;
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    ASSERT_TRUE(WriteWorld(&w, false));
  }
  struct Case {
    int sliceMs;
    int callsInPhase5;
  } cases[] = {{0, 9}, {40, 1}};  // the small world holds nine objects
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sliceMs);
    WorldLoadSliceMs = c.sliceMs;
    World w;
    std::vector<int> phases;
    Texts(&w, 0, &phases);
    // The phase-4 call and every object call but the last leave the loader
    // in phase 5: as many as the calls phase 5 takes.
    EXPECT_EQ(std::count(phases.begin(), phases.end(), 5), c.callsInPhase5);
    EXPECT_EQ(w.objectCount, 9);
  }
}

TEST(WorldLoad, AWorldWithoutObjectsPassesTheObjectPhaseInOneCall) {
  LoaderSettings s;
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    for (int i = 0; i < w.objectCount; ++i) delete w.objects[i];
    w.objectCount = 0;
    w.areaTriangleCount = 0;
    w.configs[0].path.nodes[1].visibilityChanges[2] = ObjectIdList();
    w.configs[0].path.nodes[2].camera = -1;
    ASSERT_TRUE(WriteWorld(&w, false));
  }
  WorldLoadSliceMs = 0;
  World w;
  std::vector<int> phases;
  Texts(&w, 0, &phases);
  EXPECT_EQ(std::count(phases.begin(), phases.end(), 5), 1);
  EXPECT_EQ(w.phase, 0);
  EXPECT_EQ(w.loadFailed, 0);
}

TEST(WorldLoad, WhatIsReadIsWhatWasWritten) {
  LoaderSettings s;
  for (bool light : {false, true}) {
    SCOPED_TRACE(light);
    TempFolder t;
    {
      World w;
      BuildSmallWorld(&w);
      ASSERT_TRUE(WriteWorld(&w, light));
    }
    const std::string wld = ReadAll(WLD), lgh = ReadAll(LGH);
    World w;
    ASSERT_EQ(LoadToEnd(&w), 1);
    // Written again from the loaded record, the files come out the same.
    ASSERT_EQ(WriteWorldFile(&w, "again.wld", light ? "again.lgh" : nullptr), 1);
    EXPECT_EQ(ReadAll("again.wld"), wld);
    if (light) {
      EXPECT_EQ(ReadAll("again.lgh"), lgh);
    }
    // A few fields by name.
    EXPECT_EQ(w.duplicators[0].object->pointCount, 3);
    EXPECT_EQ(w.areaTriangles[0].camera, 4);
    EXPECT_EQ(w.lightDelayMs, 1500);
    EXPECT_FLOAT_EQ(w.crowdDensity, 0.25f);
    auto* surface = static_cast<SurfaceObject*>(w.objects[2]);
    EXPECT_EQ(surface->sections[0], w.objects[0]);
    EXPECT_EQ(surface->sections[1], w.objects[1]);
    EXPECT_EQ(surface->x, 5 * M);  // midway between its sections
    EXPECT_EQ(surface->lighting[0].flags, 3);
    EXPECT_EQ(surface->lighting[0].levels[1].cExtra, 42);
    EXPECT_EQ(w.configs[0].path.lightMaps[0].extra[3], 8u);
    EXPECT_EQ(w.configs[0].path.nodes[1].visibilityChanges[2].entries[0].objectIndex, 5);
  }
}

TEST(WorldLoad, BumpMapIsFixedBoundedAndTiles) {
  World a, b;
  a.BuildBumpMap();
  b.BuildBumpMap();
  ASSERT_EQ(std::memcmp(a.bumpMap, b.bumpMap, BUMP_MAP_SIZE * BUMP_MAP_SIZE), 0);
  int lowest = 0, highest = 0, interior = 0, seam = 0;
  for (int r = 0; r < BUMP_MAP_SIZE; ++r)
    for (int c = 0; c < BUMP_MAP_SIZE; ++c) {
      int v = a.bumpMap[r * BUMP_MAP_SIZE + c];
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
      int right = a.bumpMap[r * BUMP_MAP_SIZE + (c + 1) % BUMP_MAP_SIZE];
      int below = a.bumpMap[((r + 1) % BUMP_MAP_SIZE) * BUMP_MAP_SIZE + c];
      int step = std::max(std::abs(v - right), std::abs(v - below));
      if (c == BUMP_MAP_SIZE - 1 || r == BUMP_MAP_SIZE - 1) {
        seam = std::max(seam, step);
      } else {
        interior = std::max(interior, step);
      }
    }
  EXPECT_GE(lowest, -64);
  EXPECT_LE(highest, 64);
  EXPECT_LT(lowest, 0);
  EXPECT_GT(highest, 0);
  // Across the wrap the map changes no faster than anywhere inside it.
  EXPECT_LE(seam, interior);
}

// The map is worked out once and copied into each world: a world with
// other blob values gets a map of its own, and the next world with the
// usual values the usual map again.
TEST(WorldLoad, BumpMapFollowsTheBlobValuesOfEachWorld) {
  World usual, other, again;
  usual.BuildBumpMap();
  other.bumpSeed = static_cast<uint16_t>(usual.bumpSeed + 1);
  other.BuildBumpMap();
  again.BuildBumpMap();
  EXPECT_NE(std::memcmp(usual.bumpMap, other.bumpMap, BUMP_MAP_SIZE * BUMP_MAP_SIZE), 0);
  EXPECT_EQ(std::memcmp(usual.bumpMap, again.bumpMap, BUMP_MAP_SIZE * BUMP_MAP_SIZE), 0);
  EXPECT_NE(usual.bumpMap, again.bumpMap) << "each world owns its copy";
  // A world's own copy changes nothing of the next world's.
  usual.bumpMap[0] = static_cast<int8_t>(usual.bumpMap[0] + 1);
  World fourth;
  fourth.BuildBumpMap();
  EXPECT_EQ(fourth.bumpMap[0], again.bumpMap[0]);
}

TEST(WorldLoad, PreloadListHoldsEachUsedNameOnceUpTo256) {
  struct Case {
    int used, unused;
    bool duplicates;
    int wantCount;
    bool tooMany;
  } cases[] = {{3, 2, false, 3, false}, {4, 0, true, 2, false}, {300, 0, false, 256, true}, {0, 5, false, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.used);
    World w;
    w.textures.Free();
    w.textures.count = c.used + c.unused;
    w.textures.records = new TrackTexture[w.textures.count];
    for (int i = 0; i < w.textures.count; ++i) {
      // With duplicates the names come in pairs that differ only in case.
      int n = c.duplicates ? i / 2 : i;
      std::snprintf(w.textures.records[i].textureName, 16, (c.duplicates && i % 2) ? "PIC%d" : "pic%d", n);
      if (i < c.used) w.textures.records[i].flags = 4;
    }
    ClearMessages();
    w.StartTexturePreload();
    EXPECT_EQ(w.phase, WORLD_PHASE_REBUILD);
    EXPECT_STREQ(w.progressText, "Preloading");
    int r = w.LoadStep();
    if (c.wantCount) {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(w.preloadCount, c.wantCount);
      r = w.LoadStep();
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(LastMessageLine(), c.tooMany ? "Too many textures" : "");
    EXPECT_STREQ(w.progressText, "FINISHED");
    EXPECT_EQ(w.preloadNames, nullptr);
  }
  // Only an idle world starts preloading.
  World busy;
  busy.phase = 3;
  busy.StartTexturePreload();
  EXPECT_EQ(busy.phase, 3);
}
