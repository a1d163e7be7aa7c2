// Opening a track: the track table, the file's version, the light file and
// the values the caller passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/message_dialog.h"
#include "ui/screen.h"
#include "platform/clock.h"
#include "support/temp_folder.h"
#include "world/track_table.h"
#include "world_fixtures.h"

using namespace world_fixtures;

namespace {


// A single static screen, zero-initialised. Passing it sends errors to the message dialog; passing
// null sends them to the message lines.
Screen* AScreen() {
  static Screen d{};
  return &d;
}

// Rewrites the version byte of the world file.
void SetVersion(int version) {
  std::string bytes = ReadAll(WLD);
  // The version is the last byte of the 8-byte file header. For 247 the cast may give a negative
  // char, but the stored byte is the same.
  bytes[7] = static_cast<char>(version);
  WriteAll(WLD, bytes);
}

}  // namespace

TEST(TrackTable, FindsNamesWithoutRegardToCase) {
  ASSERT_NE(FindTrack("hv1"), nullptr);
  EXPECT_STREQ(FindTrack("Hv1")->shortCode, "HV");
  EXPECT_EQ(FindTrack("HV2"), nullptr);
  EXPECT_EQ(FindTrack(""), nullptr);
  // A null name is a valid question and is answered like an unknown one.
  EXPECT_EQ(FindTrack(nullptr), nullptr);
}

TEST(WorldOpen, UnknownTrackIsRefusedBeforeAnyFileIsOpened) {
  TempFolder t;
  // A perfectly good file under a name the table does not know.
  World w;
  BuildSmallWorld(&w);
  ASSERT_TRUE(WriteWorld(&w, false));
  // The renamed file is complete and readable, so the refusal can come from the track table alone.
  std::rename(WLD, "data/wld/XX9.wld");
  World other;
  EXPECT_EQ(other.Open("XX9", AScreen(), "XX", 1, 0, 1, 0, 0), 0);
  EXPECT_STREQ(LastDialogMessage(), "Unknown track");
  EXPECT_EQ(other.phase, 0);
  EXPECT_EQ(other.worldFile.file, nullptr);
  // A refused world must not become the current one.
  EXPECT_NE(CurrentWorld, &other);
}

TEST(WorldOpen, VersionsOtherThan247AreRefused) {
  struct Case {
    int version;
    int result;
    const char* message;  // start of the message box text
  } cases[] = {
      {246, 0, "Obsolete track"},
      {100, 0, "Obsolete track"},
      {248, 0, "File was created by a later version :"},
      {247, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TempFolder t;
    {
      World w;
      BuildSmallWorld(&w);
      ASSERT_TRUE(WriteWorld(&w, false));
    }
    SetVersion(c.version);
    // Empties the dialog text left by the previous case; otherwise the accepted version 247 would
    // seem to have raised a message.
    ShowMessage(nullptr, "");
    World w;
    EXPECT_EQ(w.Open(TRACK, AScreen(), CODE, 0, 0, 1, 0, 0), c.result);
    if (c.message) {
      // rfind with position 0 matches at the start only, so the text may go on after the expected
      // words.
      EXPECT_EQ(std::string(LastDialogMessage()).rfind(c.message, 0), 0u) << LastDialogMessage();
      EXPECT_EQ(w.phase, 0);
      EXPECT_EQ(w.worldFile.file, nullptr);
    } else {
      EXPECT_STREQ(LastDialogMessage(), "");
      // A successful Open leaves the loader in phase 1 with the world file open; the reading is
      // left to LoadStep.
      EXPECT_EQ(w.phase, 1);
      EXPECT_EQ(CurrentWorld, &w);
      EXPECT_STREQ(w.progressText, "Paths");
    }
  }
}

TEST(WorldOpen, MissingWorldFileAndNoScreenGoToTheMessageLines) {
  TempFolder t;
  ClearMessages();
  World w;
  // The track name is in the table, so the lookup succeeds and it is the file itself that is
  // missing in the empty folder.
  EXPECT_EQ(w.Open(TRACK, nullptr, CODE, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(LastMessageLine(), "Track not found");
}

TEST(WorldOpen, MissingLightFileStopsTheLoadForGood) {
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    ASSERT_TRUE(WriteWorld(&w, true));
  }
  // The world file was written along with a light file, which is now taken away.
  std::remove(LGH);
  ClearMessages();
  World w;
  // Open still succeeds here, because the missing light file is noticed by the first LoadStep.
  ASSERT_EQ(w.Open(TRACK, nullptr, CODE, 0, 0, 1, 0, 0), 1);
  // After the failure LoadStep keeps answering 0, the same as "not finished yet". A loop that
  // waits for 1 must therefore also test loadFailed, or it would not end.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.LoadStep(), 0);
  EXPECT_EQ(w.loadFailed, 1);
  EXPECT_EQ(w.phase, 1);
  EXPECT_STREQ(w.progressText, "Paths");
  EXPECT_EQ(w.worldFile.file, nullptr);
  EXPECT_EQ(LastMessageLine(), "WLD : MISSING FILE");
}

TEST(WorldOpen, FarDistanceIsCappedWithTheNearOneScaledAlike) {
  struct Case {
    float far, near, wantFar, wantNear;
  } cases[] = {
      {8192.0f, 2048.0f, 4096.0f, 1024.0f},
      {5000.0f, 1000.0f, 4096.0f, 819.2f},
      {4096.0f, 512.0f, 4096.0f, 512.0f},
      {3000.0f, 750.0f, 3000.0f, 750.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.far);
    TempFolder t;
    {
      World w;
      BuildSmallWorld(&w);
      w.farDistance = c.far;
      w.nearDistance = c.near;
      ASSERT_TRUE(WriteWorld(&w, false));
    }
    World w;
    ASSERT_EQ(LoadToEnd(&w), 1);
    // For 5000 and 1000 the factor is 4096 / 5000 = 0.8192, so the near distance becomes 819.2. A
    // far distance of exactly 4096 or less leaves both as they were.
    EXPECT_FLOAT_EQ(w.farDistance, c.wantFar);
    EXPECT_NEAR(w.nearDistance, c.wantNear, 0.01f);
  }
}

TEST(WorldOpen, ConfigurationAndSchemeAreClamped) {
  struct Case {
    int config, scheme, wantConfig, wantScheme;
  } cases[] = {{0, -3, 1, 0}, {7, 9, 1, 0}, {1, 0, 1, 0}};
  // Configurations count from 1 and schemes from 0: with one configuration both 0 and 7 become 1,
  // while the schemes -3 and 9 become 0.
  for (const Case& c : cases) {
    TempFolder t;
    {
      World w;
      BuildSmallWorld(&w);
      ASSERT_TRUE(WriteWorld(&w, false));
    }
    World w;
    // The 1 before the scheme asks for the reversed direction.
    ASSERT_EQ(w.Open(TRACK, nullptr, CODE, 0, 0, c.config, 1, c.scheme), 1);
    while (w.LoadStep() == 0 && !w.loadFailed) {
    }
    EXPECT_EQ(w.config, c.wantConfig);
    EXPECT_EQ(w.scheme, c.wantScheme);
    // The path is not reversible: reverse was asked and not granted.
    EXPECT_EQ(w.reversed, 0);
    EXPECT_STREQ(w.GetConfigName(), "Loop");
  }
}

TEST(World, QueriesOfAnEmptyWorld) {
  World w;
  // A world with nothing to load reports that it is finished at once.
  EXPECT_EQ(w.LoadStep(), 1);
  EXPECT_STREQ(w.progressText, "FINISHED");
  // Configuration numbers start at 1, so 0 names none and the fallback name is given.
  w.config = 0;
  EXPECT_STREQ(w.GetConfigName(), "Unknown");
  EXPECT_EQ(w.GetLightScheme(), nullptr);
  EXPECT_FALSE(w.IsRallycross());
  EXPECT_FALSE(w.IsLoading());
  EXPECT_FLOAT_EQ(w.gravity, -9.81f);
  EXPECT_FLOAT_EQ(w.crowdDensity, 0.5f);
  // Even an empty world holds one texture record.
  EXPECT_EQ(w.textures.count, 1);
  EXPECT_EQ(w.lamps[0].lit.r, 255);
  EXPECT_EQ(w.lamps[3].lit.g, 255);
  EXPECT_TRUE(w.lamps[2].lit.flags & LAMP_PRESENT);
}

TEST(World, SelectingConfigurationsAndDirections) {
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    // Without this flag a request for the reversed direction is not granted.
    w.configs[0].path.flags |= PATH_REVERSIBLE;
    ASSERT_TRUE(WriteWorld(&w, false));
  }
  World w;
  ASSERT_EQ(LoadToEnd(&w), 1);
  // Copied by value before the direction changes, because reversing rearranges the nodes in place.
  const Fixed firstX = w.configs[0].path.nodes[0].centre.x;
  // The same choice does nothing and answers the configuration.
  EXPECT_EQ(w.SelectConfig(1, 0), 1);
  // Reversed: the node order turns round and the limits swap sides; a
  // change answers the checkpoint set-up's radius (the path spans 0..9 m).
  EXPECT_EQ(w.SelectConfig(1, 1), 9 * M / 2);
  EXPECT_EQ(w.reversed, 1);
  const PathNode& n0 = w.configs[0].path.nodes[0];
  // The node that was last, at 9 m, is now the first, and its direction points the other way.
  EXPECT_EQ(n0.centre.x, 9 * M);
  EXPECT_FLOAT_EQ(n0.direction[0], -1.0f);
  EXPECT_FLOAT_EQ(n0.roadLow, -4.0f);
  // The 2 x 2 light map {1, 2, 3, 4} reversed and turned left by 24 x 6.
  const uint32_t* texels = w.configs[0].path.lightMaps[0].texels;
  EXPECT_EQ(std::vector<uint32_t>(texels, texels + 4), (std::vector<uint32_t>{4, 3, 2, 1}));
  // Back to the normal direction restores the file order.
  EXPECT_EQ(w.SelectConfig(1, 0), 9 * M / 2);
  EXPECT_EQ(w.reversed, 0);
  // Turning back must undo the reversal completely, for nodes and light map alike, so repeated
  // switching does not pile up changes.
  EXPECT_EQ(w.configs[0].path.nodes[0].centre.x, firstX);
  EXPECT_EQ(w.configs[0].path.lightMaps[0].texels[0], 1u);
  // No configuration: the paths are gone.
  EXPECT_EQ(w.SelectConfig(-2, 0), 0);
  EXPECT_EQ(w.currentPath, nullptr);
  EXPECT_EQ(w.drivingPath, nullptr);
}

TEST(World, OpenRoutePathPointers) {
  World w;
  w.configCount = 1;
  // The array is handed to the world by hand, without a load; configCount has to match its length.
  w.configs = new TrackConfig[1];
  w.config = 1;
  struct Case {
    int flags, nodes;
    bool withNodes, rubber, driving;
  } cases[] = {
      {PATH_CLOSED | PATH_DRIVING, 3, true, true, true},
      {PATH_DRIVING, 3, true, false, true},
      {PATH_CLOSED, 0, false, false, false},
  };
  for (const Case& c : cases) {
    w.configs[0].path.flags = c.flags;
    w.configs[0].path.nodeCount = c.nodes;
    // The pointers are worked out again from the flags and node count. A driving path with nodes
    // but not closed gets no rubber path, and a path without nodes is still the current path while
    // the other three pointers are null.
    w.SetCurrentPaths();
    EXPECT_EQ(w.currentPath, &w.configs[0].path);
    EXPECT_EQ(w.pathWithNodes != nullptr, c.withNodes);
    EXPECT_EQ(w.rubberPath != nullptr, c.rubber);
    EXPECT_EQ(w.drivingPath != nullptr, c.driving);
  }
  // No node array was made for the counts used above, so the count is zero when the world is
  // destroyed.
  w.configs[0].path.nodeCount = 0;
}

TEST(World, LightSchemeSelectionIsClamped) {
  World w;
  w.schemeCount = 3;
  // The parentheses zero the plain members of the new schemes.
  w.schemes = new LightScheme[3]();
  w.SelectLightScheme(-4);
  EXPECT_EQ(w.scheme, 0);
  w.SelectLightScheme(9);
  // With three schemes the last index is 2, so 9 ends there and -4 ends at 0.
  EXPECT_EQ(w.scheme, 2);
  w.SelectLightScheme(1);
  EXPECT_EQ(&w.schemes[1], w.GetLightScheme());
}

TEST(World, DeletingTheCurrentWorldClearsThePointer) {
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    ASSERT_TRUE(WriteWorld(&w, false));
  }
  // Made on the heap so that its destructor runs before the final check.
  World* w = new World;
  ASSERT_EQ(w->Open(TRACK, nullptr, CODE, 0, 0, 1, 0, 0), 1);
  EXPECT_EQ(CurrentWorld, w);
  delete w;
  // CurrentWorld must not be left pointing at freed memory.
  EXPECT_EQ(CurrentWorld, nullptr);
}

TEST(WorldOpen, NamesAndCodesReachThePathsOnlyInTheTablesForm) {
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    ASSERT_TRUE(WriteWorld(&w, true));
  }
  struct Case {
    const char* name;
    const char* code;
    const char* wantCode;
  } cases[] = {{"hv1", "HV", "HV"}, {"HV1", "./", "HV"}, {"Hv1", "", "HV"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMessages();
    World w;
    ASSERT_EQ(w.Open(c.name, nullptr, c.code, 0, 0, 1, 0, 0), 1);
    // The stored code is the table's own: "./" and an empty code both end up as "HV", so the
    // caller's text does not get into a path.
    EXPECT_STREQ(w.trackCode, c.wantCode);
    while (w.LoadStep() == 0 && !w.loadFailed) {
    }
    // A light file that could not be found would set loadFailed, so this also shows that the path
    // to it was built correctly.
    EXPECT_EQ(w.loadFailed, 0) << LastMessageLine();
  }
}

TEST(WorldOpen, LampColoursAreMarkedPresent) {
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    // The colours are written with flags of 0, so the present mark seen after loading was set by
    // the loader and not read from the file.
    for (LampColour& l : w.lamps) l.lit = {9, 8, 7, 0};
    w.lamps[3].lit = {1, 200, 2, 0};
    ASSERT_TRUE(WriteWorld(&w, false));
  }
  World w;
  ASSERT_EQ(LoadToEnd(&w), 1);
  for (const LampColour& l : w.lamps) EXPECT_TRUE(l.lit.flags & LAMP_PRESENT);
  EXPECT_EQ(w.lamps[0].lit.r, 9);
  EXPECT_EQ(w.lamps[3].lit.g, 200);
}

TEST(World, AWorldDeletedWhileReadingObjectsLeavesNoLoadingFlag) {
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    ASSERT_TRUE(WriteWorld(&w, false));
  }
  SetFakeTickCount(true, 500);
  // With a slice of 0 each call reads a single object, which lets the loop below stop in the
  // middle of the object phase.
  WorldLoadSliceMs = 0;
  World* w = new World;
  ASSERT_EQ(w->Open(TRACK, nullptr, CODE, 0, 0, 1, 0, 0), 1);
  while (w->phase != 5 || w->objectCount == 0) w->LoadStep();
  EXPECT_TRUE(WorldObjectsLoading);
  delete w;
  // The flag is global and outlives the world, so the destructor has to clear it. Left set, it
  // would affect objects made later, which the second half of the test checks.
  EXPECT_FALSE(WorldObjectsLoading);
  WorldLoadSliceMs = 40;
  SetFakeTickCount(false, 0);
  // An object made now gets one lighting entry per scheme at once.
  World current;
  // Only the count is set, with no scheme array behind it, since the new surface takes its number
  // of lighting entries from the current world's count.
  current.schemeCount = 2;
  CurrentWorld = &current;
  SurfaceObject s;
  EXPECT_EQ(s.lightingCount, 2);
  // `current` is a local object, so the global pointer is cleared before it goes out of scope.
  CurrentWorld = nullptr;
  // The count returns to 0 so that the destructor finds it in step with the missing array.
  current.schemeCount = 0;
}
