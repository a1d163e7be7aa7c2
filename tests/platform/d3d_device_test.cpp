/*
 * Drives the Direct3D 8 device through its recording backend and checks which calls it accepts,
 * which it refuses and what state is left behind. The fixture makes a 320 by 200 windowed device,
 * and its tests create resources, bind them, draw and read the state back. Much of it rests on
 * reference counts: surfaces and buffers a test obtained must be released by it, and an open
 * reference in the default pool blocks a reset. The shader tests feed text through the assembler
 * to get the token code the device takes.
 */
#include "platform/d3d_device.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d_object.h"
#include "platform/d3d_states.h"
#include "platform/d3d_vs_assembler.h"

namespace {

// The backend is chosen before Direct3DCreate8 and put back to GL last, since the choice is global
// and outlives the test. The device is released before the object that made it, and the null check
// covers a setup that stopped before the device existed.
class RecordingDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    SetD3DBackend(D3D_BACKEND_RECORDING);
    d3d_ = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    params_.BackBufferWidth = 320;
    params_.BackBufferHeight = 200;
    params_.BackBufferFormat = D3DFMT_X8R8G8B8;
    params_.Windowed = TRUE;
    params_.EnableAutoDepthStencil = TRUE;
    params_.AutoDepthStencilFormat = D3DFMT_D16;
    params_.SwapEffect = D3DSWAPEFFECT_DISCARD;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, Window(), D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                 &params_, &device_),
              D3D_OK);
  }
  void TearDown() override {
    if (device_ != nullptr) device_->Release();
    d3d_->Release();
    SetD3DBackend(D3D_BACKEND_GL);
  }
  static HWND Window() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x20)); }

  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
  D3DPRESENT_PARAMETERS params_{};
};

}  // namespace

TEST(D3DObject, OnlyTheKnownVersionMakesAnObject) {
  SetD3DBackend(D3D_BACKEND_RECORDING);
  EXPECT_EQ(Direct3DCreate8(120), nullptr);
  IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  EXPECT_EQ(d3d->GetAdapterCount(), 1u);
  D3DDISPLAYMODE mode;
  EXPECT_EQ(d3d->EnumAdapterModes(0, 999, &mode), D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d->GetAdapterDisplayMode(1, &mode), D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                   D3DRTYPE_SURFACE, D3DFMT_D32),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE),
            D3DERR_INVALIDCALL);
  d3d->Release();
  SetD3DBackend(D3D_BACKEND_GL);
}

TEST_F(RecordingDevice, StartsWithTheDefaultStates) {
  struct Case {
    DWORD state, value;
  };
  // Float states travel as the bits of the float in a DWORD, so a fog end of 1.0 is compared as
  // 0x3F800000.
  for (const Case& c : {Case{D3DRS_ZENABLE, D3DZB_TRUE}, Case{D3DRS_CULLMODE, D3DCULL_CCW},
                        Case{D3DRS_SRCBLEND, D3DBLEND_ONE}, Case{D3DRS_DESTBLEND, D3DBLEND_ZERO},
                        Case{D3DRS_ALPHAFUNC, D3DCMP_ALWAYS}, Case{D3DRS_LIGHTING, 1},
                        Case{D3DRS_FOGEND, D3DFloatBits(1.0f)}, Case{D3DRS_COLORWRITEENABLE, 15},
                        Case{D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu}, Case{D3DRS_BLENDOP, D3DBLENDOP_ADD}}) {
    // A value that no row expects, so a getter that reports success without writing would be
    // noticed.
    DWORD v = 12345;
    ASSERT_EQ(device_->GetRenderState(c.state, &v), D3D_OK);
    EXPECT_EQ(v, c.value) << c.state;
  }
  DWORD v;
  device_->GetTextureStageState(0, D3DTSS_ALPHAOP, &v);
  EXPECT_EQ(v, D3DTOP_SELECTARG1);
  device_->GetTextureStageState(1, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, D3DTOP_DISABLE);
  // By default a stage takes the texture coordinate set of its own number, so stage 6 answers 6.
  device_->GetTextureStageState(6, D3DTSS_TEXCOORDINDEX, &v);
  EXPECT_EQ(v, 6u);
  device_->GetTextureStageState(2, D3DTSS_COLORARG2, &v);
  EXPECT_EQ(v, D3DTA_CURRENT);
}

TEST_F(RecordingDevice, StateNumbersOutsideTheTablesAreRefused) {
  // State 171 is accepted below and 172 is refused, so the table ends between them. The largest
  // DWORD is tried as well, because it would become -1 if the bounds check were done on a signed
  // number.
  EXPECT_EQ(device_->SetRenderState(172, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderState(0xFFFFFFFFu, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetTextureStageState(8, 1, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetTextureStageState(0, 29, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetTexture(8, nullptr), D3DERR_INVALIDCALL);
  DWORD v;
  EXPECT_EQ(device_->GetRenderState(172, &v), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderState(171, 3), D3D_OK);
  EXPECT_EQ(device_->SetVertexShaderConstant(95, &v, 2), D3DERR_INVALIDCALL);
}

TEST_F(RecordingDevice, ResetNeedsTheDefaultPoolEmptyAndRestoresDefaults) {
  IDirect3DTexture8* target = nullptr;
  ASSERT_EQ(device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                   D3DPOOL_DEFAULT, &target),
            D3D_OK);
  IDirect3DTexture8* managed = nullptr;
  ASSERT_EQ(device_->CreateTexture(64, 64, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &managed), D3D_OK);
  // Asking for 0 levels gives the full chain: 64, 32, 16, 8, 4, 2 and 1 make 7.
  EXPECT_EQ(managed->GetLevelCount(), 7u);
  IDirect3DSurface8* back = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  device_->SetRenderState(D3DRS_ALPHAREF, 99);

  // After SimulateLost(1) one cooperative-level query answers lost and the next answers not reset,
  // the state from which a reset may be tried. Present still fails at that point.
  device_->SimulateLost(1);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  params_.BackBufferWidth = 640;
  EXPECT_EQ(device_->Reset(&params_), D3DERR_INVALIDCALL);  // texture and back buffer held
  target->Release();
  EXPECT_EQ(device_->Reset(&params_), D3DERR_INVALIDCALL);  // back buffer still held
  back->Release();
  EXPECT_EQ(device_->Reset(&params_), D3D_OK);  // managed textures may stay
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
  DWORD v;
  // ALPHAREF was set to 99 before the loss, so 0 shows that the reset put the default back.
  device_->GetRenderState(D3DRS_ALPHAREF, &v);
  EXPECT_EQ(v, 0u);
  ASSERT_EQ(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  EXPECT_EQ(back->Desc().Width, 640u);
  back->Release();
  managed->Release();
  // Objects held only by the device itself, such as the back buffer and the automatic depth
  // surface, are not counted here.
  EXPECT_EQ(device_->DefaultPoolObjects(), 0);
}

TEST_F(RecordingDevice, RenderTargetsAndDepthMustFit) {
  IDirect3DTexture8* target = nullptr;
  ASSERT_EQ(device_->CreateTexture(128, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                   D3DPOOL_DEFAULT, &target),
            D3D_OK);
  IDirect3DSurface8 *level = nullptr, *small = nullptr, *fits = nullptr;
  target->GetSurfaceLevel(0, &level);
  device_->CreateDepthStencilSurface(64, 64, D3DFMT_D16, D3DMULTISAMPLE_NONE, &small);
  device_->CreateDepthStencilSurface(128, 128, D3DFMT_D16, D3DMULTISAMPLE_NONE, &fits);
  // A depth surface has to cover the colour target: 64 by 64 is too small for 128 by 128.
  EXPECT_EQ(device_->SetRenderTarget(level, small), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderTarget(level, fits), D3D_OK);
  D3DVIEWPORT8 vp;
  // Setting a render target also resets the viewport to the size of the target, here 128.
  device_->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 128u);
  vp.Width = 200;
  EXPECT_EQ(device_->SetViewport(&vp), D3DERR_INVALIDCALL);  // larger than the target
  D3DLOCKED_RECT r;
  EXPECT_EQ(target->LockRect(0, &r, nullptr, 0), D3DERR_INVALIDCALL);  // not lockable
  // Freeing the texture while it is the target gives the back buffer back.
  level->Release();
  target->Release();
  IDirect3DSurface8* current = nullptr;
  device_->GetRenderTarget(&current);
  EXPECT_EQ(current->Desc().Width, 320u);
  current->Release();
  small->Release();
  fits->Release();
}

TEST_F(RecordingDevice, BufferLocksStayInsideTheBuffer) {
  IDirect3DVertexBuffer8* vb = nullptr;
  // Format 0x142 is a position of 12 bytes, a colour of 4 and one texture coordinate pair of 8, so
  // 240 bytes hold ten 24-byte vertices.
  ASSERT_EQ(device_->CreateVertexBuffer(240, D3DUSAGE_DYNAMIC, 0x142, D3DPOOL_DEFAULT, &vb), D3D_OK);
  uint8_t* p = nullptr;
  EXPECT_EQ(vb->Lock(0, 241, &p, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(vb->Lock(241, 0, &p, 0), D3DERR_INVALIDCALL);
  // A length of 0 sets no length of its own, so it passes at offset 24 but not at 241, beyond the
  // buffer.
  EXPECT_EQ(vb->Lock(24, 0, &p, D3DLOCK_DISCARD), D3D_OK);
  EXPECT_EQ(vb->Lock(0, 0, &p, 0), D3DERR_INVALIDCALL);  // already locked
  // The refused second lock asked for flags 0, so DISCARD here shows that a failed lock leaves the
  // record alone.
  EXPECT_EQ(vb->LastLockFlags(), D3DLOCK_DISCARD);
  EXPECT_EQ(vb->Unlock(), D3D_OK);
  EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);

  IDirect3DIndexBuffer8* ib = nullptr;
  // Twelve bytes hold six 16-bit indices, two triangles. Starting at index 1 with two triangles
  // needs seven, and a minimum index of 8 with 3 vertices reaches 11 where the buffer has 10.
  ASSERT_EQ(device_->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
  device_->SetStreamSource(0, vb, 24);
  device_->SetIndices(ib, 0);
  device_->SetVertexShader(0x142);
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3DERR_INVALIDCALL)
      << "outside a scene";
  device_->BeginScene();
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 2), D3D_OK);
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 1, 2), D3DERR_INVALIDCALL)
      << "indices past the end";
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 8, 3, 0, 1), D3DERR_INVALIDCALL)
      << "vertices past the end";
  // An index outside the vertices of the call.
  uint8_t* ip = nullptr;
  ib->Lock(0, 0, &ip, 0);
  // The first triangle uses vertices 0 to 2 and fits a call that names 3 vertices; the second has
  // index 7 and doesn't. The vertex buffer has ten vertices, so 7 is refused for the range the
  // call gave and not for the buffer's size.
  const uint16_t bad[6] = {0, 1, 2, 0, 2, 7};
  std::memcpy(ip, bad, sizeof bad);
  ib->Unlock();
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3D_OK);
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 2), D3DERR_INVALIDCALL)
      << "index 7 of 3 vertices";
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 3, 0, 1), D3DERR_INVALIDCALL)
      << "index 0 below the first vertex";
  vb->Lock(0, 0, &p, 0);
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3DERR_INVALIDCALL)
      << "while locked";
  vb->Unlock();
  device_->EndScene();
  // Refused draws are not counted; the two that count are the draw of both triangles before the
  // indices were written and the single triangle after.
  EXPECT_EQ(device_->drawCalls, 2);
  device_->SetStreamSource(0, nullptr, 0);
  device_->SetIndices(nullptr, 0);
  vb->Release();
  ib->Release();
}

// The check that every index names a vertex of the call is decided from
// what the buffer learnt of its indices when they were written: a range
// whose edge block holds a stray index outside the range still draws, the
// stray index itself is refused, and indices written after a draw that
// passed are looked at again.
TEST_F(RecordingDevice, IndexChecksFollowWhatWasWrittenLast) {
  constexpr UINT kIndices = 3 * 70;  // 210 indices: four blocks, the last one partial
  IDirect3DVertexBuffer8* vb = nullptr;
  // With 100 vertices the stray values 90 and 95 are still real vertices, so a refusal can come
  // only from the range named in the draw call.
  ASSERT_EQ(device_->CreateVertexBuffer(24 * 100, 0, 0x142, D3DPOOL_MANAGED, &vb), D3D_OK);
  IDirect3DIndexBuffer8* ib = nullptr;
  ASSERT_EQ(device_->CreateIndexBuffer(kIndices * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
  uint8_t* p = nullptr;
  ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
  uint16_t indices[kIndices];
  for (UINT i = 0; i < kIndices; i++) indices[i] = static_cast<uint16_t>(10 + i % 30);  // 10 .. 39
  indices[100] = 90;  // one stray index in the second block
  std::memcpy(p, indices, sizeof indices);
  ib->Unlock();
  device_->SetStreamSource(0, vb, 24);
  device_->SetIndices(ib, 0);
  device_->SetVertexShader(0x142);
  device_->BeginScene();
  // A draw reads 3 * primCount indices from startIndex and allows values from minIndex to minIndex
  // + numVertices - 1. In the first row 33 triangles read indices 0 to 98 and allow 10 to 39; in
  // the second 36 triangles read 102 to 209. Widening to 81 vertices allows 10 to 90, which takes
  // in the stray value.
  struct Case {
    UINT minIndex, numVertices, startIndex, primCount;
    HRESULT want;
    const char* what;
  } cases[] = {
      {10, 30, 0, 33, D3D_OK, "the first 99 indices, beside the stray one in their block"},
      {10, 30, 102, 36, D3D_OK, "from past the stray index to the end"},
      {10, 30, 99, 1, D3DERR_INVALIDCALL, "the triangle with the stray index"},
      {10, 81, 0, 70, D3D_OK, "every index, 90 among the vertices"},
      {11, 80, 0, 70, D3DERR_INVALIDCALL, "index 10 below the first vertex"},
      {10, 29, 0, 70, D3DERR_INVALIDCALL, "index 39 past the last vertex"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, c.minIndex, c.numVertices, c.startIndex, c.primCount),
              c.want)
        << c.what;
  }
  // A stray index written after the draws that passed.
  ASSERT_EQ(ib->Lock(200, 2, &p, 0), D3D_OK);  // index 100 again
  const uint16_t tidy = 20;
  std::memcpy(p, &tidy, 2);
  ib->Unlock();
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 10, 30, 99, 1), D3D_OK) << "the stray index mended";
  // Indices 0 to 98 passed in the first row of the table, so a result remembered from then must be
  // dropped when this lock writes to them.
  ASSERT_EQ(ib->Lock(0, 2, &p, 0), D3D_OK);
  const uint16_t stray = 95;
  std::memcpy(p, &stray, 2);
  ib->Unlock();
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 10, 30, 0, 33), D3DERR_INVALIDCALL)
      << "a stray index written into a range that drew before";
  device_->EndScene();
  device_->SetStreamSource(0, nullptr, 0);
  device_->SetIndices(nullptr, 0);
  vb->Release();
  ib->Release();
}

TEST_F(RecordingDevice, TextureLevelsLockTheirOwnPixels) {
  IDirect3DTexture8* t = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 4, 0, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &t), D3D_OK);
  ASSERT_EQ(t->GetLevelCount(), 4u);  // 8x4, 4x2, 2x1, 1x1
  D3DSURFACE_DESC d;
  t->GetLevelDesc(3, &d);
  EXPECT_EQ(d.Width, 1u);
  EXPECT_EQ(d.Height, 1u);
  D3DLOCKED_RECT r;
  ASSERT_EQ(t->LockRect(1, &r, nullptr, 0), D3D_OK);
  // Level 1 is 4 pixels wide at 2 bytes each, so a row takes 8 bytes.
  EXPECT_EQ(r.Pitch, 8);
  EXPECT_EQ(t->LockRect(1, &r, nullptr, 0), D3DERR_INVALIDCALL);
  t->UnlockRect(1);
  RECT outside{0, 0, 9, 1};
  EXPECT_EQ(t->LockRect(0, &r, &outside, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(t->LockRect(9, &r, nullptr, 0), D3DERR_INVALIDCALL);
  t->Release();
  EXPECT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_D16, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
  // t still held the address of the released texture, so null shows that a refused call clears the
  // output pointer.
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(device_->CreateTexture(8192, 8, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &t),
            D3DERR_INVALIDCALL);
}

namespace {

// Gives the token code for shader text. A text that fails to assemble is recorded as a test
// failure, but the function still returns, because EXPECT does not stop it.
std::vector<DWORD> ShaderCode(const char* text) {
  VsProgram p;
  std::string error;
  EXPECT_TRUE(AssembleVsText(text, std::strlen(text), &p, &error)) << error;
  return EncodeVsProgram(p);
}

TEST_F(RecordingDevice, VertexShaderHandlesAreDistinctFromFormatCodes) {
  DWORD decl[8];
  VsDeclarationFromFvf(0x152, decl);
  std::vector<DWORD> code = ShaderCode("vs.1.1\nm4x4 oPos,v0,c0\nmov oD0,v5\n");
  DWORD a = 0, b = 0;
  ASSERT_EQ(device_->CreateVertexShader(decl, code.data(), &a, 0), D3D_OK);
  ASSERT_EQ(device_->CreateVertexShader(decl, code.data(), &b, 0), D3D_OK);
  EXPECT_NE(a, b);
  // Vertex formats and shader handles go through the same SetVertexShader argument. Bit 0 is
  // unused in a format code, so setting it in a handle keeps the two apart.
  for (DWORD h : {a, b}) {
    EXPECT_TRUE(IsVertexShaderHandle(h));
    EXPECT_NE(h & 1u, 0u);
  }
  for (DWORD fvf : {0x012u, 0x1C2u, 0x1D2u, 0x2D2u, 0x1C4u}) EXPECT_FALSE(IsVertexShaderHandle(fvf));
  ASSERT_EQ(device_->SetVertexShader(a), D3D_OK);
  EXPECT_EQ(device_->State().shader->fvf, 0x152u);
  EXPECT_EQ(device_->SetVertexShader(a + 100), D3DERR_INVALIDCALL);  // unknown handle
  EXPECT_EQ(device_->State().vertexShader, a);
  // Deleting the current shader leaves none set.
  EXPECT_EQ(device_->DeleteVertexShader(a), D3D_OK);
  EXPECT_EQ(device_->State().shader, nullptr);
  EXPECT_EQ(device_->State().vertexShader, 0u);
  EXPECT_EQ(device_->DeleteVertexShader(a), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->VertexShaderCount(), 1);
  ASSERT_EQ(device_->SetVertexShader(0x152), D3D_OK);
  EXPECT_EQ(device_->State().shader, nullptr);
}

TEST_F(RecordingDevice, VertexShaderCreationRefusesBadInput) {
  DWORD decl[8];
  VsDeclarationFromFvf(0x152, decl);
  std::vector<DWORD> code = ShaderCode("vs.1.1\nmov oPos,v0\n");
  // Starts non-zero so that the 0 checked below shows a refused creation writing to the handle.
  DWORD handle = 7;
  std::vector<DWORD> noVersion = code;
  noVersion[0] = 0;
  DWORD badDecl[2] = {D3DVSD_STREAM(1), D3DVSD_END};
  EXPECT_EQ(device_->CreateVertexShader(decl, noVersion.data(), &handle, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(device_->CreateVertexShader(badDecl, code.data(), &handle, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->CreateVertexShader(nullptr, code.data(), &handle, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->VertexShaderCount(), 0);
}

}  // namespace
