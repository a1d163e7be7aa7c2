// Pixel checks of the OpenGL device under SDL's offscreen driver: the
// engine draws into a small back buffer, which is then locked and read.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include <cstring>
#include <memory>

#include "gfx/engine/texture_device_d3d.h"
#include "gfx/engine/adapters.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/material.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/texture.h"
#include "platform/d3d_backend.h"
#include "platform/d3d_object.h"
#include "support/gl_test_device.h"
#include "support/temp_folder.h"

namespace {

// Back-buffer size at the start of a test. The coordinates below rely on it: 48 drawn columns
// still leave column 48 free for a check beside them.
constexpr int kW = 64, kH = 48;

// Colour channels as 0 to 255. Pixel() returns -1 in all three when the back buffer cannot be
// locked.
struct Rgb {
  int r, g, b;
};

// Fixture that opens a small device and leaves a scene begun on a black, depth-cleared target, so
// a test can draw at once. Drawing goes through the 2D or 3D batch, or straight to the device, and
// Pixel() then locks the back buffer and reads the result. Tests that lose the device or change
// the display mode end the scene first and begin a new one afterwards.
class GlPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is made before the device opens and removed after it closes, so it exists for the
    // device's whole life.
    folder_ = std::make_unique<TempFolder>();
    std::string why;
    // GTEST_SKIP returns from SetUp and the test body does not run, but googletest still calls
    // TearDown. Close() is therefore also reached when Open() failed.
    if (!device_.Open(kW, kH, "gl test", &why)) GTEST_SKIP() << why;
    BeginScene();
    // The second argument clears depth and the third clears colour. Black is what the checks for
    // untouched pixels compare with.
    ClearTarget(0xFF000000u, 1, 1);
  }

  void TearDown() override {
    device_.Close();
    folder_.reset();
  }

  // Reads one back-buffer pixel (after drawing what the batches hold).
  Rgb Pixel(int x, int y) {
    BackBufferLock lock{};
    EXPECT_TRUE(LockBackBuffer(&lock));
    // EXPECT_TRUE records a failure but carries on, so a missing surface has to leave here before
    // lock.bits is read.
    if (lock.surface == nullptr) return {-1, -1, -1};
    uint32_t p;
    // Rows are lock.pitch bytes apart and a pixel takes 4 bytes: at a pitch of 256, pixel (5, 3)
    // starts at byte 3 * 256 + 5 * 4 = 788.
    std::memcpy(&p, static_cast<uint8_t*>(lock.bits) + y * lock.pitch + x * 4, 4);
    UnlockBackBuffer(&lock);
    // The pixel is read as 0xAARRGGBB, so red is in bits 16 to 23. Alpha is dropped, and no check
    // made through Pixel() says anything about it.
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
            static_cast<int>(p & 255)};
  }

  // Compares channel by channel. A tolerance of 0 asks for the exact value; 1 or 2 leaves room for
  // rounding in blending, modulation and fog.
  static void ExpectNear(Rgb got, Rgb want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
  }

  // A pixel-space quad of the 2D batch, clockwise on screen.
  static void Quad2D(float x0, float y0, float x1, float y1, uint32_t colour, float u0 = 0,
                     float v0 = 0, float u1 = 1, float v1 = 1) {
    // Corners go top left, top right, bottom right, bottom left, and both triangles share the
    // diagonal from a to c. Swapping two corners would reverse the winding, and the default cull
    // mode would drop the triangles.
    int a = AddVertex2D(x0, y0, u0, v0, colour);
    int b = AddVertex2D(x1, y0, u1, v0, colour);
    int c = AddVertex2D(x1, y1, u1, v1, colour);
    int d = AddVertex2D(x0, y1, u0, v1, colour);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
  }

  // A plain texture of one texel of the colour (ARGB).
  static Texture* OneTexel(const char* name, uint32_t colour) {
    // Gives null when the texture cannot be created, so callers assert on the result before they
    // use it.
    Texture* t = nullptr;
    if (CreateTexture(name, 1, 1, D3DFMT_A8R8G8B8, &t, 0, 1, 0) != 0) return nullptr;
    D3DLOCKED_RECT r;
    if (DeviceTextureOf(t)->LockRect(0, &r, nullptr, 0) != D3D_OK) return t;
    // With one row of one texel the pitch does not matter, and four bytes fill the whole level.
    std::memcpy(r.pBits, &colour, 4);
    DeviceTextureOf(t)->UnlockRect(0);
    return t;
  }

  // A white quad of the material's texture from x0 to x1, 10 pixels high.
  static void TexelQuad(Material* m, float x0, float x1) {
    BeginBatch2D(m);
    // Point filtering is set before the flush, so it is in force when the quad is drawn and the
    // sampled colour is a texel's own value, not a mix.
    SetTextureStageStateCached(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    SetTextureStageStateCached(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    Quad2D(x0, 0, x1, 10, 0xFFFFFFFFu);
    FlushBatch2D();
  }

  GlTestDevice device_;
  std::unique_ptr<TempFolder> folder_;
};

// A clear must stop at the viewport's edges. The viewport at (8, 4) of 16 by 10 covers x from 8 to
// 23 and y from 4 to 13, so pixels 7, 24 and row 14 keep the first colour.
TEST_F(GlPixels, ClearsColourAndViewport) {
  ClearTarget(0xFF336699u, 0, 1);
  ExpectNear(Pixel(0, 0), {0x33, 0x66, 0x99}, 0, "whole target");
  ExpectNear(Pixel(kW - 1, kH - 1), {0x33, 0x66, 0x99}, 0, "whole target");
  SetDeviceViewport(8, 4, 16, 10);
  ClearTarget(0xFFFF0000u, 0, 1);
  SetDeviceViewport(0, 0, 0, 0);
  ExpectNear(Pixel(8, 4), {255, 0, 0}, 0, "viewport corner");
  ExpectNear(Pixel(23, 13), {255, 0, 0}, 0, "viewport far corner");
  ExpectNear(Pixel(7, 4), {0x33, 0x66, 0x99}, 0, "left of the viewport");
  ExpectNear(Pixel(24, 13), {0x33, 0x66, 0x99}, 0, "right of the viewport");
  ExpectNear(Pixel(8, 14), {0x33, 0x66, 0x99}, 0, "below the viewport");
}

// The right and bottom edges are exclusive: a quad from 10 to 20 fills pixels 10 to 19. A shift of
// one pixel in either direction fails one of the six checks.
TEST_F(GlPixels, QuadCoversExactPixels) {
  BeginBatch2D(nullptr);
  Quad2D(10, 5, 20, 15, 0xFF00FF00u);
  FlushBatch2D();
  ExpectNear(Pixel(10, 5), {0, 255, 0}, 0, "first pixel");
  ExpectNear(Pixel(19, 14), {0, 255, 0}, 0, "last pixel");
  ExpectNear(Pixel(9, 5), {0, 0, 0}, 0, "left");
  ExpectNear(Pixel(20, 14), {0, 0, 0}, 0, "right");
  ExpectNear(Pixel(10, 4), {0, 0, 0}, 0, "above");
  ExpectNear(Pixel(10, 15), {0, 0, 0}, 0, "below");
}

TEST_F(GlPixels, CounterClockwiseTrianglesAreCulled) {
  BeginBatch2D(nullptr);
  // The corners run from the top left down, then to the top right, which is counter-clockwise
  // because y grows downwards. Pixel (3, 3) lies inside the triangle since 3 + 3 is below 20.
  int a = AddVertex2D(0, 0, 0, 0, 0xFFFFFFFFu);
  int b = AddVertex2D(0, 20, 0, 0, 0xFFFFFFFFu);
  int c = AddVertex2D(20, 0, 0, 0, 0xFFFFFFFFu);
  AddTriangle(a, b, c);  // counter-clockwise on screen
  FlushBatch2D();
  ExpectNear(Pixel(3, 3), {0, 0, 0}, 0, "culled");
  // The same three corners are added again, since the flush has already drawn the first batch.
  // With the cull mode as the one difference, the white pixel shows that winding hid the triangle
  // before.
  SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_CW);
  BeginBatch2D(nullptr);
  a = AddVertex2D(0, 0, 0, 0, 0xFFFFFFFFu);
  b = AddVertex2D(0, 20, 0, 0, 0xFFFFFFFFu);
  c = AddVertex2D(20, 0, 0, 0, 0xFFFFFFFFu);
  AddTriangle(a, b, c);
  FlushBatch2D();
  ExpectNear(Pixel(3, 3), {255, 255, 255}, 0, "drawn with the other cull mode");
}

// The two quads share a batch and differ by one step of alpha around the reference, so an
// off-by-one or a strict comparison fails. The dropped quad leaves the cleared black.
TEST_F(GlPixels, AlphaTestCutsBelowTheReference) {
  SetRenderStateCached(D3DRS_ALPHATESTENABLE, 1);  // reference 128, greater or equal
  BeginBatch2D(nullptr);
  SetRenderStateCached(D3DRS_ALPHATESTENABLE, 1);
  Quad2D(0, 0, 10, 10, 0x7FFFFFFFu);   // alpha 127
  Quad2D(10, 0, 20, 10, 0x80FFFFFFu);  // alpha 128
  FlushBatch2D();
  ExpectNear(Pixel(5, 5), {0, 0, 0}, 0, "alpha 127 dropped");
  ExpectNear(Pixel(15, 5), {255, 255, 255}, 0, "alpha 128 kept");
}

// Draws the same red under three blend modes. Every quad has its own batch, flushed before the
// mode changes, so that it is drawn with its own mode.
TEST_F(GlPixels, BlendPairs) {
  ClearTarget(0xFF204060u, 0, 1);
  BeginBatch2D(nullptr);
  SetBlendMode(1, 0, 0, 0);
  Quad2D(0, 0, 10, 10, 0x80FF0000u);  // half red over the background
  FlushBatch2D();
  BeginBatch2D(nullptr);
  SetBlendMode(2, 0, 0, 0);
  Quad2D(10, 0, 20, 10, 0x80FF0000u);  // half red added
  FlushBatch2D();
  BeginBatch2D(nullptr);
  SetBlendMode(0, 1, 1, 0);
  Quad2D(20, 0, 30, 10, 0x10FF0000u);  // no blending: alpha ignored
  FlushBatch2D();
  // Alpha 0x80 is 128 / 255, about 0.502. Over the background (32, 64, 96) the blended pixel comes
  // to (144, 32, 48), and the additive one to (160, 64, 96). The added 0.5 rounds to the nearest
  // integer.
  const float a = 128.0f / 255.0f;
  ExpectNear(Pixel(5, 5), {static_cast<int>(255 * a + 0x20 * (1 - a) + 0.5f),
                           static_cast<int>(0x40 * (1 - a) + 0.5f),
                           static_cast<int>(0x60 * (1 - a) + 0.5f)}, 1, "alpha blend");
  ExpectNear(Pixel(15, 5), {static_cast<int>(0x20 + 255 * a + 0.5f), 0x40, 0x60}, 1, "additive");
  ExpectNear(Pixel(25, 5), {255, 0, 0}, 0, "opaque");
}

TEST_F(GlPixels, DepthClearAndTest) {
  // Untransformed vertices in front of the camera; depth from the projection.
  D3DMATRIX id{};
  // An identity view leaves vertex z as the view depth, so the z passed to square() is the
  // distance in front of the camera.
  for (int i = 0; i < 4; i++) id.m[i][i] = 1.0f;
  EngineDevice->SetTransform(D3DTS_VIEW, &id);
  // With culling off, depth alone decides which square is seen.
  SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_NONE);
  auto square = [](float z, uint32_t colour) {
    BeginBatch3D(nullptr);
    int a = AddVertex3D(-50, 50, z, 0, 0, colour);
    int b = AddVertex3D(50, 50, z, 0, 0, colour);
    int c = AddVertex3D(50, -50, z, 0, 0, colour);
    int d = AddVertex3D(-50, -50, z, 0, 0, colour);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
    FlushBatch3D();
  };
  // The nearer square is drawn first. Without a depth test the later green one would overwrite it
  // at the centre.
  square(100.0f, 0xFFFF0000u);
  square(200.0f, 0xFF00FF00u);  // behind: hidden
  ExpectNear(Pixel(kW / 2, kH / 2), {255, 0, 0}, 0, "nearer square stays");
  // Colour is left alone here, so the centre is still red until the far square is drawn again, now
  // with no nearer depth to hide it.
  ClearTarget(0, 1, 0);          // depth only
  square(200.0f, 0xFF00FF00u);
  ExpectNear(Pixel(kW / 2, kH / 2), {0, 255, 0}, 0, "after a depth clear");
}

// All four corners lie at view depth 200, so the fog is the same over the whole quad: (300 - 200)
// / (300 - 100) = 0.5. White mixed with as much blue fog gives about (128, 128, 255).
TEST_F(GlPixels, LinearFogByViewDepth) {
  D3DMATRIX id{};
  for (int i = 0; i < 4; i++) id.m[i][i] = 1.0f;
  EngineDevice->SetTransform(D3DTS_VIEW, &id);
  SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_NONE);
  SetFogRange(0x000000FFu, 100.0f, 300.0f);
  // Fog is enabled before the batch begins and turned off only after its flush, so the quad is
  // drawn with it.
  EnableFog(1);
  SetFogColourMode(1);
  BeginBatch3D(nullptr);
  int a = AddVertex3D(-200, 200, 200, 0, 0, 0xFFFFFFFFu);
  int b = AddVertex3D(200, 200, 200, 0, 0, 0xFFFFFFFFu);
  int c = AddVertex3D(200, -200, 200, 0, 0, 0xFFFFFFFFu);
  int d = AddVertex3D(-200, -200, 200, 0, 0, 0xFFFFFFFFu);
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
  FlushBatch3D();
  // Half way through the range: half white, half blue fog.
  ExpectNear(Pixel(kW / 2, kH / 2), {128, 128, 255}, 2, "fogged");
  EnableFog(0);
}

// OpenGL counts framebuffer rows from the bottom and Direct3D from the top, so a missing flip
// would show the picture upside down. Different colours in the two halves make that visible.
TEST_F(GlPixels, RenderTargetTextureSamplesTheRightWayUp) {
  Texture* target = nullptr;
  // The 1 after &target marks a texture that can be drawn into; the plain textures in these tests
  // pass 0 there.
  ASSERT_EQ(CreateTexture("rt", 32, 32, D3DFMT_X8R8G8B8, &target, 1, 1, 0), 0);
  SetRenderTargetTexture(target, 1);
  BeginScene();
  ClearTarget(0xFF0000FFu, 1, 1);  // blue
  BeginBatch2D(nullptr);
  Quad2D(0, 0, 32, 16, 0xFFFF0000u);  // red top half
  // The batch is flushed while the texture is still the target, so the red half lands there and
  // not in the back buffer.
  FlushBatch2D();
  RestoreRenderTarget();
  BeginScene();
  Material* m = CreateMaterial(target, 0, 0, 1, 0, nullptr);
  BeginBatch2D(m);
  SetTextureStageStateCached(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  SetTextureStageStateCached(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  // The 32 texel rows are stretched over 48 pixel rows: red fills rows 0 to 23 and blue 24 to 47.
  // Both checks keep well away from the border between them.
  Quad2D(0, 0, kW, kH, 0xFFFFFFFFu);
  FlushBatch2D();
  ExpectNear(Pixel(kW / 2, 2), {255, 0, 0}, 0, "top");
  ExpectNear(Pixel(kW / 2, kH - 3), {0, 0, 255}, 0, "bottom");
}

TEST_F(GlPixels, TexturedQuadModulatesAndPresents) {
  Texture* t = nullptr;
  ASSERT_EQ(CreateTexture("checker", 2, 2, D3DFMT_A8R8G8B8, &t, 0, 1, 0), 0);
  auto* tex = DeviceTextureOf(t);
  D3DLOCKED_RECT r;
  ASSERT_EQ(tex->LockRect(0, &r, nullptr, 0), D3D_OK);
  // White and black in the first row, black and white in the second. On a quad of 20 pixels a
  // texel covers 10 by 10, so pixels (5, 5), (15, 5) and (15, 15) hit white, black and white.
  const uint32_t texels[4] = {0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu};
  // Rows are copied one at a time because the pitch may be larger than the 8 bytes that two texels
  // take.
  for (int y = 0; y < 2; y++) std::memcpy(static_cast<uint8_t*>(r.pBits) + y * r.Pitch, texels + 2 * y, 8);
  tex->UnlockRect(0);
  Material* m = CreateMaterial(t, 0, 0, 1, 0, nullptr);
  BeginBatch2D(m);
  SetTextureStageStateCached(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  SetTextureStageStateCached(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  Quad2D(0, 0, 20, 20, 0xFFFF8000u);
  FlushBatch2D();
  ExpectNear(Pixel(5, 5), {255, 128, 0}, 1, "white texel times the colour");
  ExpectNear(Pixel(15, 5), {0, 0, 0}, 0, "black texel");
  ExpectNear(Pixel(15, 15), {255, 128, 0}, 1, "white texel");
  EXPECT_EQ(PresentFrame(), D3D_OK);
}

// Pixel() takes a lock of its own, so the red it finds must have reached the back buffer when the
// first lock was released.
TEST_F(GlPixels, BackBufferLockWritesBack) {
  BackBufferLock lock{};
  ASSERT_TRUE(LockBackBuffer(&lock));
  uint32_t red = 0xFFFF0000u;
  std::memcpy(static_cast<uint8_t*>(lock.bits) + 3 * lock.pitch + 5 * 4, &red, 4);
  UnlockBackBuffer(&lock);
  ExpectNear(Pixel(5, 3), {255, 0, 0}, 0, "written through the lock");
  ExpectNear(Pixel(6, 3), {0, 0, 0}, 0, "its neighbour");
}

TEST_F(GlPixels, LostDeviceComesBackAndDraws) {
  Texture* target = nullptr;
  ASSERT_EQ(CreateTexture("rt", 16, 16, D3DFMT_X8R8G8B8, &target, 1, 1, 0), 0);
  EndScene();
  EngineDevice->SimulateLost(0);
  // The first check reports the loss and the second must bring the device back. Drawing resumes
  // only after the second one succeeds.
  EXPECT_FALSE(CheckDevice());
  ASSERT_TRUE(CheckDevice());
  // The Texture object keeps its address through the loss, but its device texture has to exist
  // again before it can be a target.
  ASSERT_NE(target->deviceTexture, nullptr);
  // The re-created target and the batches work as before.
  SetRenderTargetTexture(target, 1);
  BeginScene();
  // Green goes into the re-created texture and black into the back buffer, so green at (4, 4) can
  // only come from sampling the target.
  ClearTarget(0xFF00FF00u, 1, 1);
  RestoreRenderTarget();
  BeginScene();
  ClearTarget(0xFF000000u, 1, 1);
  BeginBatch2D(CreateMaterial(target, 0, 0, 1, 0, nullptr));
  Quad2D(0, 0, 8, 8, 0xFFFFFFFFu);
  FlushBatch2D();
  ExpectNear(Pixel(4, 4), {0, 255, 0}, 0, "the target's colour");
  ExpectNear(Pixel(12, 4), {0, 0, 0}, 0, "outside the quad");
}

TEST_F(GlPixels, DisplayModeChangeResizesTheBackBuffer) {
  EndScene();
  // The last argument is 1 for a window and 0 for full screen, as the Windowed checks in the next
  // test show.
  ASSERT_EQ(SetDisplayMode(32, 16, -1, 1), 0);
  EXPECT_EQ(EngineWidth, 32);
  BeginScene();
  ClearTarget(0xFF0000FFu, 0, 1);
  BackBufferLock lock{};
  ASSERT_TRUE(LockBackBuffer(&lock));
  // The pitch follows the new width: 32 pixels of 4 bytes are 128 bytes, where the first size had
  // 64 pixels a row.
  EXPECT_EQ(lock.pitch, 32 * 4);
  UnlockBackBuffer(&lock);
  ExpectNear(Pixel(31, 15), {0, 0, 255}, 0, "last pixel of the new size");
  EXPECT_EQ(PresentFrame(), D3D_OK);
}

TEST_F(GlPixels, FullScreenModeAndBackToAWindow) {
  EndScene();
  // The reference points into the device record and is read again after the switch, so the mode
  // list must stay in place while SetDisplayMode runs.
  const DisplayModeRecord& mode = CurrentDeviceRecord()->modes[0];
  ASSERT_EQ(SetDisplayMode(mode.width, mode.height, 0, 0), 0);
  EXPECT_FALSE(EngineDevice->Params().Windowed);
  BeginScene();
  ClearTarget(0xFF00FF00u, 1, 1);
  ExpectNear(Pixel(mode.width - 1, mode.height - 1), {0, 255, 0}, 0, "full screen");
  EXPECT_EQ(PresentFrame(), D3D_OK);
  // Going back to the fixture's size shows that the back buffer is resized in both directions.
  ASSERT_EQ(SetDisplayMode(kW, kH, -1, 1), 0);
  EXPECT_TRUE(EngineDevice->Params().Windowed);
  BeginScene();
  ClearTarget(0xFFFF0000u, 1, 1);
  ExpectNear(Pixel(kW - 1, kH - 1), {255, 0, 0}, 0, "windowed again");
  EXPECT_EQ(PresentFrame(), D3D_OK);
}

// Vertices of type 13: pixel position with rhw, diffuse, specular, one
// texture coordinate pair.
struct LitVertex {
  // The fields must keep the order and size that vertex format 0x1C4 describes; the stride passed
  // with the buffer is sizeof(LitVertex), 32 bytes.
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u, v;
};

// Draws three quads side by side straight through the device, each with another combiner setup,
// and reads them at the end. One vertex buffer is rewritten for every quad, so a draw has to use
// the vertices it held at the call.
TEST_F(GlPixels, TwoStageCombinerAndSpecular) {
  Texture* grey = nullptr;
  ASSERT_EQ(CreateTexture("grey", 1, 1, D3DFMT_X8R8G8B8, &grey, 0, 1, 0), 0);
  auto* tex = DeviceTextureOf(grey);
  D3DLOCKED_RECT r;
  ASSERT_EQ(tex->LockRect(0, &r, nullptr, 0), D3D_OK);
  uint32_t texel = 0xFF404040u;
  std::memcpy(r.pBits, &texel, 4);
  tex->UnlockRect(0);

  IDirect3DVertexBuffer8* vb = nullptr;
  IDirect3DIndexBuffer8* ib = nullptr;
  ASSERT_EQ(EngineDevice->CreateVertexBuffer(4 * sizeof(LitVertex), 0, 0x1C4, D3DPOOL_MANAGED, &vb), D3D_OK);
  // Six 16-bit indices make 12 bytes, for the two triangles of a quad.
  ASSERT_EQ(EngineDevice->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
  uint8_t* p;
  ib->Lock(0, 0, &p, 0);
  const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  std::memcpy(p, idx, sizeof idx);
  ib->Unlock();
  auto draw = [&](float x0, uint32_t diffuse, uint32_t specular) {
    LitVertex v[4] = {{x0, 0, 0, 1, diffuse, specular, 0, 0},
                      {x0 + 10, 0, 0, 1, diffuse, specular, 1, 0},
                      {x0 + 10, 10, 0, 1, diffuse, specular, 1, 1},
                      {x0, 10, 0, 1, diffuse, specular, 0, 1}};
    uint8_t* q;
    vb->Lock(0, 0, &q, 0);
    std::memcpy(q, v, sizeof v);
    vb->Unlock();
    EngineDevice->SetStreamSource(0, vb, sizeof(LitVertex));
    EngineDevice->SetIndices(ib, 0);
    EngineDevice->SetVertexShader(0x1C4);
    // The cached setters do not draw by themselves, and this draw bypasses the batches, so pending
    // states are flushed to the device right before it.
    FlushStates();
    EngineDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2);
  };
  // Whatever the batches still hold is drawn first, before the texture and the stage states change
  // under it.
  FlushBatches();
  BindTexture(0, grey);
  // Doubled modulation: 0x40 x 0x80 x 2 = 0x40.
  SetTextureStageStateCached(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
  draw(0, 0xFF808080u, 0);
  // Stage 1 adds the specular colour to the current one.
  SetTextureStageStateCached(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  SetTextureStageStateCached(1, D3DTSS_COLOROP, D3DTOP_ADD);
  SetTextureStageStateCached(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
  SetTextureStageStateCached(1, D3DTSS_COLORARG2, D3DTA_SPECULAR);
  SetTextureStageStateCached(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  SetTextureStageStateCached(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
  draw(10, 0xFFFFFFFFu, 0xFF000030u);
  // The specular add after the stages.
  SetTextureStageStateCached(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  // With stage 1 off and the diffuse colour as argument, stage 0 gives 0x10 in red. The specular
  // colour then adds 0x20 in green, and the texture has no part in it.
  SetTextureStageStateCached(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  SetRenderStateCached(D3DRS_SPECULARENABLE, 1);
  draw(20, 0xFF100000u, 0xFF002000u);
  SetRenderStateCached(D3DRS_SPECULARENABLE, 0);
  // The buffers are unbound before their release, so the device is not left with a stream or index
  // source that is gone. The pixels are read later still, so the draws must not depend on the
  // buffers by then.
  EngineDevice->SetStreamSource(0, nullptr, 0);
  EngineDevice->SetIndices(nullptr, 0);
  vb->Release();
  ib->Release();
  ExpectNear(Pixel(5, 5), {0x40, 0x40, 0x40}, 1, "modulate 2x");
  ExpectNear(Pixel(15, 5), {0x40, 0x40, 0x70}, 1, "texture plus specular");
  ExpectNear(Pixel(25, 5), {0x10, 0x20, 0x00}, 1, "diffuse plus specular");
}

}  // namespace

namespace {

// Draws of the dynamic batch whose vertices and indices together fill the
// device's stream buffers several times over: every batch leaves its own
// colour in its own column, those drawn before the buffers started over
// included.
TEST_F(GlPixels, DynamicDrawsPastTheEndOfTheStreamBuffersKeepTheirPixels) {
  constexpr int kColumns = 48, kQuads = 2000;  // 8,000 vertices and 12,000 indices a batch
  auto colourOf = [](int column) {
    // Red rises by 5 a column and green falls by 5, so neighbours always differ. Column 10 gives
    // red 50 and green 205; the last one, 47, gives 235 and 20, still within a byte.
    return 0xFF000000u | static_cast<uint32_t>(column * 5) << 16 | static_cast<uint32_t>(255 - column * 5) << 8 | 0x40u;
  };
  for (int column = 0; column < kColumns; ++column) {
    BeginBatch2D(nullptr);
    const float x = static_cast<float>(column);
    // All 2,000 quads of a batch cover the same column, white except the last. If the end of the
    // batch is lost or drawn out of order, the column shows white.
    for (int q = 0; q < kQuads; ++q) Quad2D(x, 0, x + 1, kH, q + 1 == kQuads ? colourOf(column) : 0xFFFFFFFFu);
    FlushBatch2D();
  }
  // Nothing is read until all the batches are drawn, so early columns are checked after later
  // batches have reused the stream space.
  for (int column = 0; column < kColumns; ++column) {
    const uint32_t c = colourOf(column);
    ExpectNear(Pixel(column, kH / 2), {static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255), 0x40}, 0,
               ("column " + std::to_string(column)).c_str());
  }
  ExpectNear(Pixel(kColumns, kH / 2), {0, 0, 0}, 0, "beside the columns");
}

// A buffer that is not dynamic lives whole on the device after its first
// draw; bytes written into it later reach the device before its next draw.
TEST_F(GlPixels, AStaticBufferRewrittenAfterItsFirstDrawDrawsItsNewBytes) {
  // The 2D batch's layout: x, y, z, rhw, colour, u, v.
  struct Vertex {
    // Must match vertex format 0x144, which is passed to the buffer and to SetVertexShader. The
    // stride is 28 bytes.
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
  };
  IDirect3DDevice8* device = EngineDevice;
  ASSERT_NE(device, nullptr);
  // The states of a 2D draw, set by one quad elsewhere.
  BeginBatch2D(nullptr);
  Quad2D(60, 40, 61, 41, 0xFFFFFFFFu);
  FlushBatch2D();
  IDirect3DVertexBuffer8* vb = nullptr;
  IDirect3DIndexBuffer8* ib = nullptr;
  // Room for two quads: 8 vertices of 28 bytes. Neither buffer has the dynamic usage flag, which
  // is the case under test.
  ASSERT_EQ(device->CreateVertexBuffer(8 * sizeof(Vertex), D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb), D3D_OK);
  ASSERT_EQ(device->CreateIndexBuffer(12 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
  auto writeQuad = [&](int slot, float x0, float x1, uint32_t colour) {
    uint8_t* p = nullptr;
    // Locks just the 112 bytes of one quad, slot 1 starting at byte 112, so the other quad must
    // survive a rewrite. The assertion returns from the lambda, not from the test.
    ASSERT_EQ(vb->Lock(static_cast<UINT>(slot * 4 * sizeof(Vertex)), 4 * sizeof(Vertex), &p, 0), D3D_OK);
    const Vertex q[4] = {{x0, 0, 0, 1, colour, 0, 0}, {x1, 0, 0, 1, colour, 0, 0},
                         {x1, 20, 0, 1, colour, 0, 0}, {x0, 20, 0, 1, colour, 0, 0}};
    std::memcpy(p, q, sizeof q);
    vb->Unlock();
  };
  writeQuad(0, 0, 10, 0xFFFF0000u);
  writeQuad(1, 20, 30, 0xFF0000FFu);
  uint8_t* p = nullptr;
  ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
  // The first six indices draw the vertices of slot 0 and the last six those of slot 1, which is
  // why the second draw starts at index 6.
  const uint16_t indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  std::memcpy(p, indices, sizeof indices);
  ib->Unlock();
  // minIndex is the lowest vertex a draw uses: draw(4, 6) reads indices 4, 5, 6, 4, 6, 7 and so
  // stays within vertices 4 to 7.
  auto draw = [&](UINT minIndex, UINT startIndex) {
    device->SetStreamSource(0, vb, sizeof(Vertex));
    device->SetIndices(ib, 0);
    device->SetVertexShader(0x144);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, minIndex, 4, startIndex, 2), D3D_OK);
  };
  draw(0, 0);
  draw(4, 6);
  ExpectNear(Pixel(5, 10), {255, 0, 0}, 0, "the first quad");
  ExpectNear(Pixel(25, 10), {0, 0, 255}, 0, "the second quad");
  // The first quad turns green and moves right; the second stays.
  writeQuad(0, 40, 50, 0xFF00FF00u);
  // Clearing removes the first picture, so whatever shows afterwards was drawn from the buffer's
  // present contents.
  ClearTarget(0xFF000000u, 1, 1);
  draw(0, 0);
  draw(4, 6);
  ExpectNear(Pixel(5, 10), {0, 0, 0}, 0, "where the first quad was");
  ExpectNear(Pixel(45, 10), {0, 255, 0}, 0, "the first quad rewritten");
  ExpectNear(Pixel(25, 10), {0, 0, 255}, 0, "the second quad unchanged");
  device->SetStreamSource(0, nullptr, 0);
  device->SetIndices(nullptr, 0);
  vb->Release();
  ib->Release();
}

}  // namespace

// The draws of a frame reach the device together, yet each shows what
// its texture and the screen held when it was called: a texture
// rewritten between two draws, a clear between them and a texture
// deleted before the picture is read.
TEST_F(GlPixels, EachDrawOfAFrameShowsTheTexturesAsTheyStoodAtTheCall) {
  Texture* t = OneTexel("texel", 0xFFFF0000u);
  ASSERT_NE(t, nullptr);
  Material* m = CreateMaterial(t, 0, 0, 1, 0, nullptr);
  TexelQuad(m, 0, 10);  // red
  D3DLOCKED_RECT r;
  // The first quad has been drawn but not yet read back. Writing the texture now must not turn it
  // green.
  ASSERT_EQ(DeviceTextureOf(t)->LockRect(0, &r, nullptr, 0), D3D_OK);
  const uint32_t green = 0xFF00FF00u;
  std::memcpy(r.pBits, &green, 4);
  DeviceTextureOf(t)->UnlockRect(0);
  TexelQuad(m, 10, 20);  // green
  // A clear of part of the first quad falls between the draws and the next.
  const D3DRECT hole{2, 2, 4, 4};
  ASSERT_EQ(EngineDevice->Clear(1, &hole, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
  // Covers column 2 alone, so (2, 3) turns green while (3, 3) stays blue. That tells draw, clear
  // and draw in the right order from any other.
  TexelQuad(m, 2, 3);  // green over the blue hole's first column
  Texture* gone = OneTexel("gone", 0xFFFFFF00u);
  ASSERT_NE(gone, nullptr);
  TexelQuad(CreateMaterial(gone, 0, 0, 1, 0, nullptr), 30, 40);  // yellow
  // The texture goes while its quad is still unread; the yellow pixel below must show all the
  // same.
  DeleteTexture(gone);
  ExpectNear(Pixel(5, 5), {255, 0, 0}, 0, "drawn before the texture changed");
  ExpectNear(Pixel(15, 5), {0, 255, 0}, 0, "drawn after");
  ExpectNear(Pixel(3, 3), {0, 0, 255}, 0, "cleared after the first draw");
  ExpectNear(Pixel(2, 3), {0, 255, 0}, 0, "drawn over the clear");
  ExpectNear(Pixel(35, 5), {255, 255, 0}, 0, "its texture deleted after the draw");
}

// However many dynamic draws a frame makes, their vertices and indices
// reach the device in one copy each; every draw still has its own place
// and colour.
TEST_F(GlPixels, AFrameOfDynamicDrawsCopiesItsVerticesAndIndicesOnce) {
  D3DBackend* backend = EngineDevice->Backend();
  ASSERT_NE(backend, nullptr);
  // Reading a pixel first draws anything still waiting, so its copies are not counted in the
  // difference taken below.
  ExpectNear(Pixel(0, 0), {0, 0, 0}, 0, "the cleared screen");
  constexpr int kDraws = 40;
  const long before = backend->BufferUploads();
  for (int i = 0; i < kDraws; i++) {
    BeginBatch2D(nullptr);
    const float x = static_cast<float>(i);
    // Red goes up by 6 a column, to 234 for the last of the 40, so a quad drawn from another's
    // vertices shows the wrong colour.
    Quad2D(x, 0, x + 1, kH, 0xFF000000u | static_cast<uint32_t>(i * 6) << 16 | 0x80u);
    FlushBatch2D();
    // Another material's states between the batches.
    SetRenderStateCached(D3DRS_ALPHABLENDENABLE, i & 1);
  }
  for (int i = 0; i < kDraws; i++) {
    ExpectNear(Pixel(i, kH / 2), {i * 6, 0, 0x80}, 0, ("column " + std::to_string(i)).c_str());
  }
  // Counted after the reads, when the draws must have reached the device. A copy per draw would
  // make 80 uploads instead of 2.
  EXPECT_EQ(backend->BufferUploads() - before, 2) << "one copy of the vertices, one of the indices";
}

// Two stages whose textures are both new to the device: each stage samples
// its own texture on the draw that first copies them there.
TEST_F(GlPixels, TwoNewTexturesOnTwoStagesEachReachTheirOwnStage) {
  Texture* red = OneTexel("red", 0xFFFF0000u);
  Texture* half = OneTexel("half", 0xFF808080u);
  ASSERT_NE(red, nullptr);
  ASSERT_NE(half, nullptr);
  BeginBatch2D(CreateMaterial(red, 0, 0, 1, 0, nullptr));
  SetTextureStageStateCached(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  SetTextureStageStateCached(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  // Stage 0 takes the texture alone, so the vertex colour cannot change the result.
  SetTextureStageStateCached(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  SetTextureStageStateCached(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  BindTexture(1, half);
  // The 2D batch's vertices have one coordinate pair, so stage 1 samples with the same set as
  // stage 0.
  SetTextureStageStateCached(1, D3DTSS_TEXCOORDINDEX, 0);
  // Red times grey gives 255 * 128 / 255 = 0x80 in red and nothing elsewhere. Red on both stages
  // would stay at 255, and grey on both would show equal channels of about 0x40.
  SetTextureStageStateCached(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
  SetTextureStageStateCached(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  SetTextureStageStateCached(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
  Quad2D(0, 0, 10, 10, 0xFFFFFFFFu);
  FlushBatch2D();
  // Stage 1 is switched off and unbound only after the flush, since the quad needs both textures
  // when it is drawn.
  SetTextureStageStateCached(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  BindTexture(1, nullptr);
  ExpectNear(Pixel(5, 5), {0x80, 0, 0}, 1, "red from stage 0 times grey from stage 1");
}
