/*
 * Writes small helmet files into a temporary folder and checks what loading and building make of
 * them. A test writes the file and loads it into the helmet's object; building then puts the
 * colour and skin into that object and makes meshes from it. Building again reuses the loaded
 * object, so each build must replace what the one before it left. The program mode is a global
 * that decides whether anything is built, so the fixture sets it before and after each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/command_line.h"
#include "base/fixed_math.h"
#include "gfx/mesh_object.h"
#include "gfx/object3d.h"
#include "gfx/object3d_write.h"
#include "support/temp_folder.h"
#include "vehicle/helmet.h"
#include "vehicle/helmet_colour.h"
#include "gfx/engine/mesh.h"
#include "gfx/special_textures.h"

namespace {

// A helmet of one triangle per colour entry, the entries named as given,
// two levels, and a skin texture entry next to a plain one.
void WriteHelmetFile(const std::vector<std::string>& names) {
  std::filesystem::create_directories("data/hmn");
  Object3D o;
  InitObject3D(&o);
  o.lodCount = 2;
  const int n = static_cast<int>(names.size());
  o.pointCount = 3;
  o.points = new ObjectPoint[3]();
  o.points[1].position = {65536, 0, 0};
  o.points[2].position = {0, 65536, 0};
  // One triangle more than there are colours: the first n go to level 0 and the last to level 1.
  // Two names give three triangles, two of them in level 0.
  o.triangleCount = static_cast<uint16_t>(n + 1);
  // The parentheses zero the array, so corner 0 of each triangle is already point 0 and need not
  // be set.
  o.triangles = new ObjectTriangle[n + 1]();
  for (int i = 0; i <= n; ++i) {
    o.triangles[i].colourSlot = static_cast<uint16_t>(i < n ? i : 0);
    o.triangles[i].corners[1] = 1;
    o.triangles[i].corners[2] = 2;
    o.triangles[i].level = i < n ? 0 : 1;
  }
  o.mappingSlotCount = 1;
  o.mappingSlots = new MappingSlot[1]();
  o.colours.Allocate(1, n);
  for (int i = 0; i < n; ++i) {
    o.colours.entries[i].colour = {10, 20, 30, 0};
    std::snprintf(o.colours.entries[i].name, sizeof o.colours.entries[i].name, "%s", names[i].c_str());
  }
  o.textures.count = 2;
  o.textures.items = new TextureEntry[2]();
  // This flag marks the entry as the skin. Entry 1 leaves it at 0 and must keep its own name
  // through a build.
  o.textures.items[0].flags[0] = 1;
  std::snprintf(o.textures.items[0].name, 16, "old_skin");
  std::snprintf(o.textures.items[1].name, 16, "visor_tex");
  o.surfaces.count = 1;
  o.surfaces.items = new SurfaceEntry[1]();
  o.surfaces.items[0].texture = 255;
  o.mappings.count = 1;
  o.mappings.items = new TextureMapping[1]();
  // A fatal assertion can stand only in a function returning void, and it leaves this helper
  // alone: the calling test carries on.
  ASSERT_EQ(SaveObject3D(&o, nullptr, "data\\hmn\\helmet.kve"), 1);
}

class HelmetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMathConstants();
    ProgramMode = MODE_NORMAL;
    helmet = Helmet{};
    helmet.Init();
  }
  // Runs after each test, including those that loaded no file or have already unloaded the object.
  // The mode is restored because one test switches it to dedicated.
  void TearDown() override {
    helmet.FreeMeshes();
    helmet.Unload();
    ProgramMode = MODE_NORMAL;
  }
  TempFolder folder;
  Helmet helmet;
};

TEST_F(HelmetTest, OnlyM1ToM4TakeTheHelmetColour) {
  const std::vector<std::string> names = {"M1", "m2", "M3", "m4", "M5", "M0", "C1", "X1", "visor"};
  WriteHelmetFile(names);
  helmet.Load();
  ASSERT_NE(helmet.object, nullptr);
  const Colour c{200, 100, 50, 2};
  helmet.Build(&c, "", 0);
  // The letter may be in either case, but the digit must be 1 to 4: M0 and M5 keep the colour from
  // the file.
  const bool takes[] = {true, true, true, true, false, false, true, false, false};  // C1 copies M1
  for (size_t i = 0; i < names.size(); ++i) {
    const Colour& got = helmet.object->colours.entries[i].colour;
    EXPECT_EQ(got.r == 200 && got.g == 100 && got.b == 50, takes[i]) << names[i];
  }
  // The fourth member of the colour is carried over along with red, green and blue.
  EXPECT_EQ(helmet.object->colours.entries[0].colour.flags, 2);
}

TEST_F(HelmetTest, SkinEntriesTakeTheCheckedSkin) {
  WriteHelmetFile({"M1"});
  std::filesystem::create_directories("data/skins_x");
  // An empty file is enough, since the skin is looked up by its file name.
  std::FILE* f = std::fopen("data/skins_x/my_lid.jpg", "wb");
  std::fclose(f);
  helmet.Load();
  const Colour c{1, 2, 3, 0};
  helmet.Build(&c, "my_lid", 0);
  EXPECT_STREQ(helmet.object->textures.items[0].name, "my_lid");
  EXPECT_STREQ(helmet.object->textures.items[1].name, "visor_tex");
  // The entry now reads "my_lid" and not the name from the file, so a second build can find it by
  // its flag but not by its old name.
  helmet.Build(&c, "nobody_has_this", 0);
  EXPECT_STREQ(helmet.object->textures.items[0].name, DefaultHelmetSkin);
}

TEST_F(HelmetTest, CheckHelmetSkinLooksInBothFolders) {
  std::filesystem::create_directories("data/skins");
  std::filesystem::create_directories("data/skins_x");
  std::fclose(std::fopen("data/skins/here.jpg", "wb"));
  std::fclose(std::fopen("data/skins_x/there.jpg", "wb"));
  struct Case {
    const char* name;
    const char* expected;
  } const cases[] = {
      {"here", "here"}, {"there", "there"}, {"nowhere", DefaultHelmetSkin}, {"", DefaultHelmetSkin}};
  for (const Case& c : cases) EXPECT_STREQ(CheckHelmetSkin(c.name), c.expected) << c.name;
  EXPECT_STREQ(CheckHelmetSkin(nullptr), DefaultHelmetSkin);
}

TEST_F(HelmetTest, PlainBuildMakesLevelZeroOnly) {
  WriteHelmetFile({"M1", "visor"});
  helmet.Load();
  const Colour c{1, 2, 3, 0};
  helmet.Build(&c, "", 0);
  ASSERT_NE(helmet.meshes[0], nullptr);
  // Both colour triangles are in level 0. The third, in level 1, must not be counted here.
  EXPECT_EQ(helmet.meshes[0]->triangleCount, 2);
  EXPECT_EQ(helmet.meshes[1], nullptr);
  EXPECT_EQ(helmet.mesh, nullptr);
}

TEST_F(HelmetTest, DetailedBuildsNameTheirMeshesApart) {
  WriteHelmetFile({"M1"});
  helmet.Load();
  const Colour c{1, 2, 3, 0};
  helmet.Build(&c, "", 1);
  ASSERT_NE(helmet.mesh, nullptr);
  // The name is copied into a string because the next build replaces the mesh it belongs to.
  const std::string first = helmet.mesh->name;
  EXPECT_EQ(helmet.mesh->built, 1);
  EXPECT_EQ(helmet.mesh->partCount, 1);
  ASSERT_NE(helmet.meshes[0], nullptr);
  ASSERT_NE(helmet.meshes[1], nullptr);
  EXPECT_EQ(helmet.meshes[0]->triangleCount, 1);
  EXPECT_EQ(helmet.meshes[1]->triangleCount, 1);
  // The file has two levels, so the third mesh stays null.
  EXPECT_EQ(helmet.meshes[2], nullptr);
  helmet.Build(&c, "", 1);
  ASSERT_NE(helmet.mesh, nullptr);
  EXPECT_NE(first, std::string(helmet.mesh->name));
  // Searching backwards from position 0 can match only at the start, so this tests that the name
  // begins with "Helmet".
  EXPECT_EQ(first.rfind("Helmet", 0), 0u);
}

TEST_F(HelmetTest, NothingIsBuiltWithoutGraphicsOrObject) {
  WriteHelmetFile({"M1"});
  helmet.Load();
  ProgramMode = MODE_DEDICATED;
  const Colour c{200, 0, 0, 0};
  helmet.Build(&c, "x", 1);
  EXPECT_EQ(helmet.meshes[0], nullptr);
  EXPECT_EQ(helmet.mesh, nullptr);
  // The build must stop before it touches the object: colour and skin are still those of the file.
  EXPECT_EQ(helmet.object->colours.entries[0].colour.r, 10);
  EXPECT_STREQ(helmet.object->textures.items[0].name, "old_skin");
  ProgramMode = MODE_NORMAL;
  helmet.Unload();
  EXPECT_EQ(helmet.object, nullptr);
  // The mode is normal again, so here it is the missing object alone that stops the build.
  helmet.Build(&c, "x", 1);
  EXPECT_EQ(helmet.meshes[0], nullptr);
}

TEST_F(HelmetTest, MissingFileLeavesNoObject) {
  helmet.Load();
  EXPECT_EQ(helmet.object, nullptr);
  EXPECT_EQ(helmet.envMaterialCount, 0);
}

TEST(HelmetColourTest, DefaultIsGrey) {
  InitDefaultHelmetColour();
  EXPECT_EQ(DefaultHelmetColour.r, 180);
  EXPECT_EQ(DefaultHelmetColour.g, 180);
  EXPECT_EQ(DefaultHelmetColour.b, 180);
}

}  // namespace
