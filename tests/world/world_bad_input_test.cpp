// Damaged world files: every count and index is checked, a damaged file is
// refused with a message and the program goes on without a world.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "support/temp_folder.h"
#include "world_fixtures.h"

using namespace world_fixtures;

namespace {

// An object of a type the factory does not make: only the common header is
// written for it.
class StrangeObject : public WorldObject {
 public:
  explicit StrangeObject(int type) : type_(type) {}
  void Load(WorldReader*, int) override {}
  void GetPosition(FixedVec*, uint32_t*) override {}
  void SetPosition(const FixedVec*, uint32_t) override {}
  int GetType() override { return type_; }
  void ComputeBounds() override {}

 private:
  int type_;
};

// Loads the files in the working folder; expects the load to fail with a
// message line that starts with the text, and the world to hold no files.
void ExpectRefused(const std::string& start) {
  ClearMessages();
  World* w = new World;
  int r = LoadToEnd(w);
  EXPECT_NE(r, 1);
  EXPECT_EQ(w->loadFailed, 1);
  EXPECT_EQ(w->worldFile.file, nullptr);
  EXPECT_EQ(w->lightFile.file, nullptr);
  EXPECT_EQ(LastMessageLine().rfind(start, 0), 0u) << LastMessageLine();
  EXPECT_EQ(w->LoadStep(), 0);
  // The owner deletes the failed world; nothing is current afterwards.
  delete w;
  EXPECT_EQ(CurrentWorld, nullptr);
}

}  // namespace

TEST(WorldBadInput, UnknownObjectTypesFailTheLoadWithAMessage) {
  for (int type : {0, 3, 5, 7, 12, 16, 200, 255}) {
    SCOPED_TRACE(type);
    TempFolder t;
    {
      World w;
      BuildSmallWorld(&w);
      w.objects[w.objectCount++] = new StrangeObject(type);
      ASSERT_TRUE(WriteWorld(&w, false));
    }
    ExpectRefused("Unknown object type in track file : HV1 " + std::to_string(type));
  }
}

TEST(WorldBadInput, IndicesOutsideTheirTablesAreRefused) {
  const std::function<void(World*)> faults[] = {
      [](World* w) { static_cast<ModelObject*>(w->objects[3])->modelIndex = -2; },
      [](World* w) { static_cast<SurfaceObject*>(w->objects[2])->sectionIndex[1] = 4; },  // a camera
      [](World* w) { static_cast<SurfaceObject*>(w->objects[2])->sectionIndex[0] = 99; },
      [](World* w) { static_cast<SurfaceObject*>(w->objects[2])->edges[0].texture = 2; },
      [](World* w) { static_cast<SurfaceObject*>(w->objects[2])->edges[0].to = 2; },
      [](World* w) { static_cast<SurfaceObject*>(w->objects[2])->curves[1].to = 2; },
      [](World* w) {
        auto* c = static_cast<ChainObject*>(w->objects[0]);
        c->triangleCount = 1;
        c->triangles = new SectionTriangle[1];
        c->triangles[0].points[2] = 2;
      },
      [](World* w) {
        auto* c = static_cast<ChainObject*>(w->objects[0]);
        c->triangleCount = 1;
        c->triangles = new SectionTriangle[1];
        c->triangles[0].texture = 5;
      },
      [](World* w) {
        auto* c = static_cast<ChainObject*>(w->objects[1]);
        c->flags = CF_LINKED;
        c->linkObject[0] = 0;
        c->linkObject[1] = 3;  // a model
      },
      [](World* w) { static_cast<ClothFlag*>(w->objects[7])->texture = 2; },
      [](World* w) { w->areaTriangles[0].points[2] = 3; },
      [](World* w) { w->areaTriangles[0].camera = 3; },  // a model
      [](World* w) { w->configs[0].path.nodes[0].camera = 9; },
      [](World* w) { w->configs[0].path.nodes[1].visibilityChanges[2].entries[0].objectIndex = 9; },
      [](World* w) {
        w->configs[0].path.visibilityBase[1].entries = new ObjectIdEntry[1]{{-4, 255, 0}};
        w->configs[0].path.visibilityBase[1].count = 1;
      },
  };
  int k = 0;
  for (const auto& fault : faults) {
    SCOPED_TRACE(k++);
    TempFolder t;
    {
      World w;
      BuildSmallWorld(&w);
      fault(&w);
      ASSERT_TRUE(WriteWorld(&w, k % 2 == 0));
    }
    ExpectRefused("Damaged track file : HV1");
  }
}

TEST(WorldBadInput, NegativeCountsAndUnknownModelKindsAreRefused) {
  // Faults the writer can still write as given (it follows the counts).
  const std::function<void(World*)> faults[] = {
      [](World* w) { w->areaTriangleCount = -1; },
      [](World* w) { w->areaPointCount = -2; },
      [](World* w) { w->configCount = 0; },
      [](World* w) { w->textures.count = -5; },
      [](World* w) { w->duplicators[0].kind = 2; },
      [](World* w) { w->configs[0].path.lightMaps[0].width = -1; },
  };
  int k = 0;
  for (const auto& fault : faults) {
    SCOPED_TRACE(k++);
    TempFolder t;
    {
      World w;
      BuildSmallWorld(&w);
      World keep;
      BuildSmallWorld(&keep);
      fault(&w);
      bool written = WriteWorld(&w, false);
      // Put the counts back so that the record frees what it holds.
      w.areaPointCount = keep.areaPointCount;
      w.areaTriangleCount = keep.areaTriangleCount;
      w.configCount = keep.configCount;
      w.textures.count = keep.textures.count;
      w.configs[0].path.lightMaps[0].width = keep.configs[0].path.lightMaps[0].width;
      ASSERT_TRUE(written);
    }
    ExpectRefused("Damaged track file : HV1");
  }
}

TEST(WorldBadInput, CountsAboveTheirTablesAreRefused) {
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    ASSERT_TRUE(WriteWorld(&w, false));
  }
  const std::string good = ReadAll(WLD);
  auto le = [](int32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return b;
  };
  // The area points of the small world: count 3, (0, 0), (50 m, 0), (0, 50 m).
  const std::string areas = le(3) + le(0) + le(0) + le(50 * M) + le(0) + le(0) + le(50 * M);
  const size_t at = good.find(areas);
  ASSERT_NE(at, std::string::npos);
  for (int32_t count : {WORLD_MAX_AREA_POINTS + 1, 1 << 30}) {
    SCOPED_TRACE(count);
    std::string bytes = good;
    bytes.replace(at, 4, le(count));
    WriteAll(WLD, bytes);
    ExpectRefused("Damaged track file : HV1");
  }
}

TEST(WorldBadInput, HugeCountsInTheFileAreRefusedBeforeAnythingIsAllocated) {
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    ASSERT_TRUE(WriteWorld(&w, false));
  }
  std::string good = ReadAll(WLD);
  // The configuration count sits after the header and the twelve floats.
  for (int value : {0, -1, 33, 0x7FFF}) {
    SCOPED_TRACE(value);
    std::string bytes = good;
    bytes[8 + 48] = static_cast<char>(value & 0xFF);
    bytes[8 + 49] = static_cast<char>((value >> 8) & 0xFF);
    WriteAll(WLD, bytes);
    ExpectRefused("Damaged track file : HV1");
  }
  // The node count of the first path, after the name and the path's flags
  // and four bytes.
  std::string bytes = good;
  const size_t nodeCount = 8 + 48 + 4 + 16 + 8;
  bytes[nodeCount + 3] = 0x20;
  WriteAll(WLD, bytes);
  ExpectRefused("Damaged track file : HV1");
}

TEST(WorldBadInput, CutOffFilesAreRefused) {
  for (bool light : {false, true}) {
    TempFolder t;
    {
      World w;
      BuildSmallWorld(&w);
      ASSERT_TRUE(WriteWorld(&w, light));
    }
    const char* path = light ? LGH : WLD;
    std::string good = ReadAll(path);
    for (double fraction : {0.05, 0.2, 0.4, 0.6, 0.8, 0.95, 0.999}) {
      SCOPED_TRACE(std::to_string(light) + " " + std::to_string(fraction));
      WriteAll(path, good.substr(0, static_cast<size_t>(good.size() * fraction)));
      ExpectRefused("Damaged track file : HV1");
    }
  }
}

// Positions beyond 8192 m, or section values that are not numbers, would
// overflow the 16.16 sums of the surface build: such a world is refused.
TEST(WorldBadInput, PositionsOutsideTheWorldAreRefused) {
  const std::function<void(World*)> faults[] = {
      [](World* w) { w->objects[3]->x = 0x7FFF0000; },
      [](World* w) { w->objects[0]->y = -WORLD_COORDINATE_LIMIT - 1; },
      [](World* w) { static_cast<ChainObject*>(w->objects[1])->points[0].across = INT32_MAX; },
      [](World* w) { static_cast<ChainObject*>(w->objects[1])->points[1].height = INT32_MIN; },
      [](World* w) { static_cast<ChainObject*>(w->objects[0])->points[0].slope = NAN; },
      [](World* w) { static_cast<ChainObject*>(w->objects[0])->points[1].angle = INFINITY; },
      [](World* w) { static_cast<ChainObject*>(w->objects[1])->heading = -INFINITY; },
      [](World* w) { w->configs[0].path.nodes[1].centre.x = INT32_MIN; },
      [](World* w) {
        FixedVec at{};
        Add(w, new TreeObject(&at))->baseHeight = 5.6e31f;
      },
      [](World* w) {
        FixedVec at{};
        Add(w, new TreeObject(&at))->baseHeight = NAN;
      },
  };
  int k = 0;
  for (const auto& fault : faults) {
    SCOPED_TRACE(k++);
    TempFolder t;
    {
      World w;
      BuildSmallWorld(&w);
      fault(&w);
      ASSERT_TRUE(WriteWorld(&w, false));
    }
    ExpectRefused("Damaged track file : HV1");
  }
}

// The steepest slopes and angles a section can hold, at the edge of the
// world, still build their surfaces without overflow.
TEST(WorldBadInput, ExtremeSectionValuesStillBuild) {
  const std::function<void(World*)> extremes[] = {
      [](World* w) {
        for (int i = 0; i < 2; ++i)
          for (int p = 0; p < 2; ++p) static_cast<ChainObject*>(w->objects[i])->points[p].slope = 3.0e38f;
      },
      [](World* w) { static_cast<SurfaceObject*>(w->objects[2])->curves[0].startSlope = -3.0e38f; },
      [](World* w) {
        auto* model = static_cast<ModelObject*>(w->objects[3]);
        model->heading = INFINITY;
        model->pitch = 3.0e38f;
        model->roll = NAN;
      },
      [](World* w) { static_cast<ChainObject*>(w->objects[0])->points[1].angle = 1.0e30f; },
      [](World* w) {
        for (int i = 0; i < 2; ++i) {
          auto* c = static_cast<ChainObject*>(w->objects[i]);
          c->x = WORLD_COORDINATE_LIMIT - i;
          c->points[0].across = -WORLD_COORDINATE_LIMIT;
          c->points[1].height = WORLD_COORDINATE_LIMIT;
        }
      },
  };
  int k = 0;
  for (const auto& extreme : extremes) {
    SCOPED_TRACE(k++);
    TempFolder t;
    {
      World w;
      BuildSmallWorld(&w);
      extreme(&w);
      ASSERT_TRUE(WriteWorld(&w, false));
    }
    World* w = new World;
    EXPECT_EQ(LoadToEnd(w), 1);
    delete w;
    EXPECT_EQ(CurrentWorld, nullptr);
  }
}
