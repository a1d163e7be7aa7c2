// Vertex shaders drawn by the OpenGL device under SDL's offscreen driver
// (Mesa's llvmpipe), held against the CPU interpreter of the same program,
// and the depth-equal passes of mesh drawing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "gfx/engine/engine_device.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/light_setup.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/vertex_buffer.h"
#include "gfx/engine/vertex_shader.h"
#include "platform/d3d_object.h"
#include "platform/d3d_vs_assembler.h"
#include "platform/d3d_vs_interpreter.h"
#include "support/gl_test_device.h"
#include "support/temp_folder.h"

namespace {

constexpr int kW = 64, kH = 48;

struct Rgb {
  int r, g, b;
};

struct Vertex {
  float p[3], n[3];
  uint32_t diffuse, specular;
  float u, v;
};

class ShaderPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<TempFolder>();
    std::string why;
    if (!device_.Open(kW, kH, "shader test", &why)) GTEST_SKIP() << why;
    BeginScene();
    ClearTarget(0xFF000000u, 1, 1);
    SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_NONE);
    SetWorldMatrix(nullptr);
    SetViewMatrix(nullptr);
    SetProjection(2.0f, 1.0f, 101.0f);
  }

  void TearDown() override {
    for (VertexBuffer* b : vertexBuffers_) DestroyVertexBuffer(b);
    for (IndexBuffer* b : indexBuffers_) DestroyIndexBuffer(b);
    device_.Close();
    folder_.reset();
  }

  Rgb Pixel(int x, int y) {
    BackBufferLock lock{};
    EXPECT_TRUE(LockBackBuffer(&lock));
    if (lock.surface == nullptr) return {-1, -1, -1};
    uint32_t p;
    std::memcpy(&p, static_cast<uint8_t*>(lock.bits) + y * lock.pitch + x * 4, 4);
    UnlockBackBuffer(&lock);
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
  }

  // Writes the vertices in the layout of vertex type 4 (lit) or 10
  // (pre-lit) and binds them with a two-triangle index list.
  void Bind(const Vertex* v, int count, int preLit) {
    int type = preLit ? 10 : 4;
    VertexBuffer* vb = nullptr;
    IndexBuffer* ib = nullptr;
    ASSERT_EQ(CreateVertexBuffer(type, D3DUSAGE_WRITEONLY, count, &vb), 0);
    ASSERT_EQ(CreateIndexBuffer(0, D3DUSAGE_WRITEONLY, 6, &ib), 0);
    vertexBuffers_.push_back(vb);
    indexBuffers_.push_back(ib);
    uint8_t* out = nullptr;
    ASSERT_EQ(LockVertexBuffer(vb, 0, &out, 0, count), 0);
    for (int i = 0; i < count; i++) {
      uint8_t* p = out + i * vb->stride;
      std::memcpy(p, v[i].p, 12);
      p += 12;
      if (!preLit) {
        std::memcpy(p, v[i].n, 12);
        p += 12;
      }
      std::memcpy(p, &v[i].diffuse, 4);
      p += 4;
      if (preLit) {
        std::memcpy(p, &v[i].specular, 4);
        p += 4;
      }
      std::memcpy(p, &v[i].u, 4);
      std::memcpy(p + 4, &v[i].v, 4);
    }
    UnlockVertexBuffer(vb);
    uint8_t* idx = nullptr;
    ASSERT_EQ(LockIndexBuffer(ib, 0, &idx, 0, 6), 0);
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(idx, quad, sizeof quad);
    UnlockIndexBuffer(ib);
    SetVertexSource(vb);
    SetIndexSource(ib, 0);
  }

  void DrawQuad() {
    FlushStates();
    ASSERT_EQ(EngineDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
  }

  // The interpreter's result for one vertex with the device's constants.
  VsOutputs Interpret(int type, int variant, const Vertex& v) {
    std::string text = VertexShaderText(type, variant, 0);
    VsProgram program;
    std::string error;
    EXPECT_TRUE(AssembleVsText(text.c_str(), text.size(), &program, &error)) << error;
    VsRegisters regs;
    std::memcpy(regs.c, EngineDevice->State().shaderConstant, sizeof regs.c);
    for (int i = 0; i < 3; i++) {
      regs.v[0][i] = v.p[i];
      regs.v[3][i] = (variant & 1) ? 0.0f : v.n[i];
    }
    regs.v[0][3] = 1.0f;
    auto colour = [](uint32_t c, float* out) {
      out[0] = ((c >> 16) & 255) / 255.0f;
      out[1] = ((c >> 8) & 255) / 255.0f;
      out[2] = (c & 255) / 255.0f;
      out[3] = ((c >> 24) & 255) / 255.0f;
    };
    colour(v.diffuse, regs.v[5]);
    colour((variant & 1) ? v.specular : 0u, regs.v[6]);
    if (!(variant & 1)) regs.v[3][3] = 1.0f;  // unset inputs read (0, 0, 0, 1)
    else regs.v[3][3] = 1.0f;
    regs.v[8][0] = v.u;
    regs.v[8][1] = v.v;
    regs.v[8][3] = 1.0f;
    VsOutputs out;
    RunVsProgram(program, regs, &out);
    return out;
  }

  GlTestDevice device_;
  std::unique_ptr<TempFolder> folder_;
  std::vector<VertexBuffer*> vertexBuffers_;
  std::vector<IndexBuffer*> indexBuffers_;
};

// A small square around the view axis at depth 10 whose vertices all carry
// the same normal and colours, so that a lit result is the same everywhere
// on it but for the position-dependent reflection terms.
void Square(Vertex out[4], float half, float z) {
  const float corners[4][2] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
  for (int i = 0; i < 4; i++) {
    out[i] = Vertex{{corners[i][0], corners[i][1], z}, {0.3f, -0.5f, 0.81240386f},
                    0xC0A06030u, 0x40102030u, 0.25f, 0.75f};
  }
}

TEST_F(ShaderPixels, EveryShaderTypeMatchesTheInterpreter) {
  // Constants a car would send: an environment light set-up with its
  // reflection, and shadow projections that equal the view projection.
  EnvLightSetup env;
  env.sunColour[0] = 0.9f;
  env.sunColour[1] = 0.7f;
  env.sunColour[2] = 0.5f;
  env.groundFactor[0] = env.groundFactor[1] = env.groundFactor[2] = 0.4f;
  env.skyColour[0] = 0.3f;
  env.skyColour[1] = 0.4f;
  env.skyColour[2] = 0.6f;
  env.Apply();
  const float* c0 = EngineDevice->State().shaderConstant[0];
  EngineDevice->SetVertexShaderConstant(80, c0, 4);
  EngineDevice->SetVertexShaderConstant(84, c0, 4);
  const float shadowColour[4] = {0.2f, 0.6f, 0.4f, 1.0f};
  for (int type = 0; type < VERTEX_SHADER_TYPES; type++) {
    for (int variant : {0, 1, 2, 3}) {
      if (type == 14) EngineDevice->SetVertexShaderConstant(84, shadowColour, 1);
      Vertex quad[4];
      Square(quad, 1.0f, 10.0f);
      Bind(quad, 4, variant & 1);
      SelectVertexShader(type, variant & 1, variant >> 1);
      ASSERT_TRUE(IsVertexShaderHandle(EngineDevice->State().vertexShader)) << type;
      Vertex centre = quad[0];
      centre.p[0] = centre.p[1] = 0.0f;
      VsOutputs want = Interpret(type, variant, centre);
      for (int channel = 0; channel < 2; channel++) {
        ClearTarget(0xFF000000u, 1, 1);
        SetTextureStageStateCached(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        SetTextureStageStateCached(0, D3DTSS_COLORARG1, channel == 0 ? D3DTA_DIFFUSE : D3DTA_SPECULAR);
        DrawQuad();
        Rgb got = Pixel(kW / 2, kH / 2);
        const float* w = channel == 0 ? want.diffuse : want.specular;
        const char* name = channel == 0 ? "diffuse" : "specular";
        EXPECT_NEAR(got.r, w[0] * 255.0f, 2.5f) << "type " << type << " variant " << variant << " " << name;
        EXPECT_NEAR(got.g, w[1] * 255.0f, 2.5f) << "type " << type << " variant " << variant << " " << name;
        EXPECT_NEAR(got.b, w[2] * 255.0f, 2.5f) << "type " << type << " variant " << variant << " " << name;
        // The position: the square covers 1 / (10 x 1) of the half width.
        Rgb outside = Pixel(kW / 2 + 6, kH / 2);
        EXPECT_EQ(outside.r + outside.g + outside.b, 0) << "type " << type << " drew outside";
      }
      if (type == 14) EngineDevice->SetVertexShaderConstant(84, c0 + 16, 1);
    }
  }
  SetTextureStageStateCached(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
}

TEST_F(ShaderPixels, TextureCoordinatesMatchTheInterpreter) {
  // A 64 x 64 texture whose texel (i, j) is (4i, 4j, 0): point sampling
  // shows the coordinates a shader gave the centre of the square.
  IDirect3DTexture8* coords = nullptr;
  ASSERT_EQ(EngineDevice->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &coords), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(coords->LockRect(0, &locked, nullptr, 0), D3D_OK);
  for (int j = 0; j < 64; j++) {
    for (int i = 0; i < 64; i++) {
      uint32_t texel = 0xFF000000u | static_cast<uint32_t>(i * 4) << 16 | static_cast<uint32_t>(j * 4) << 8;
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + j * locked.Pitch + i * 4, &texel, 4);
    }
  }
  coords->UnlockRect(0);
  EnvLightSetup env;
  LightMapAtlas atlas;
  atlas.columnsPerTexture = 4;
  atlas.rowsPerStep = 64;
  atlas.stripLength = 1024;
  atlas.overlap = 32;
  atlas.textureSize = 128;
  env.atlas = &atlas;
  env.Apply();
  // Stage projections that land inside the texture: u = 0.5 + x / 40.
  Matrix4 projection{};
  projection.m[0][0] = 1.0f / 40.0f;
  projection.m[1][1] = -1.0f / 40.0f;
  projection.m[3][0] = 0.5f;
  projection.m[3][1] = 0.5f;
  projection.m[3][3] = 1.0f;
  SetShaderConstantMatrix(80, &projection);
  projection.m[3][0] = 0.25f;
  SetShaderConstantMatrix(84, &projection);
  for (int stage = 0; stage < 2; stage++) {
    SetTextureStageStateCached(stage, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    SetTextureStageStateCached(stage, D3DTSS_MINFILTER, D3DTEXF_POINT);
    SetTextureStageStateCached(stage, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    SetTextureStageStateCached(stage, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
  }
  for (int type = 0; type < VERTEX_SHADER_TYPES; type++) {
    Vertex quad[4];
    Square(quad, 1.0f, 10.0f);
    quad[0].p[0] += 3.0f;  // off-centre, so projections differ from copies
    quad[1].p[0] += 3.0f;
    quad[2].p[0] += 3.0f;
    quad[3].p[0] += 3.0f;
    Bind(quad, 4, 0);
    SelectVertexShader(type, 0, 0);
    Vertex centre = quad[0];
    // The centre of the pixel sampled below: (42.5 - 32) / 32 and
    // -(24.5 - 24) / 24 of the half view at 10 m.
    centre.p[0] = 10.0f * 10.5f / 32.0f;
    centre.p[1] = -10.0f * 0.5f / 24.0f * 0.75f;
    VsOutputs want = Interpret(type, 0, centre);
    for (int stage = 0; stage < 2; stage++) {
      ClearTarget(0xFF000000u, 1, 1);
      EngineDevice->SetTexture(static_cast<DWORD>(stage), coords);
      SetTextureStageStateCached(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
      SetTextureStageStateCached(0, D3DTSS_COLORARG1, stage == 0 ? D3DTA_TEXTURE : D3DTA_DIFFUSE);
      SetTextureStageStateCached(1, D3DTSS_COLOROP, stage == 1 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE);
      SetTextureStageStateCached(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      DrawQuad();
      EngineDevice->SetTexture(static_cast<DWORD>(stage), nullptr);
      // The square's centre: 3 m right at 10 m with a view-plane width of
      // 2 is 0.3 of the half width right of the middle.
      Rgb got = Pixel(kW / 2 + 10, kH / 2);
      auto texel = [](float t) { return std::min(63, std::max(0, static_cast<int>(std::floor(t * 64.0f)))); };
      EXPECT_NEAR(got.r / 4, texel(want.tex[stage][0]), 1) << "type " << type << " oT" << stage << " u";
      EXPECT_NEAR(got.g / 4, texel(want.tex[stage][1]), 1) << "type " << type << " oT" << stage << " v";
    }
  }
  SetTextureStageStateCached(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  SetTextureStageStateCached(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  coords->Release();
}

TEST_F(ShaderPixels, HazeFogComesFromTheShader) {
  DeleteVertexShaders();
  EngineHaze = 1;  // the texts with the fog line
  SetFogRange(0xFF0000FFu, 0.0f, 20.0f);
  EnableFog(1);
  SetFogColourMode(1);
  DefaultLightSetup.Apply();
  Vertex quad[4];
  Square(quad, 1.0f, 10.0f);
  Bind(quad, 4, 1);
  SetTextureStageStateCached(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  SetTextureStageStateCached(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  SelectVertexShader(0, 1, 0);
  std::string text = VertexShaderText(0, 1, 1);
  ASSERT_NE(text.find("oFog"), std::string::npos);
  VsProgram program;
  std::string error;
  ASSERT_TRUE(AssembleVsText(text.c_str(), text.size(), &program, &error)) << error;
  VsRegisters regs;
  std::memcpy(regs.c, EngineDevice->State().shaderConstant, sizeof regs.c);
  regs.v[0][2] = 10.0f;
  regs.v[0][3] = 1.0f;
  VsOutputs out;
  RunVsProgram(program, regs, &out);
  EXPECT_GT(out.fog, 0.2f);  // partly fogged at 10 of 20 m
  EXPECT_LT(out.fog, 0.8f);
  DrawQuad();
  Rgb got = Pixel(kW / 2, kH / 2);
  // Diffuse 0xC0A06030 mixed with the blue fog colour by the fog factor.
  EXPECT_NEAR(got.r, out.fog * 0xA0, 2.5f);
  EXPECT_NEAR(got.g, out.fog * 0x60, 2.5f);
  EXPECT_NEAR(got.b, out.fog * 0x30 + (1.0f - out.fog) * 255.0f, 2.5f);
  EnableFog(0);
  DeleteVertexShaders();
  EngineHaze = 0;
}

TEST_F(ShaderPixels, DepthEqualPassesLeaveNoGaps) {
  // A steep, turned quad filling most of the screen: depth changes a lot
  // from pixel to pixel.
  Vertex quad[4] = {
      {{-9.0f, 7.0f, 3.0f}, {0, 0, -1}, 0xFF404040u, 0, 0, 0},
      {{11.0f, 6.0f, 40.0f}, {0, 0, -1}, 0xFF404040u, 0, 0, 0},
      {{8.0f, -7.0f, 60.0f}, {0, 0, -1}, 0xFF404040u, 0, 0, 0},
      {{-7.0f, -8.0f, 5.0f}, {0, 0, -1}, 0xFF404040u, 0, 0, 0},
  };
  DefaultLightSetup.Apply();
  Bind(quad, 4, 1);
  SetTextureStageStateCached(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  SetTextureStageStateCached(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  SelectVertexShader(0, 1, 0);  // base pass, pre-lit: 0x40 grey
  DrawQuad();
  // Additive pass of another shader (type 7, ambient: the specular colour,
  // here black, so it adds the texture factor through stage 0).
  SetRenderStateCached(D3DRS_ALPHABLENDENABLE, TRUE);
  SetRenderStateCached(D3DRS_SRCBLEND, D3DBLEND_ONE);
  SetRenderStateCached(D3DRS_DESTBLEND, D3DBLEND_ONE);
  SetRenderStateCached(D3DRS_ZFUNC, D3DCMP_EQUAL);
  SetRenderStateCached(D3DRS_TEXTUREFACTOR, 0xFF400000u);
  SetTextureStageStateCached(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
  SelectVertexShader(7, 1, 0);
  DrawQuad();
  // Shadow multiply pass (type 15): times 0.5 in green.
  SetRenderStateCached(D3DRS_SRCBLEND, D3DBLEND_ZERO);
  SetRenderStateCached(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
  SetRenderStateCached(D3DRS_TEXTUREFACTOR, 0xFFFF80FFu);
  SelectVertexShader(15, 1, 0);
  DrawQuad();
  SetRenderStateCached(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  SetRenderStateCached(D3DRS_ALPHABLENDENABLE, FALSE);
  SetTextureStageStateCached(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  int covered = 0, gaps = 0;
  BackBufferLock lock{};
  ASSERT_TRUE(LockBackBuffer(&lock));
  for (int y = 0; y < kH; y++) {
    for (int x = 0; x < kW; x++) {
      uint32_t p;
      std::memcpy(&p, static_cast<uint8_t*>(lock.bits) + y * lock.pitch + x * 4, 4);
      int r = (p >> 16) & 255, g = (p >> 8) & 255;
      if (r == 0 && g == 0) continue;  // background
      covered++;
      if (std::abs(r - 0x80) > 1 || std::abs(g - 0x20) > 1) gaps++;
    }
  }
  UnlockBackBuffer(&lock);
  EXPECT_GT(covered, kW * kH / 3);
  EXPECT_EQ(gaps, 0) << "of " << covered << " covered pixels";
}

}  // namespace
