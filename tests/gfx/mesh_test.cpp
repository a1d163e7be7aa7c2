// Engine meshes: building, groups and parts, the library, and the drawing
// passes as a recording device sees them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/config.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/light_setup.h"
#include "gfx/engine/material.h"
#include "gfx/engine/mesh.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/texture.h"
#include "gfx/engine/vertex_shader.h"
#include "recording_engine.h"

namespace {

// Passed for each part, so that its vertex types are taken from the part's material and not named
// by the test.
const int kFromMaterial[4] = {VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL};

// One draw as the device saw it.
struct Draw {
  int type;          // shader type, -1 for a format code
  DWORD zfunc, src, dst, blend, colourOp0;
  // Arguments 1 to 4 of DrawIndexedPrimitive; argument 0, the primitive type, is not kept.
  UINT minIndex, vertices, startIndex, triangles;
};

// A test builds a mesh, clears the device's call log, marks groups, renders, and then reads the
// log back through Draws. Clearing just before the render keeps the set-up calls out of the
// result.
class Meshes : public RecordingEngine {
 protected:
  void SetUp() override {
    RecordingEngine::SetUp();
    Start();
    CfgUseMultiTex = 1;
    ASSERT_EQ(CreateTexture("grass", 8, 8, D3DFMT_R5G6B5, &texture_, TEXTURE_PLAIN, 1, 0), 0);
    textured_ = CreateMaterial(texture_, 0, 0, 0, 0, nullptr);
    plain_ = CreateMaterial(nullptr, 0, 0, 0, 0, nullptr);
    // The caster count is a global, so it is zeroed both here and in TearDown to keep one test's
    // casters out of the next.
    ActiveCasterCount = 0;
  }
  void TearDown() override {
    // Meshes are found by name, so the library is emptied or a later test could be given this
    // test's mesh. It happens before the base class tears down its part.
    FreeAllMeshes();
    ActiveCasterCount = 0;
    RecordingEngine::TearDown();
  }

  // Adds a quad (two triangles) at x for a material to the open group.
  static void Quad(Mesh* m, Material* material, float x) {
    const float n[3] = {0, 0, 1};
    int base = -1;
    for (int i = 0; i < 4; i++) {
      // The corners run (x, 0), (x + 1, 0), (x + 1, 1), (x, 1), so the quad covers one unit from
      // x.
      const float p[3] = {x + (i == 1 || i == 2 ? 1.0f : 0.0f), (i >= 2 ? 1.0f : 0.0f), 0.0f};
      int index = m->AddVertex(material, p, n, 0, 0, 0xFFFFFFFFu, 0);
      // AddVertex counts within the open group and material, so the triangles are built from the
      // first index it returned and not from a fixed 0.
      if (base < 0) base = index;
    }
    m->AddTriangle(material, base, base + 1, base + 2);
    m->AddTriangle(material, base, base + 2, base + 3);
  }

  // A mesh of one part per material with `groups` groups, each a quad.
  Mesh* Build(const char* name, std::vector<Material*> materials, int groups) {
    // The order matters: parts are allocated and given their materials before the first group
    // opens, geometry goes in between BeginGroup and EndGroup, and Finish comes last. Group g then
    // starts at vertex 4g and index 6g of each part, which the tests use to recognise draws.
    Mesh* m = GetMesh(name);
    m->AllocateParts(static_cast<int>(materials.size()));
    for (size_t i = 0; i < materials.size(); i++) m->SetPartMaterial(static_cast<int>(i), materials[i], kFromMaterial);
    for (int g = 0; g < groups; g++) {
      m->BeginGroup();
      for (Material* mat : materials) Quad(m, mat, static_cast<float>(g));
      m->EndGroup();
    }
    m->Finish();
    return m;
  }

  int TypeOf(DWORD handle) const {
    for (int i = 0; i < VERTEX_SHADER_CACHE; i++) {
      // The cache holds four handles per shader type, so slots 28 to 31 all give type 7. The
      // handle check keeps a plain format code that equals a slot's value from being taken for a
      // shader.
      if (VertexShaderCache[i] == handle && IsVertexShaderHandle(handle)) return i / 4;
    }
    return -1;
  }

  // Walks the log: every draw with the states in force.
  std::vector<Draw> Draws() const {
    std::vector<Draw> out;
    // The log holds changes only from the last clear onwards, so the walk has to assume what was
    // in force before it. A state that differs from these values and is not set again in the log
    // would be reported wrongly.
    DWORD shader = 0, zfunc = D3DCMP_LESSEQUAL, src = D3DBLEND_ONE, dst = D3DBLEND_ZERO, blend = 0,
          op0 = D3DTOP_MODULATE;
    for (const D3DCall& c : device->calls) {
      if (std::strcmp(c.name, "SetVertexShader") == 0) shader = c.arg[0];
      if (std::strcmp(c.name, "SetRenderState") == 0) {
        if (c.arg[0] == D3DRS_ZFUNC) zfunc = c.arg[1];
        if (c.arg[0] == D3DRS_SRCBLEND) src = c.arg[1];
        if (c.arg[0] == D3DRS_DESTBLEND) dst = c.arg[1];
        if (c.arg[0] == D3DRS_ALPHABLENDENABLE) blend = c.arg[1];
      }
      // Only the colour operation of stage 0 is followed, as that is where the tests look for
      // doubling.
      if (std::strcmp(c.name, "SetTextureStageState") == 0 && c.arg[0] == 0 && c.arg[1] == D3DTSS_COLOROP) {
        op0 = c.arg[2];
      }
      if (std::strcmp(c.name, "DrawIndexedPrimitive") == 0) {
        out.push_back(Draw{TypeOf(shader), zfunc, src, dst, blend, op0, c.arg[1], c.arg[2], c.arg[3], c.arg[4]});
      }
    }
    return out;
  }

  static std::vector<int> Types(const std::vector<Draw>& draws) {
    std::vector<int> t;
    for (const Draw& d : draws) t.push_back(d.type);
    return t;
  }

  // All casters share one texture and an identity matrix, since the pass plan depends on how many
  // there are. The count must not exceed the size of ShadowCasters.
  void Casters(int n) {
    ActiveCasterCount = n;
    for (int i = 0; i < n; i++) {
      ShadowCasters[i].shadowTexture = texture_;
      SetIdentityMatrix(&ShadowCasters[i].textureMatrix);
    }
  }

  Texture* texture_ = nullptr;
  Material* textured_ = nullptr;
  Material* plain_ = nullptr;
};

TEST_F(Meshes, GroupsGiveEveryPartARangeAndEmptyGroupsAreMarked) {
  Mesh* m = GetMesh("two parts");
  m->AllocateParts(2);
  m->SetPartMaterial(0, textured_, kFromMaterial);
  m->SetPartMaterial(1, plain_, kFromMaterial);
  EXPECT_EQ(m->BeginGroup(), 0);
  Quad(m, textured_, 5.0f);
  Quad(m, plain_, 6.0f);
  m->EndGroup();
  EXPECT_EQ(m->BeginGroup(), 1);
  Quad(m, textured_, 9.0f);  // nothing for the plain part
  m->EndGroup();
  m->Finish();
  ASSERT_EQ(m->partCount, 2);
  const MeshPart& a = m->parts[0];
  const MeshPart& b = m->parts[1];
  // Two quads of four vertices and six indices each; the second group therefore starts at vertex 4
  // and index 6.
  EXPECT_EQ(a.vertexCount, 8);
  EXPECT_EQ(a.indexCount, 12);
  EXPECT_EQ(a.groups[1].firstVertex, 4);
  EXPECT_EQ(a.groups[1].firstIndex, 6);
  EXPECT_EQ(a.groups[1].endIndex, 12);
  EXPECT_EQ(a.vertexTypes[0], 4);  // the lit material's type
  EXPECT_FALSE(b.GroupEmpty(0));
  EXPECT_TRUE(b.GroupEmpty(1));
  // An empty group still has a range, one that starts and ends at the same index.
  EXPECT_EQ(b.groups[1].firstIndex, b.groups[1].endIndex);
  // Indices of the second group are moved past the first group's vertices.
  const uint8_t* bytes = a.indexBuffer->buffer->Bytes();
  uint16_t first;
  // Index 6 is the first of the second group, two bytes each. The quad gave it as 0, and the
  // group's first vertex, 4, was added. The copy avoids reading a 16-bit value through a byte
  // pointer.
  std::memcpy(&first, bytes + 6 * 2, 2);
  EXPECT_EQ(first, 4);
  // The box always holds the origin.
  EXPECT_FLOAT_EQ(m->boxMin[0], 0.0f);
  // The quads cover x from 5 to 7 and from 9 to 10, so the maximum comes from the last one and the
  // minimum of 0 only from the origin.
  EXPECT_FLOAT_EQ(m->boxMax[0], 10.0f);
  // Drawing the empty group draws nothing in that part.
  m->MarkRenderGroup(1);
  device->calls.clear();
  BeginScene();
  m->Render(nullptr, nullptr, 1);
  EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(Meshes, TheFirstPartOfAMaterialTakesItsGeometry) {
  Mesh* m = GetMesh("same");
  m->AllocateParts(2);
  m->SetPartMaterial(0, plain_, kFromMaterial);
  m->SetPartMaterial(1, plain_, kFromMaterial);
  m->BeginGroup();
  Quad(m, plain_, 0.0f);
  Quad(m, textured_, 0.0f);  // no part: ignored
  m->EndGroup();
  m->Finish();
  // Both parts have the same material, and the lookup by material stops at the first, so the
  // second never gets any vertices.
  EXPECT_EQ(m->parts[0].vertexCount, 4);
  EXPECT_EQ(m->parts[1].vertexCount, 0);
  EXPECT_EQ(m->parts[1].vertexBuffers[0], nullptr);
  EXPECT_TRUE(m->parts[1].GroupEmpty(0));
}

TEST_F(Meshes, TheLibraryByName) {
  Mesh* a = GetMesh("car");
  EXPECT_EQ(GetMesh("car"), a);
  EXPECT_EQ(FindMesh("car"), a);
  // Names are compared with their case.
  EXPECT_EQ(FindMesh("Car"), nullptr);
  GetMesh("track");
  EXPECT_EQ(MeshCount(), 2);
  DeleteMesh(a);
  EXPECT_EQ(FindMesh("car"), nullptr);
  Mesh* again = GetMesh("car");
  // The unbuilt state shows that this is a new mesh. The old pointer is not compared, since the
  // memory it named may have been used again.
  EXPECT_EQ(again->built, 0);
  FreeAllMeshes();
  EXPECT_EQ(MeshCount(), 0);
}

TEST_F(Meshes, BitSetsHaveOneWordPerThirtyTwoGroupsPlusSpare) {
  Mesh* m = Build("forty", {plain_}, 40);
  // Forty groups need two words of 32 bits, and the spare one makes three.
  EXPECT_EQ(m->bitWords, 3);
  EXPECT_EQ(m->renderBits.size(), 3u);
  EXPECT_EQ(m->parts[0].emptyGroups.size(), 3u);
  EXPECT_EQ(m->casterMasks.size(), 40u);
  // With nothing marked the range is inside out: first is the group count and last is 0, so the
  // first mark can pull in both ends.
  EXPECT_EQ(m->renderFirst, 40);
  EXPECT_EQ(m->renderLast, 0);
}

TEST_F(Meshes, APartPastSixteenBitIndicesAndStrayTrianglesAreRefused) {
  Mesh* m = GetMesh("big");
  m->AllocateParts(1);
  m->SetPartMaterial(0, plain_, kFromMaterial);
  const float p[3] = {0, 0, 0}, n[3] = {0, 0, 1};
  for (int group = 0; group < 2; group++) {
    m->BeginGroup();
    // One group of 40000 fits 16-bit indices, but a second would bring the part to 80000, past
    // 65536.
    for (int i = 0; i < 40000; i++) m->AddVertex(plain_, p, n, 0, 0, 0, 0);
    m->AddTriangle(plain_, 0, 1, 2);
    // The group's vertices are 0 to 39999, so 40000 is the first index outside it.
    m->AddTriangle(plain_, 0, 1, 40000);  // outside the group: dropped
    m->EndGroup();
  }
  m->BeginGroup();
  Quad(m, plain_, 1.0f);
  m->AddTriangle(plain_, 0, 4, 1);  // dropped
  m->EndGroup();
  m->Finish();
  const MeshPart& part = m->parts[0];
  EXPECT_EQ(part.groups[0].endIndex - part.groups[0].firstIndex, 3);
  EXPECT_TRUE(part.GroupEmpty(1));  // 80000 vertices would not fit
  // The refused group takes no room, so the third follows directly after the first one's 40000
  // vertices and the part ends at 40004.
  EXPECT_EQ(part.groups[2].firstVertex, 40000);
  EXPECT_EQ(part.groups[2].endIndex - part.groups[2].firstIndex, 6);
  EXPECT_EQ(part.vertexCount, 40004);
}

TEST_F(Meshes, RunsOfMarkedGroupsDrawAsOneCall) {
  Mesh* m = Build("runs", {plain_}, 5);
  BeginScene();
  // Group 3 is left out to break the run, which gives one draw for groups 0 to 2 and another for
  // group 4.
  for (int g : {0, 1, 2, 4}) m->MarkRenderGroup(g);
  device->calls.clear();
  m->Render(nullptr, nullptr, 0);
  std::vector<Draw> d = Draws();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].startIndex, 0u);
  // Three groups of two triangles. The second run starts at group 4, so at index 4 x 6 = 24 and
  // vertex 4 x 4 = 16.
  EXPECT_EQ(d[0].triangles, 6u);
  EXPECT_EQ(d[1].startIndex, 24u);
  EXPECT_EQ(d[1].minIndex, 16u);
  EXPECT_EQ(m->renderFirst, 5);  // marks cleared
  EXPECT_EQ(m->renderBits[0], 0u);
  m->MarkRenderGroup(0);
  m->MarkRenderGroup(1);
  device->calls.clear();
  // The last argument turns off the joining of neighbouring groups.
  m->Render(nullptr, nullptr, 1);  // per group: one call each
  EXPECT_EQ(Draws().size(), 2u);
}

TEST_F(Meshes, TrackLitMaterialsGetAnAdditivePassAtEqualDepth) {
  Material* lit = CreateMaterial(texture_, 0, 1, 0, 0, nullptr);
  Mesh* m = Build("track", {lit}, 1);
  BeginScene();
  m->MarkRenderGroup(0);
  device->calls.clear();
  m->Render(nullptr, nullptr, 1);
  std::vector<Draw> d = Draws();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].type, 12);
  EXPECT_EQ(d[1].type, 7);  // no environment texture: the ambient pass
  EXPECT_EQ(d[1].zfunc, D3DCMP_EQUAL);
  EXPECT_EQ(d[1].src, D3DBLEND_ONE);
  EXPECT_EQ(d[1].dst, D3DBLEND_ONE);
  // State changes may still be waiting in the cache, so they are flushed before the device itself
  // is asked.
  FlushStates();
  EXPECT_EQ(DeviceState(D3DRS_ZFUNC), D3DCMP_LESSEQUAL);
  EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 0u);
}

// The pass plan of shadowed drawing by case.
TEST_F(Meshes, ShadowPassPlans) {
  struct Case {
    const char* what;
    // The first three choose the material and the configuration, casters sets how many fall on the
    // group, and first is passed to RenderWithShadows as its first argument, the n of the case
    // names.
    int textured, doubled, multiTex, casters, first;
    std::vector<int> types;
  } cases[] = {
      {"textured, no caster", 1, 0, 1, 0, 32, {0}},
      {"textured, one caster", 1, 0, 1, 1, 32, {6, 7}},
      {"untextured, one caster", 0, 0, 1, 1, 32, {1}},
      {"untextured, two casters", 0, 0, 1, 2, 32, {2}},
      {"untextured, three casters", 0, 0, 1, 3, 32, {3, 15, 5}},
      {"untextured, three casters, n = 0", 0, 0, 1, 3, 0, {0, 4, 15}},
      {"untextured, one caster, single stage", 0, 0, 0, 1, 32, {16, 15, 5}},
      {"textured, three casters, n = 1", 1, 0, 1, 3, 1, {6, 7, 4}},
  };
  for (const Case& c : cases) {
    CfgUseMultiTex = c.multiTex;
    Casters(c.casters);
    Material* mat = c.textured ? textured_ : plain_;
    // Each case has its own text, which doubles as the mesh's name, so GetMesh does not return the
    // mesh of an earlier case.
    Mesh* m = Build(c.what, {mat}, 1);
    BeginScene();
    // Sets one bit per caster: three casters give 7. With none the mask is 0, and the group is
    // still drawn in its base pass.
    m->MarkShadowGroup(0, (1u << c.casters) - 1u);
    device->calls.clear();
    m->RenderWithShadows(c.first, nullptr, nullptr);
    std::vector<Draw> d = Draws();
    EXPECT_EQ(Types(d), c.types) << c.what;
    // Later passes only add to or multiply pixels the base pass has already written, so they must
    // match its depth exactly.
    for (size_t i = 1; i < d.size(); i++) EXPECT_EQ(d[i].zfunc, D3DCMP_EQUAL) << c.what << " pass " << i;
    if (!d.empty()) {
      EXPECT_EQ(d[0].zfunc, D3DCMP_LESSEQUAL) << c.what;
    }
    for (const Draw& x : d) {
      if (x.type == 4 || x.type == 15) {
        // Zero times the source plus the target times the source colour: the pass multiplies what
        // is already there.
        EXPECT_EQ(x.src, D3DBLEND_ZERO) << c.what;
        EXPECT_EQ(x.dst, D3DBLEND_SRCCOLOR) << c.what;
      }
      if (x.type == 5 || x.type == 7) {
        EXPECT_EQ(x.dst, D3DBLEND_ONE) << c.what;
      }
    }
    FlushStates();
    EXPECT_EQ(DeviceState(D3DRS_ZFUNC), D3DCMP_LESSEQUAL) << c.what;
    EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 0u) << c.what;
    EXPECT_EQ(m->shadowBits[0], 0u);
    EndScene();
  }
}

TEST_F(Meshes, DoubleModulateDoublesInTheBaseOrTheLastMultiplyPass) {
  Material* doubled = CreateMaterial(texture_, 1, 0, 0, 0, nullptr);
  Material* doubledPlain = CreateMaterial(nullptr, 1, 0, 0, 0, nullptr);
  Casters(3);
  Mesh* a = Build("doubled", {doubled}, 1);
  BeginScene();
  // One caster fits in the base pass, so no multiply pass follows and the doubling can be done
  // there.
  a->MarkShadowGroup(0, 1u);
  device->calls.clear();
  a->RenderWithShadows(32, nullptr, nullptr);
  std::vector<Draw> d = Draws();
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].type, 6);
  EXPECT_EQ(d[0].colourOp0, D3DTOP_MODULATE2X);
  Mesh* b = Build("doubled plain", {doubledPlain}, 1);
  b->MarkShadowGroup(0, 7u);  // two in the base pass, the third by a multiply pass
  device->calls.clear();
  b->RenderWithShadows(32, nullptr, nullptr);
  d = Draws();
  ASSERT_EQ(Types(d), (std::vector<int>{3, 15, 5}));
  EXPECT_EQ(d[0].colourOp0, D3DTOP_MODULATE);  // not all casters in the base pass
  // Target times source is counted once by each factor, so the result is 2 x source x target: 0.5
  // and 0.5 give 0.5 and not 0.25.
  EXPECT_EQ(d[1].src, D3DBLEND_DESTCOLOR);
  EXPECT_EQ(d[1].dst, D3DBLEND_SRCCOLOR);
}

TEST_F(Meshes, ShadowShapeDrawsOneGroupWithCullingOff) {
  Mesh* m = Build("shape", {plain_, textured_}, 3);
  BeginScene();
  // Culling is set to a known value first, so that its return can be checked at the end.
  SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_CCW);
  Matrix4 shift;
  SetIdentityMatrix(&shift);
  shift.m[3][0] = 7.0f;
  device->calls.clear();
  m->RenderShadowShape(&shift, 1);
  std::vector<Draw> d = Draws();
  ASSERT_EQ(d.size(), 2u);
  // Group 1 starts at index 6 in both parts, and each of the two parts is drawn once.
  EXPECT_EQ(d[0].startIndex, 6u);
  EXPECT_EQ(DeviceState(D3DRS_CULLMODE), D3DCULL_NONE);  // during the draws
  // The shift sits in row 3 of the matrix but arrives in the fourth component of constant 80, so
  // the matrix is transposed on its way to the shader.
  EXPECT_FLOAT_EQ(device->State().shaderConstant[80][3], 7.0f);
  // The old value is back in the cache while the device still has culling off; it would reach the
  // device with the next flush.
  EXPECT_EQ(GetRenderStateCached(D3DRS_CULLMODE), D3DCULL_CCW);
}

}  // namespace
