/*
 * Checks that materials are shared by value: a texture, four flags and an environment texture form
 * the key, and asking for an equal key returns the object already held. GetMaterial starts from a
 * texture name and loads it if needed, CreateMaterial starts from a texture pointer, and
 * FindMaterial and LookupMaterial search without creating. The set, DefaultMaterial and
 * CurrentMaterial are global, so most checks compare counts before and after a step. The later
 * tests cover the sort order, a change of texture on a stored material, and freeing.
 */
#include <gtest/gtest.h>

#include "texture_fixture.h"

using MaterialTest = TextureCacheTest;

TEST_F(MaterialTest, SameValuesSameObject) {
  dir.WriteFile("data/pic/tarmac.raw", RawColours(4));
  int before = MaterialCount();
  Material* a = GetMaterial("tarmac", 0, 1, 0, 0, nullptr);
  Material* b = GetMaterial("tarmac", 0, 1, 0, 0, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(MaterialCount(), before + 1);
  EXPECT_EQ(a->texture, FindTexture("tarmac"));
  EXPECT_EQ(a->detached, 0);
  Material* doubled = GetMaterial("tarmac", 1, 1, 0, 0, nullptr);
  EXPECT_NE(doubled, a);
  EXPECT_EQ(MaterialCount(), before + 2);
  EXPECT_EQ(CreateMaterial(a->texture, 0, 1, 0, 0, nullptr), a) << "equal values give the existing one";
  EXPECT_EQ(MaterialCount(), before + 2);
  EXPECT_EQ(LookupMaterial(a->texture, 0, 1, 0, 0, nullptr), a);
  // One differing flag is enough for a miss, and the miss adds nothing to the set.
  EXPECT_EQ(LookupMaterial(a->texture, 0, 1, 0, 1, nullptr), nullptr);
  // No name means no texture; a missing texture means the null texture.
  EXPECT_EQ(GetMaterial("", 0, 0, 1, 0, nullptr)->texture, nullptr);
  EXPECT_EQ(GetMaterial(nullptr, 0, 0, 1, 0, nullptr), GetMaterial("", 0, 0, 1, 0, nullptr));
  EXPECT_EQ(GetMaterial("missing", 0, 0, 0, 0, nullptr)->texture, NullTexture);
}

TEST_F(MaterialTest, FindMaterialNeverLoads) {
  dir.WriteFile("data/pic/grass.raw", RawColours(4));
  // The picture exists on disk, but its texture is not loaded yet, so there can be no material for
  // it and the search must end there.
  EXPECT_EQ(FindMaterial("grass", 0, 0, 0, 0, nullptr), nullptr);
  EXPECT_EQ(FindTexture("grass"), nullptr) << "nothing loaded";
  EXPECT_EQ(device.live, 0);
  Material* m = GetMaterial("grass", 0, 0, 0, 0, nullptr);
  EXPECT_EQ(FindMaterial("grass", 0, 0, 0, 0, nullptr), m);
  int count = MaterialCount();
  // Now the texture is loaded and one flag differs, which tests the other way to miss.
  EXPECT_EQ(FindMaterial("grass", 0, 0, 1, 0, nullptr), nullptr) << "no creation";
  EXPECT_EQ(MaterialCount(), count);
  EXPECT_EQ(FindMaterial("", 0, 0, 1, 0, nullptr), nullptr);
  // Once the nameless material exists it is found, so the null result above meant "not there yet",
  // not that an empty name is refused.
  GetMaterial("", 0, 0, 1, 0, nullptr);
  EXPECT_NE(FindMaterial("", 0, 0, 1, 0, nullptr), nullptr);
}

TEST_F(MaterialTest, OrderFieldByField) {
  Texture *t1 = nullptr, *t2 = nullptr;
  CreateTexture("t1", 0, 0, D3DFMT_R5G6B5, &t1, 0, -1, 0);
  CreateTexture("t2", 0, 0, D3DFMT_R5G6B5, &t2, 0, -1, 0);
  // Textures are ordered by address, which can differ from run to run, so the two are sorted
  // before the cases are built.
  Texture* low = t1 < t2 ? t1 : t2;
  Texture* high = t1 < t2 ? t2 : t1;
  // The environment comes second here but last in Init, so that each case lists its fields in the
  // order they are compared.
  auto make = [](Texture* t, Texture* e, int dm, int tl, int pl, int rm) {
    Material m;
    m.Init(t, dm, tl, pl, rm, e);
    // These are local objects that never enter the set, unlike one from GetMaterial, whose
    // detached is 0.
    m.detached = 1;
    return m;
  };
  struct Case {
    Material a, b;
  } cases[] = {
      {make(low, high, 1, 1, 1, 1), make(high, nullptr, 0, 0, 0, 0)},  // the texture first
      {make(low, low, 1, 1, 1, 1), make(low, high, 0, 0, 0, 0)},       // then the environment
      {make(low, low, 0, 1, 1, 1), make(low, low, 1, 0, 0, 0)},        // doubleModulate
      {make(low, low, 1, 0, 1, 1), make(low, low, 1, 1, 0, 0)},        // trackLit
      {make(low, low, 1, 1, 0, 1), make(low, low, 1, 1, 1, 0)},        // preLit
      {make(low, low, 1, 1, 1, 0), make(low, low, 1, 1, 1, 1)},        // reflectionMapped
      {make(nullptr, nullptr, 0, 0, 0, 0), make(low, nullptr, 0, 0, 0, 0)},
  };
  MaterialLess less;
  // In the rows that test one field, the fields after it point the other way. A comparison that
  // looked at a later field first would therefore fail.
  for (const Case& c : cases) {
    EXPECT_TRUE(less(&c.a, &c.b));
    EXPECT_FALSE(less(&c.b, &c.a));
  }
  // Equal keys must be less in neither direction, or a sorted set would not see them as the same
  // entry.
  Material same = make(low, high, 1, 0, 1, 0), again = make(low, high, 1, 0, 1, 0);
  EXPECT_FALSE(less(&same, &again));
  EXPECT_FALSE(less(&again, &same));
}

TEST_F(MaterialTest, VertexTypeTexturesAndFreeing) {
  InitDefaultMaterial();
  Material* first = DefaultMaterial;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->texture, nullptr);
  EXPECT_EQ(first->preLit, 1);
  EXPECT_EQ(first->GetVertexType(), 10);
  Material* lit = CreateMaterial(nullptr, 0, 0, 0, 0, nullptr);
  EXPECT_EQ(lit->GetVertexType(), 4);

  Texture* t = nullptr;
  CreateTexture("swap", 0, 0, D3DFMT_R5G6B5, &t, 0, -1, 0);
  // The texture is part of the key, so the material has to be filed anew: it is found under t and
  // no longer under null.
  lit->SetTexture(t);
  EXPECT_EQ(LookupMaterial(t, 0, 0, 0, 0, nullptr), lit) << "found under its new texture";
  EXPECT_EQ(LookupMaterial(nullptr, 0, 0, 0, 0, nullptr), nullptr);
  // Moved onto the key of an existing material, it still stays in the set
  // and is freed with the rest.
  Material* other = CreateMaterial(nullptr, 0, 0, 0, 0, nullptr);
  int before = MaterialCount();
  other->SetTexture(t);
  EXPECT_EQ(MaterialCount(), before);
  // Two materials now share this key, so just the texture of the result is checked, not which of
  // them comes back.
  EXPECT_EQ(CreateMaterial(t, 0, 0, 0, 0, nullptr)->texture, t);
  EXPECT_EQ(MaterialCount(), before);

  Texture* bound = nullptr;
  CreateTexture("bound", 4, 4, D3DFMT_R5G6B5, &bound, 0, 1, 0);
  // A bound texture and a current material are set up so that freeing has something to clear.
  BindTexture(5, bound);
  CurrentMaterial = lit;
  int count = MaterialCount();
  // With 1 the default material is made again, leaving a count of 1; with 0 nothing is left. The
  // pointers first, lit and other must not be used after this call.
  FreeAllMaterials(1);
  EXPECT_EQ(CurrentMaterial, nullptr);
  EXPECT_EQ(device.setTextureCalls.back().texture, nullptr) << "the stages are unbound";
  EXPECT_EQ(MaterialCount(), 1);
  EXPECT_GT(count, 1);
  ASSERT_NE(DefaultMaterial, nullptr);
  EXPECT_EQ(DefaultMaterial->preLit, 1);
  FreeAllMaterials(0);
  EXPECT_EQ(DefaultMaterial, nullptr);
  EXPECT_EQ(MaterialCount(), 0);
}

TEST_F(MaterialTest, DeletingAMaterialLeavesTheSet) {
  Material* a = CreateMaterial(nullptr, 0, 1, 0, 0, nullptr);
  int count = MaterialCount();
  // The destructor takes the object out of the set, so no dead pointer remains to be found.
  delete a;
  EXPECT_EQ(MaterialCount(), count - 1);
  EXPECT_EQ(LookupMaterial(nullptr, 0, 1, 0, 0, nullptr), nullptr);
}
