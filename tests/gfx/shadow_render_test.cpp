// RenderShadows on the recording device: the atlas layout for one and for
// five casters, at most 16 drawn, the textures each caster gets, and the
// casters that get none.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/engine/material.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/texture.h"
#include "gfx/projected_shadow.h"
#include "recording_engine.h"
#include "shadow_fixtures.h"

namespace {

// Each test fills the global ShadowCasters records through Cast, runs RenderShadows, and then
// reads the result from the calls each BoxMesh recorded and from the textures found by name or by
// caster. The fixture owns the meshes, while the records hold plain pointers to them.
class ShadowRenderTest : public RecordingEngine {
 protected:
  void SetUp() override {
    RecordingEngine::SetUp();
    Start();
    BeginScene();
  }
  void TearDown() override {
    // The records are global and outlive the test, so they are reset before the meshes they point
    // to are freed.
    for (ShadowCaster& c : ShadowCasters) {
      c = ShadowCaster();
    }
    ActiveCasterCount = 0;
    ActiveShadowCasterCount = 0;
    meshes.clear();
    RecordingEngine::TearDown();
  }

  // Caster i: a box beside its light, in a colour of its own.
  BoxMesh* Cast(int i, float size = 1.0f) {
    // Held by unique_ptr, a mesh stays at its address while the vector grows, so earlier pointers
    // in the records and in the tests remain valid. A size of 0 gives a box without extent.
    meshes.push_back(std::make_unique<BoxMesh>(-size, -size, 0.0f, size, size, size, 3.0f * i, 5.0f, 0.0f));
    ShadowCaster& c = ShadowCasters[i];
    c = ShadowCaster();
    c.lightX = 3.0f * i;
    c.lightZ = 30.0f;
    c.red = static_cast<uint8_t>(10 * i);
    c.meshes.push_back(meshes.back().get());
    c.groups.push_back(i + 100);
    return meshes.back().get();
  }

  // A missing texture becomes a readable text, so a failed comparison prints it instead of reading
  // through null.
  static std::string Name(Texture* t) { return t ? t->name : "(none)"; }

  std::vector<std::unique_ptr<BoxMesh>> meshes;
};

TEST_F(ShadowRenderTest, OneCasterHasTheWholeAtlas) {
  BoxMesh* mesh = Cast(0);
  RenderShadows(1, 1, 64);
  EXPECT_EQ(ActiveCasterCount, 1);
  EXPECT_EQ(ActiveShadowCasterCount, 1);
  Texture* atlas = FindTexture("1~!SHTX64");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->width, 128);  // one cell of 2 x 64 with the two steps
  EXPECT_EQ(atlas->kind, TEXTURE_RENDER_TARGET);
  Texture* half = FindTexture("0~!SHTX64");
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->width, 64);
  ASSERT_EQ(mesh->calls.size(), 1u);
  EXPECT_EQ(mesh->calls[0].group, 100);
  EXPECT_EQ(mesh->calls[0].viewport.X, 0u);
  EXPECT_EQ(mesh->calls[0].viewport.Width, 128u);
  Texture* own = GetCasterTexture(0);
  ASSERT_NE(own, nullptr);
  EXPECT_STREQ(own->name, "A~!SHTX64");
  EXPECT_EQ(own->width, 64);
  EXPECT_EQ(CurrentRenderTarget, nullptr) << "the back buffer is the target again";
  EXPECT_EQ(GetRenderStateCached(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));
}

// Cells fill a row from the left before the next begins: caster 4 is at column 4 % 4 = 0, row 4 /
// 4 = 1, so at (0, 128).
TEST_F(ShadowRenderTest, FiveCastersUseTwoRowsOfFour) {
  std::vector<BoxMesh*> m;
  for (int i = 0; i < 5; i++) m.push_back(Cast(i));
  RenderShadows(5, 0, 32);  // one step: cells of 4 x 32
  Texture* atlas = FindTexture("4~!SHTX32");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->width, 4 * 128);
  EXPECT_EQ(FindTexture("2~!SHTX32"), nullptr) << "no half-resolution atlas";
  const unsigned x[] = {0, 128, 256, 384, 0}, y[] = {0, 0, 0, 0, 128};
  for (int i = 0; i < 5; i++) {
    ASSERT_EQ(m[i]->calls.size(), 1u) << i;
    EXPECT_EQ(m[i]->calls[0].viewport.X, x[i]) << i;
    EXPECT_EQ(m[i]->calls[0].viewport.Y, y[i]) << i;
    EXPECT_EQ(m[i]->calls[0].viewport.Height, 128u) << i;
    EXPECT_EQ(Name(GetCasterTexture(i)), std::string(1, static_cast<char>('A' + i)) + "~!SHTX32");
  }
  // Indices on both sides of the five active casters give null.
  EXPECT_EQ(GetCasterTexture(-1), nullptr);
  EXPECT_EQ(GetCasterTexture(5), nullptr);
}

// Of 18 records one is a projector, which leaves 17 shadow casters; the count includes the one
// beyond the sixteen cells. Cells and texture letters follow the order among shadow casters, not
// the record number: record 3 is the third of them and gets 'C', while record 16 is the sixteenth,
// gets 'P' and lands in column 3, row 3.
TEST_F(ShadowRenderTest, AtMostSixteenAreDrawnAndProjectorsTakeNoCell) {
  std::vector<BoxMesh*> m;
  for (int i = 0; i < 18; i++) m.push_back(Cast(i));
  ShadowCasters[2].projector = 1;  // a projector among them
  SetIdentityMatrix(&ShadowCasters[2].projectorMatrix);
  ShadowCasters[2].projectorAngle = 0.5f;
  Texture* picture = nullptr;
  ASSERT_EQ(CreateTexture("PROJECTED", 8, 8, D3DFMT_R5G6B5, &picture, TEXTURE_PLAIN, 1, 0), 0);
  ShadowCasters[2].projectorTexture = picture;
  RenderShadows(18, 1, 64);
  EXPECT_EQ(ActiveShadowCasterCount, 17);
  EXPECT_TRUE(m[2]->calls.empty()) << "a projector draws no shadow shape";
  EXPECT_EQ(GetCasterTexture(2), picture);
  // Shadow casters 0..15 (records 0, 1, 3..16) have a cell; record 17 has none.
  EXPECT_EQ(m[16]->calls.size(), 1u);
  EXPECT_EQ(m[16]->calls[0].viewport.X, 3u * 128);
  EXPECT_EQ(m[16]->calls[0].viewport.Y, 3u * 128);
  EXPECT_EQ(Name(GetCasterTexture(16)), "P~!SHTX64");
  EXPECT_TRUE(m[17]->calls.empty());
  EXPECT_EQ(GetCasterTexture(17), nullptr);
  EXPECT_EQ(Name(GetCasterTexture(3)), "C~!SHTX64");
}

// Unlike a projector, a caster whose projection fails still uses up its cell and its letter. Four
// casters make two per row, so record 3 keeps column 1, row 1, at (128, 128), and the letter 'D'
// although records 1 and 2 draw nothing.
TEST_F(ShadowRenderTest, CastersWithoutAShadowGetNoTexture) {
  Cast(0);
  BoxMesh* flat = Cast(1, 0.0f);  // zero extent
  Cast(2);
  ShadowCasters[2].lightZ = 0.0f;  // a light at ground height
  BoxMesh* fine = Cast(3);
  RenderShadows(4, 1, 64);
  EXPECT_TRUE(flat->calls.empty());
  EXPECT_EQ(GetCasterTexture(1), nullptr);
  EXPECT_EQ(GetCasterTexture(2), nullptr);
  EXPECT_NE(GetCasterTexture(0), nullptr);
  ASSERT_EQ(fine->calls.size(), 1u);
  EXPECT_EQ(fine->calls[0].viewport.X, 128u) << "cells stay in caster order";
  EXPECT_EQ(fine->calls[0].viewport.Y, 128u);
  EXPECT_EQ(Name(GetCasterTexture(3)), "D~!SHTX64");
  // Next frame with fewer casters: the rest are no longer active.
  RenderShadows(1, 1, 64);
  // Record 3 itself is still filled in; it gives null because only one caster is active now.
  EXPECT_EQ(GetCasterTexture(3), nullptr);
}

}  // namespace
