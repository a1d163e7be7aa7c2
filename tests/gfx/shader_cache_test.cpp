// Vertex formats, buffers and the vertex-shader cache on a recording device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfx/engine/engine_device.h"
#include "gfx/engine/vertex_buffer.h"
#include "gfx/engine/vertex_shader.h"
#include "platform/d3d_vs_assembler.h"
#include "platform/message_box.h"
#include "recording_engine.h"

namespace {

// Tests the path from a vertex or shader type to what the device receives, on a device that
// records its calls so that they can be counted. The format and text tests are plain functions of
// their arguments; the fixture tests start the engine and share its cache, build counter and
// message box count. SelectVertexShader builds a shader on first use, stores the result in
// VertexShaderCache and sends it only when it differs from the current one. A device reset empties
// that cache.
class ShaderCache : public RecordingEngine {
 protected:
  void SetUp() override {
    RecordingEngine::SetUp();
    // A failing shader raises a message box; in silent mode it is still counted and its text kept,
    // which the fallback test reads.
    SetMessageBoxSilent(true);
    Start();
  }
  void TearDown() override {
    // The fallback test leaves its broken text set, so it is cleared here; otherwise later tests
    // would build from it.
    SetVertexShaderTextOverride(nullptr);
    RecordingEngine::TearDown();
    SetMessageBoxSilent(false);
  }
};

TEST(VertexFormats, CodesAndStrides) {
  // The codes are Direct3D vertex format bits: 0x152 is position 12, normal 12, diffuse 4 and one
  // texture pair 8, together 36 bytes. Type 11 shares code 0x1D2 with type 5 but has stride 48
  // instead of 40, so a stride cannot be worked out from the code alone.
  const DWORD fvf[14] = {0x012, 0x052, 0x0D2, 0x112, 0x152, 0x1D2, 0x212,
                         0x252, 0x2D2, 0x142, 0x1C2, 0x1D2, 0x144, 0x1C4};
  const int stride[14] = {24, 28, 32, 32, 36, 40, 40, 44, 48, 24, 28, 48, 28, 32};
  for (int t = 0; t < 14; t++) {
    EXPECT_EQ(VertexFormat(t), fvf[t]) << t;
    EXPECT_EQ(VertexStride(t), stride[t]) << t;
  }
  // Types outside 0 to 13 give 0 for both, and 14 is the first one past the end.
  for (int t : {-1, 14, 15, 99}) {
    EXPECT_EQ(VertexFormat(t), 0u) << t;
    EXPECT_EQ(VertexStride(t), 0) << t;
  }
}

TEST(ShaderText, HeaderFollowsTheHazeSetting) {
  // With haze the position goes through r0, because a vs.1.1 program cannot read back an output
  // register and the fog line needs its z. Finding the text at position 0 makes each check a
  // prefix test.
  std::string off = VertexShaderText(0, 0, 0), on = VertexShaderText(0, 0, 1);
  EXPECT_EQ(off.rfind("vs.1.1\nm4x4\toPos,v0,c0\n", 0), 0u);
  EXPECT_EQ(on.rfind("vs.1.1\nm4x4\tr0,v0,c0\nmov\toPos,r0\nmad\toFog,r0.z,c90.x,c90.y\n", 0), 0u);
  // Type 14 has its own header and is compared whole; haze adds just the oFog line.
  EXPECT_EQ(VertexShaderText(14, 0, 0), "vs.1.1\nm4x4 oPos,v0,c80\nmov oT0,c95\nmov oD0,c84\n");
  EXPECT_EQ(VertexShaderText(14, 1, 1),
            "vs.1.1\nm4x4 oPos,v0,c80\nmov oT0,c95\nmov oD0,c84\nmov oFog,c95.x\n");
  EXPECT_TRUE(VertexShaderText(17, 0, 0).empty());
  EXPECT_TRUE(VertexShaderText(-1, 0, 0).empty());
}

TEST(ShaderText, FragmentsByVariant) {
  struct Case {
    // The variant packs two switches: bit 0 is pre-lit and bit 1 doubles the colour. Variant 3 is
    // both, hence "add oD1,v6,v6" where variant 1 has "mov oD1,v6".
    int type, variant, haze;
    const char* has;
    const char* lacks;
  } cases[] = {
      {0, 1, 0, "mov oD0,v5\nmov oT0,v8\n", "dp3"},                       // pre-lit colour
      {0, 0, 0, "mul\toD0.xyz,r4.xyz,v5.xyz\nmov\toD0.w,v5.w\nmov oT0,v8\n", nullptr},
      {1, 1, 0, "sub oD0.xyz, r2.xyz, v6.xyz\nmov oD0.w,v5.w\nmov oD1,v6\nm4x4\toT0,v0,c80\n", nullptr},
      {1, 1, 1, "mov oD1.xyz,v6\n", "mov oD1,v6"},                        // haze keeps oD1.w
      {1, 3, 0, "add oD1,v6,v6\n", nullptr},
      {1, 3, 1, "add oD1.xyz,v6,v6\n", nullptr},
      {5, 3, 1, "add oD0,v6,v6\n", nullptr},                              // register 0 keeps w
      {1, 2, 0, "mul\tr2,v5,r2\nadd\toD1.xyz,r2,r2\nmov oD1.w,c92.w\n", nullptr},
      {1, 2, 1, "add\toD1.xyz,r2,r2\n", "mov oD1.w"},
      {7, 0, 1, "mul\toD0.xyz,v5,r2\nmov oD0.w,c92.w\nmov oT0,v8\n", nullptr},
      {2, 0, 0, "m4x4\toT0,v0,c80\nm4x4\toT1,v0,c84\n", nullptr},
      {4, 0, 0, "m4x4\toT0,v0,c80\nm4x4\toT1,v0,c84\nmov oD0,c92\n", nullptr},
      {15, 1, 0, "m4x4\toT0,v0,c80\nmov oD0,c92\n", "c84"},
      {9, 1, 0, "m4x4\tr5,v0,c12\nmax\tr5,r5,c16\nmin\toT0,r5,c17\nmov r2,v5\n", nullptr},
      {12, 0, 0, "min\toT0,r5,c17\n", nullptr},
      {8, 0, 0, "mov\toD0,v5\n;------------------- ENV MAP CODE\nsub r8, v0, c30\nmul r8,r8,c35\n", nullptr},
      {13, 0, 0, "mov oD0, c36\nsub r8, c30, v0\n", "oD1"},
      {11, 1, 0, "mul oD0.xyz,c36.w,r3.z\nmov oT0.w, c92.x\nmov oD1,v6\n", nullptr},
      {16, 0, 0, "max\tr3.x,r3.x,c95\nmul\tr4.xyz,c6.xyz,r3.x\n", "c80"},
  };
  for (const Case& c : cases) {
    std::string text = VertexShaderText(c.type, c.variant, c.haze);
    EXPECT_NE(text.find(c.has), std::string::npos) << c.type << "/" << c.variant << "/" << c.haze << "\n" << text;
    if (c.lacks != nullptr) {
      EXPECT_EQ(text.find(c.lacks), std::string::npos) << c.type << "\n" << text;
    }
  }
  EXPECT_NE(VertexShaderText(8, 0, 0).find("; Calculate E - 2*(E dot N)*N"), std::string::npos);
}

TEST(ShaderText, EveryTypeVariantAndHazeAssembles) {
  for (int type = 0; type < VERTEX_SHADER_TYPES; type++) {
    for (int variant = 0; variant < 4; variant++) {
      for (int haze = 0; haze < 2; haze++) {
        std::string text = VertexShaderText(type, variant, haze);
        VsProgram p;
        std::string error;
        // The fragment checks would miss a malformed line elsewhere in a text, so each combination
        // goes through the assembler, whose error is printed on failure.
        EXPECT_TRUE(AssembleVsText(text.c_str(), text.size(), &p, &error))
            << type << "/" << variant << "/" << haze << ": " << error;
      }
    }
  }
}

TEST_F(ShaderCache, BuildsOncePerTypeAndVariant) {
  // The counter keeps running across tests, so only differences from this value are compared.
  int before = VertexShadersBuilt;
  SelectVertexShader(0, 1, 0);
  DWORD preLit = device->State().vertexShader;
  SelectVertexShader(0, 1, 1);
  DWORD doubled = device->State().vertexShader;
  EXPECT_EQ(VertexShadersBuilt - before, 2);
  EXPECT_TRUE(IsVertexShaderHandle(preLit));
  EXPECT_NE(preLit, doubled);
  EXPECT_EQ(VertexShaderCache[0 * 4 + 1], preLit);
  // The slot is type * 4 + variant, with the second argument as bit 0 and the third as bit 1: (0,
  // 1, 1) lands in slot 3.
  EXPECT_EQ(VertexShaderCache[0 * 4 + 3], doubled);
  device->calls.clear();
  SelectVertexShader(0, 1, 1);  // current already: nothing sent, nothing built
  SelectVertexShader(0, 1, 0);
  EXPECT_EQ(VertexShadersBuilt - before, 2);
  EXPECT_EQ(Count("CreateVertexShader"), 0);
  EXPECT_EQ(Count("SetVertexShader"), 1);
  EXPECT_EQ(device->State().shader->fvf, VertexFormat(10));  // pre-lit declaration
  SelectVertexShader(3, 0, 0);
  // Without the pre-lit switch the declaration is format 4, which has a normal where format 10 has
  // a specular colour.
  EXPECT_EQ(device->State().shader->fvf, VertexFormat(4));
}

TEST_F(ShaderCache, AResetEmptiesTheCacheAndShadersAreRebuilt) {
  SelectVertexShader(1, 0, 0);
  SelectVertexShader(6, 1, 0);
  EXPECT_EQ(device->VertexShaderCount(), 2);
  // The cached handles must go together with the device's shaders, or the next selection would
  // bind one that no longer exists.
  ResetDevice();
  EXPECT_EQ(device->VertexShaderCount(), 0);
  for (DWORD entry : VertexShaderCache) EXPECT_EQ(entry, 0u);
  int before = VertexShadersBuilt;
  device->calls.clear();
  SelectVertexShader(1, 0, 0);
  EXPECT_EQ(VertexShadersBuilt - before, 1);
  EXPECT_EQ(Count("SetVertexShader"), 1);  // sent although the old handle may repeat
  EXPECT_TRUE(IsVertexShaderHandle(device->State().vertexShader));
}

TEST_F(ShaderCache, AFailingShaderFallsBackToTheFormatCode) {
  // vs.1.1 has no q registers, so this text cannot assemble.
  SetVertexShaderTextOverride("vs.1.1\nmov oPos,q0\n");
  int boxes = MessageBoxCount();
  SelectVertexShader(0, 1, 0);
  EXPECT_EQ(MessageBoxCount() - boxes, 1);
  EXPECT_STREQ(LastMessageBoxText(), "error in vertex shader: could not compile");
  EXPECT_EQ(device->State().vertexShader, VertexFormat(10));
  // Variant 0 has a slot of its own, so it is tried and fails separately, which makes the second
  // box.
  SelectVertexShader(0, 0, 0);
  EXPECT_EQ(device->State().vertexShader, VertexFormat(4));
  EXPECT_EQ(MessageBoxCount() - boxes, 2);
  SelectVertexShader(0, 1, 0);  // cached like a handle: no second box
  EXPECT_EQ(MessageBoxCount() - boxes, 2);
  // The format code fills the slot as a handle would, which keeps a broken shader from being
  // rebuilt at each selection.
  EXPECT_EQ(VertexShaderCache[1], VertexFormat(10));
  DeleteVertexShaders();  // a cached format code is no shader to delete
  EXPECT_EQ(Count("DeleteVertexShader"), 0);
}

TEST_F(ShaderCache, BufferLengthsMappingAndReset) {
  VertexBuffer* wide = nullptr;
  VertexBuffer* plain = nullptr;
  VertexBuffer* dynamic = nullptr;
  ASSERT_EQ(CreateVertexBuffer(11, D3DUSAGE_WRITEONLY, 100, &wide), 0);
  ASSERT_EQ(CreateVertexBuffer(5, D3DUSAGE_WRITEONLY, 100, &plain), 0);
  ASSERT_EQ(CreateVertexBuffer(9, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 10, &dynamic), 0);
  // Length is stride times vertex count: 48 * 100 for type 11, 40 * 100 for type 5 and, after the
  // reset below, 24 * 10 for type 9.
  EXPECT_EQ(wide->buffer->Length(), 4800u);
  EXPECT_EQ(plain->buffer->Length(), 4000u);
  uint8_t* a = nullptr;
  uint8_t* b = nullptr;
  ASSERT_EQ(LockVertexBuffer(plain, 0, &a, 0, 100), 0);
  // Locking again while mapped returns the same pointer, and the single unlock below ends the
  // mapping; locks are not counted.
  ASSERT_EQ(LockVertexBuffer(plain, 0, &b, 0, 100), 0);
  EXPECT_EQ(a, b);
  std::memset(a, 0x5A, 4000);
  UnlockVertexBuffer(plain);
  EXPECT_FALSE(plain->buffer->IsLocked());
  // Direct3D 8 requires default-pool buffers to be released before a reset, so the dynamic one
  // must come back with its length, usage and pool, while the managed one keeps its bytes up to
  // the last, 3999.
  ResetDevice();
  ASSERT_NE(dynamic->buffer, nullptr);
  EXPECT_EQ(dynamic->buffer->Length(), 240u);
  EXPECT_EQ(dynamic->buffer->Usage(), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
  EXPECT_EQ(dynamic->buffer->Pool(), D3DPOOL_DEFAULT);
  EXPECT_EQ(plain->buffer->Bytes()[3999], 0x5A);  // managed: contents kept
  SetVertexSource(plain);
  EXPECT_EQ(device->State().streamStride, 40u);
  // Unbinding before the buffers are destroyed leaves the stream with no pointer to one of them.
  SetVertexSource(nullptr);
  EXPECT_EQ(device->State().stream, nullptr);
  DestroyVertexBuffer(wide);
  DestroyVertexBuffer(plain);
  DestroyVertexBuffer(dynamic);
}

}  // namespace
