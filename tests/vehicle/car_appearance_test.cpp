// The skin check with its fallback and refused names, the colour sets
// applied to a car object, and the number-plate placement, on its own and
// on the built-in cars.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "car_test_support.h"
#include "gfx/colour_config.h"
#include "gfx/mesh_object.h"
#include "gfx/object3d.h"
#include "support/temp_folder.h"
#include "vehicle/car.h"
#include "vehicle/car_appearance.h"
#include "vehicle/helmet.h"

namespace {

// Fills a fixed-size name field as the data holds it: zero-padded when the text is shorter, and
// without a terminator when the text takes up the whole field. strnlen keeps a longer text from
// running past the end.
void SetName(char* field, size_t size, const char* text) {
  memset(field, 0, size);
  memcpy(field, text, strnlen(text, size));
}

// A single dot is an ordinary character, but two in a row are refused anywhere in the name, as are
// both kinds of slash, a colon and the empty name. The second argument is the field's size and
// bounds the read.
TEST(SkinNameIsSafe, NamesThatWouldLeaveTheSkinsFolderAreRefused) {
  struct Case { const char* name; int safe; };
  for (Case c : {Case{"ARC_RED", 1}, {"a.b", 1}, {"", 0}, {"../cfg", 0}, {"x..y", 0}, {"a/b", 0},
                 {"a\\b", 0}, {"c:skin", 0}, {"..", 0}}) {
    EXPECT_EQ(SkinNameIsSafe(c.name, 16), c.safe) << c.name;
  }
  // A full 16-byte name is read without a terminator.
  char full[17] = "ABCDEFGHIJKLMNOP";
  EXPECT_EQ(SkinNameIsSafe(full, 16), 1);
  full[16] = '/';  // beyond the field: not part of the name
  EXPECT_EQ(SkinNameIsSafe(full, 16), 1);
}

class SkinCheckTest : public ::testing::Test {
 protected:
  // The selected set is number 1 and the fallback number 0, so a returned pointer to set 0 cannot
  // be mistaken for the current selection.
  void SetUp() override {
    car.colourCount = 2;
    car.colourSets = new ColourConfig[2]();
    SetName(car.colourSets[0].name, 16, "DEFAULT");
    car.colours = &car.colourSets[1];
  }
  TempFolder folder;
  Car car;
};

// A null result means that the selected skin can be used as it is. BLUE exists in the first folder
// and GREEN in the second, so each lookup has one place where it can succeed.
TEST_F(SkinCheckTest, ASkinFoundInEitherFolderNeedsNoFallback) {
  folder.WriteFile("data/skins/BLUE.jpg", "x");
  folder.WriteFile("data/skins_x/GREEN.jpg", "x");
  SetName(car.colours->name, 16, "BLUE");
  EXPECT_EQ(CheckCarSkin(&car), nullptr);
  SetName(car.colours->name, 16, "GREEN");
  EXPECT_EQ(CheckCarSkin(&car), nullptr);
}

TEST_F(SkinCheckTest, AMissingEmptyOrEscapingSkinFallsBackToTheFirstSet) {
  // These files lie where some of the names would lead: ../../data/cfg from the skins folder
  // reaches data/cfg.jpg, and a/b reaches data/skins/a/b.jpg. Such a name must therefore be turned
  // down for its form, since a check for the file alone would find it. No file exists for DEFAULT,
  // so the fallback set is returned without a check of its own skin.
  folder.WriteFile("data/cfg.jpg", "x");
  folder.WriteFile("data/skins/a/b.jpg", "x");
  for (const char* name : {"NOSUCH", "", "../../data/cfg", "..\\cfg", "a/b", "a\\b"}) {
    SetName(car.colours->name, 16, name);
    EXPECT_EQ(CheckCarSkin(&car), &car.colourSets[0]) << name;
  }
  // A car with no selected set is handled like one whose skin is missing.
  car.colours = nullptr;
  EXPECT_EQ(CheckCarSkin(&car), &car.colourSets[0]);
}

TEST(HelmetSkin, AHelmetNameThatWouldLeaveTheSkinsFolderIsRefused) {
  TempFolder folder;
  folder.WriteFile("data/skins/HELM.jpg", "x");
  folder.WriteFile("data/cfg.jpg", "x");
  EXPECT_STREQ(CheckHelmetSkin("HELM"), "HELM");
  for (const char* name : {"../cfg", "..\\cfg", "x/../../cfg", "c:cfg"}) {
    // This compares pointers, not text: a refused name must not be handed back, so the result has
    // to point somewhere else than the argument.
    EXPECT_NE(CheckHelmetSkin(name), name) << name;
  }
}

// A car object with two textures (one a skin) and a row of colours
// "M1", "m2", "M4", "M5" and "body".
struct ColouredObject {
  Object3D object;
  ColouredObject() {
    object.textures.count = 2;
    object.textures.items = new TextureEntry[2]();
    // The flag marks the entry as the skin. ApplyCarColours goes by it and not by the name, so the
    // entry can be renamed again after OLDSKIN has been overwritten.
    object.textures.items[0].flags[0] = 1;
    SetName(object.textures.items[0].name, 16, "OLDSKIN");
    SetName(object.textures.items[1].name, 16, "glass");
    object.colours.Allocate(1, 5);
    const char* names[] = {"M1", "m2", "M4", "M5", "body"};
    for (int i = 0; i < 5; ++i) {
      SetName(object.colours.Entry(0, i)->name, 12, names[i]);
      SetColour(&object.colours.Entry(0, i)->colour, 1, 2, 3);
    }
  }
};

// Every red value tells where it came from: base + i for entry i of the first colours and base +
// 100 + i for the second. With base 40, a red of 43 is first[3] and one of 141 is second[1].
ColourConfig MakeSet(const char* skin, int base) {
  ColourConfig c{};
  SetName(c.name, 16, skin);
  for (int i = 0; i < 4; ++i) {
    SetColour(&c.first[i], base + i, base + 10 + i, base + 20 + i);
    SetColour(&c.second[i], base + 100 + i, 0, 0);
  }
  return c;
}

TEST(ApplyCarColours, SkinEntriesTakeTheSkinAndMastersTheirColours) {
  ColouredObject o;
  ColourConfig selected = MakeSet("RED", 40);
  ApplyCarColours(&o.object, &selected, nullptr);
  EXPECT_STREQ(o.object.textures.items[0].name, "RED");
  EXPECT_STREQ(o.object.textures.items[1].name, "glass");
  struct Case { int slot, r; };
  // The digit after the M picks the colour, in either letter case: M1 takes first[0], m2 first[1]
  // and M4 first[3]. M5 lies beyond the four colours and body is no master name, so both keep the
  // red of 1 they started with.
  for (Case c : {Case{0, 40}, {1, 41}, {2, 43}, {3, 1}, {4, 1}}) {
    EXPECT_EQ(o.object.colours.Entry(0, c.slot)->colour.r, c.r) << "slot " << c.slot;
  }
  ColourConfig fallback = MakeSet("DEFAULT", 0);
  ApplyCarColours(&o.object, &selected, &fallback);
  EXPECT_STREQ(o.object.textures.items[0].name, "DEFAULT");
  EXPECT_EQ(o.object.colours.Entry(0, 0)->colour.r, 40);  // colours stay the selected set's
  ApplyCarRimColours(&o.object, &selected);
  EXPECT_EQ(o.object.colours.Entry(0, 1)->colour.r, 141);
}

TEST(SetPlateTexCoords, PlateSurfacesOfTheObjectAndItsChildrenShowTheirBand) {
  Object3D object;
  object.textures.count = 2;
  object.textures.items = new TextureEntry[2]();
  SetName(object.textures.items[0].name, 16, "S_Plate");
  SetName(object.textures.items[1].name, 16, "paint");
  object.surfaces.count = 3;
  object.surfaces.items = new SurfaceEntry[3]();
  object.surfaces.items[0].texture = 0;
  object.surfaces.items[1].texture = 1;
  object.surfaces.items[2].texture = 200;  // untextured
  object.childCount = 1;
  object.children = new Object3D[1];
  Object3D& child = object.children[0];
  child.textures.count = 1;
  child.textures.items = new TextureEntry[1]();
  SetName(child.textures.items[0].name, 16, "s_plate");
  child.surfaces.count = 1;
  child.surfaces.items = new SurfaceEntry[1]();

  // A plate covers the full width, 64, and a quarter of the height, 16. The band follows from the
  // handle modulo 4 and is counted from the far end: handle 5 is band 1 and gets (3 - 1) * 16 =
  // 32, handle 3 gets 0. Texture names match in either letter case, and children are treated like
  // the object itself.
  SetPlateTexCoords(&object, 5);
  const SurfaceEntry& s = object.surfaces.items[0];
  EXPECT_EQ(s.offsetU, 0);
  EXPECT_EQ(s.scaleU, 64);
  EXPECT_EQ(s.scaleV, 16);
  EXPECT_EQ(s.offsetV, 32);
  EXPECT_EQ(object.surfaces.items[1].scaleU, 0);
  EXPECT_EQ(object.surfaces.items[2].scaleU, 0);
  EXPECT_EQ(child.surfaces.items[0].offsetV, 32);
  // A second call replaces the earlier offset instead of adding to it, so a plate can be moved to
  // another band.
  SetPlateTexCoords(&object, 3);
  EXPECT_EQ(s.offsetV, 0);
}

using BuiltInPlates = CarTest;

// The plate texture holds the texts from its top row down, band after
// band (v 0 the top row): a plate shows its band the right way up when the
// plate's top edge takes the band's top (the smaller v) and its bottom
// edge the band's bottom.
TEST_F(BuiltInPlates, EveryPlateShowsItsBandTheRightWayUp) {
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    SCOPED_TRACE(CarModelNames[model]);
    Car car;
    ASSERT_EQ(LoadModel(&car, model), 1);
    ASSERT_GE(car.plateHandle, 0);
    const float bandTop = 0.25f * static_cast<float>(car.plateHandle % 4);
    // Plate vertices are recognised by their colour pointer, which refers to the body's own table
    // entry, so the address of that entry is looked up first. strncmp is bounded by the field's
    // size because a name may fill it without a terminator.
    const Colour* plate = nullptr;
    for (int slot = 0; slot < car.body->colours.slots; ++slot) {
      const ColourTableEntry* e = car.body->colours.Entry(0, slot);
      if (std::strncmp(e->name, "plate", sizeof e->name) == 0) plate = &e->colour;
    }
    ASSERT_NE(plate, nullptr);
    const MeshObject* m = car.meshObject;
    // The start values are the wrong way round on purpose: if no vertex belongs to the plate,
    // bottom stays above top and the assertion after the loop fails.
    Fixed top = INT32_MIN, bottom = INT32_MAX;
    for (int i = 0; i < m->vertexCount; ++i)
      if (m->vertices[i].colour == plate) {
        top = std::max(top, m->vertices[i].position.z);
        bottom = std::min(bottom, m->vertices[i].position.z);
      }
    ASSERT_LT(bottom, top);
    for (int i = 0; i < m->vertexCount; ++i) {
      const MeshVertex& v = m->vertices[i];
      if (v.colour != plate) continue;
      // Every plate vertex lies on one of two edges, so one that is not exactly at the top height
      // must carry the band's lower end. For handle 5 that is v 0.25 at the top and 0.5 at the
      // bottom.
      EXPECT_NEAR(v.v, v.position.z == top ? bandTop : bandTop + 0.25f, 1e-4f) << "vertex " << i;
    }
  }
}

}  // namespace
