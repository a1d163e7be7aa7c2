/*
 * Follows the engine's one global device from creation to shutdown, through mode changes, render
 * targets, scenes, clears and recovery from loss. The recording device logs calls and keeps its
 * own states, so tests can compare what was requested with what arrived. EngineState is 0 without
 * a device and 2 with one, and most tests begin with Start to get there. CheckDevice drives
 * recovery: it waits while the device is lost, then resets it and restores its objects and
 * requested states. Default-pool objects must be released before a reset or shutdown.
 */
#include "gfx/engine/engine_device.h"
#include "gfx/special_textures.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/engine/adapters.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/texture.h"
#include "gfx/engine/vertex_buffer.h"
#include "platform/d3d_states.h"
#include "recording_engine.h"

using EngineDevice_ = RecordingEngine;

TEST_F(EngineDevice_, BackBufferIsAtLeastEightByEight) {
  struct Case {
    int width, height;
    UINT expectWidth, expectHeight;
  };
  // Each side is raised to 8 on its own: 5 x 3 becomes 8 x 8, while 8 x 100 keeps its height.
  const Case cases[] = {{0, 0, 8, 8}, {5, 3, 8, 8}, {8, 100, 8, 100}, {640, 480, 640, 480}};
  for (const Case& c : cases) {
    Start(c.width, c.height);
    EXPECT_EQ(device->Params().BackBufferWidth, c.expectWidth) << c.width << "x" << c.height;
    EXPECT_EQ(device->Params().BackBufferHeight, c.expectHeight) << c.width << "x" << c.height;
    // The device is taken down in each round, since creating one while another exists changes
    // nothing.
    ShutdownDevice();
    EXPECT_EQ(EngineState, 0);
  }
}

TEST_F(EngineDevice_, CreationSetsTheInitialStatesAndConstants) {
  Start();
  EXPECT_EQ(EngineState, 2);
  // Render states the engine sets, which differ from the device's defaults.
  EXPECT_EQ(DeviceState(D3DRS_LIGHTING), 0u);
  EXPECT_EQ(DeviceState(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
  EXPECT_EQ(DeviceState(D3DRS_DESTBLEND), D3DBLEND_INVSRCALPHA);
  EXPECT_EQ(DeviceState(D3DRS_ALPHAREF), 128u);
  EXPECT_EQ(DeviceState(D3DRS_ALPHAFUNC), D3DCMP_GREATEREQUAL);
  EXPECT_EQ(DeviceState(D3DRS_DITHERENABLE), 1u);
  EXPECT_EQ(DeviceStageState(0, D3DTSS_ALPHAOP), D3DTOP_MODULATE);
  EXPECT_EQ(DeviceStageState(0, D3DTSS_ALPHAARG2), D3DTA_DIFFUSE);
  for (DWORD s = 0; s < 4; s++) {
    EXPECT_EQ(DeviceStageState(s, D3DTSS_MINFILTER), D3DTEXF_LINEAR);
    EXPECT_EQ(DeviceStageState(s, D3DTSS_MIPFILTER), D3DTEXF_POINT);
    // Each stage reads the texture coordinate set of its own number.
    EXPECT_EQ(DeviceStageState(s, D3DTSS_TEXCOORDINDEX), s);
  }
  EXPECT_EQ(DeviceStageState(3, D3DTSS_COLOROP), D3DTOP_DISABLE);
  EXPECT_EQ(device->State().shaderConstant[93][0], 0.5f);
  EXPECT_EQ(device->State().shaderConstant[93][3], 1.0f);
  EXPECT_EQ(device->State().shaderConstant[92][2], 1.0f);
  EXPECT_EQ(VertexShaderMajor, 1);
  EXPECT_EQ(VertexShaderMinor, 1);
  // The back buffer's surfaces are kept, the batches exist.
  EXPECT_NE(BackBufferColour, nullptr);
  EXPECT_NE(BackBufferDepth, nullptr);
  EXPECT_NE(Batch2D.vertices, nullptr);
  EXPECT_NE(Batch3D.indices, nullptr);
  EXPECT_EQ(CurrentViewport.Width, 800u);
}

TEST_F(EngineDevice_, CreationFailuresAreLoggedAndLeaveNothing) {
  // Makes just the next creation fail, which is why it is armed again for the second attempt.
  FailNextDirect3DCreate();
  EXPECT_EQ(EngineInit(1, -1, 0, 0), -1);
  EXPECT_EQ(EngineState, 0);

  FailNextDirect3DCreate();
  EXPECT_EQ(CreateEngineDevice(FakeWindow(), 1, 0), -1);
  // The log is read after two failures, which together left a single line.
  EXPECT_EQ(folder_->ReadFile("deb.log"), "Can't create D3D\n");

  // This time the graphics object is made and only the device fails. The object must be released
  // as well, so that a later attempt can start from state 0.
  ASSERT_EQ(EngineInit(1, -1, 0, 0), 0);
  FailNextCreateDevice();
  EXPECT_EQ(CreateEngineDevice(FakeWindow(), 1, 0), -1);
  EXPECT_EQ(EngineState, 0);
  EXPECT_EQ(EngineD3D, nullptr);
  EXPECT_EQ(folder_->ReadFile("deb.log"), "Can't create D3D\nCan't Create Device\n");

  // From state 0 the device is made with its own graphics object and modes.
  EXPECT_EQ(CreateEngineDevice(FakeWindow(), 1, 0), 0);
  EXPECT_EQ(EngineState, 2);
  EXPECT_EQ(CreateEngineDevice(FakeWindow(), 1, 0), 0);  // exists: nothing more
}

TEST_F(EngineDevice_, ModeIndexIsClampedAndMadeCurrent) {
  // An index past the end becomes the last mode, and the device record must show the clamped
  // value, not 999.
  Start(800, 600, 999);
  DeviceRecord* record = CurrentDeviceRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->currentMode, static_cast<int>(record->modes.size()) - 1);
}

TEST_F(EngineDevice_, SetDisplayModeResetsOnlyOnChange) {
  Start(800, 600, 0);
  EXPECT_EQ(SetDisplayMode(800, 600, 0, 1), 0);
  // A mode index of -1 keeps the current one, so with the same size and window setting there is
  // nothing to change.
  EXPECT_EQ(SetDisplayMode(800, 600, -1, 1), 0);
  EXPECT_EQ(device->resetCalls, 0);

  EXPECT_EQ(SetDisplayMode(1024, 768, -1, 1), 0);
  EXPECT_EQ(device->resetCalls, 1);
  EXPECT_EQ(device->Params().BackBufferWidth, 1024u);
  EXPECT_EQ(CurrentViewport.Height, 768u);
  // Another mode index of the same size resets; going full screen too.
  EXPECT_EQ(SetDisplayMode(1024, 768, 1, 1), 0);
  EXPECT_EQ(device->resetCalls, 2);
  EXPECT_EQ(SetDisplayMode(1024, 768, 1, 0), 0);
  // Size and mode index stay the same here, so the change from windowed to full screen is enough
  // for a reset.
  EXPECT_EQ(device->resetCalls, 3);
  EXPECT_FALSE(device->Params().Windowed);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

TEST_F(EngineDevice_, FullScreenPresentParametersFollowVerticalSync) {
  Start();
  const DisplayModeRecord& mode = CurrentDeviceRecord()->modes[2];
  for (int sync : {0, 1}) {
    // FillPresentParameters reads these globals and the current mode, so its result can be checked
    // without resetting the device.
    EngineVerticalSync = sync;
    EngineWindowed = 0;
    CurrentDeviceRecord()->currentMode = 2;
    FillPresentParameters(1);
    EXPECT_EQ(PresentParams.BackBufferFormat, mode.format);
    // Waiting for vertical sync uses two back buffers, presenting at once uses one.
    EXPECT_EQ(PresentParams.BackBufferCount, sync ? 2u : 1u);
    EXPECT_EQ(PresentParams.FullScreen_PresentationInterval,
              sync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(PresentParams.FullScreen_RefreshRateInHz, mode.refresh);
    EXPECT_EQ(PresentParams.AutoDepthStencilFormat, mode.depthFormat);
    EXPECT_EQ(PresentParams.Flags, D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
  }
  // Both switches change for this call: windowed, and an argument of 0 instead of 1. A windowed
  // Direct3D 8 device needs the desktop's format and a presentation interval of 0.
  EngineWindowed = 1;
  FillPresentParameters(0);
  EXPECT_EQ(PresentParams.BackBufferFormat, Adapters[0].desktop.Format);
  EXPECT_EQ(PresentParams.FullScreen_PresentationInterval, 0u);
  EXPECT_EQ(PresentParams.Flags, 0u);
}

TEST_F(EngineDevice_, RenderTargetsShareDepthSurfacesByWidth) {
  Start(800, 600);
  Texture *a, *b, *c;
  ASSERT_EQ(CreateTexture("rt_a", 256, 256, D3DFMT_X8R8G8B8, &a, 1, 1, 0), 0);
  ASSERT_EQ(CreateTexture("rt_b", 256, 256, D3DFMT_X8R8G8B8, &b, 1, 1, 0), 0);
  ASSERT_EQ(CreateTexture("rt_c", 512, 512, D3DFMT_X8R8G8B8, &c, 1, 1, 0), 0);

  SetRenderTargetTexture(a, 1);
  EXPECT_EQ(EngineWidth, 256);
  // A size of 0 x 0 stands for the whole current target, here 256 x 256, not the back buffer.
  SetDeviceViewport(0, 0, 0, 0);
  EXPECT_EQ(device->State().viewport.Width, 256u);
  EXPECT_EQ(device->State().viewport.Height, 256u);
  EXPECT_EQ(GetRenderStateCached(D3DRS_ZENABLE), 1u);
  SetRenderTargetTexture(b, 1);
  // The second target is as wide as the first and reuses its depth surface; the 512 wide one below
  // needs a second surface.
  EXPECT_EQ(DepthSurfaceCount(), 1);
  SetRenderTargetTexture(c, 1);
  EXPECT_EQ(DepthSurfaceCount(), 2);
  // With 0 as the second argument no depth surface is bound, so the depth test must go off too.
  // The device's own state is checked, so the change has already been sent.
  SetRenderTargetTexture(a, 0);
  EXPECT_EQ(device->State().depthStencil, nullptr);
  EXPECT_EQ(DeviceState(D3DRS_ZENABLE), 0u);

  RestoreRenderTarget();
  EXPECT_EQ(EngineWidth, 800);
  EXPECT_EQ(EngineHeight, 600);
  EXPECT_EQ(CurrentRenderTarget, nullptr);
  EXPECT_EQ(device->State().renderTarget, BackBufferColour);
  EXPECT_EQ(device->State().depthStencil, BackBufferDepth);
  EXPECT_EQ(device->State().viewport.Width, 800u);
  EXPECT_EQ(DeviceState(D3DRS_ZENABLE), 1u);

  // A texture without a device texture brings the back buffer back.
  SetRenderTargetTexture(a, 1);
  SetRenderTargetTexture(NullTexture, 1);
  EXPECT_EQ(CurrentRenderTarget, nullptr);
  EXPECT_EQ(EngineWidth, 800);
}

TEST_F(EngineDevice_, FreeingTexturesWhileOneIsTheTargetRestoresTheBackBuffer) {
  Start(800, 600);
  Texture* t;
  ASSERT_EQ(CreateTexture("rt", 128, 128, D3DFMT_X8R8G8B8, &t, 1, 1, 0), 0);
  // The texture is freed while the device still draws into it, so the back buffer has to be bound
  // again first.
  SetRenderTargetTexture(t, 1);
  FreeGraphicsResources(1);
  EXPECT_EQ(CurrentRenderTarget, nullptr);
  EXPECT_EQ(EngineWidth, 800);
  EXPECT_EQ(device->State().renderTarget, BackBufferColour);
  EXPECT_EQ(DepthSurfaceCount(), 0);
  // With the argument 1 the engine remains usable: the null texture and the batch buffers exist
  // afterwards.
  EXPECT_NE(NullTexture, nullptr);
  EXPECT_NE(Batch2D.vertices, nullptr);
}

TEST_F(EngineDevice_, SceneBracketBeginsOnceAndPresentEndsIt) {
  Start();
  EXPECT_EQ(BeginScene(), 0);
  // A second begin reports a nonzero value and sends nothing, so the device sees one BeginScene.
  EXPECT_NE(BeginScene(), 0);
  EXPECT_EQ(Count("BeginScene"), 1);
  // Presenting closes the open scene itself. EndScene is counted once and Present is the last
  // call, so the scene ended before it.
  EXPECT_EQ(PresentFrame(), D3D_OK);
  ASSERT_GE(device->calls.size(), 2u);
  EXPECT_EQ(Count("EndScene"), 1);
  EXPECT_STREQ(device->calls.back().name, "Present");
  EXPECT_EQ(SceneBegun, 0);
  EndScene();  // nothing open: nothing sent
  EXPECT_EQ(Count("EndScene"), 1);
}

TEST_F(EngineDevice_, ClearTargetSendsOneClearOfWhatIsAsked) {
  Start();
  // With neither part asked for, no call goes out at all.
  ClearTarget(0xFF112233u, 0, 0);
  EXPECT_EQ(Count("Clear"), 0);
  struct Case {
    int depth, colour;
    DWORD flags;
  };
  for (const Case& c : {Case{1, 0, D3DCLEAR_ZBUFFER}, Case{0, 1, D3DCLEAR_TARGET},
                        Case{1, 1, D3DCLEAR_ZBUFFER | D3DCLEAR_TARGET}}) {
    device->calls.clear();
    ClearTarget(0xFF112233u, c.depth, c.colour);
    ASSERT_EQ(Count("Clear"), 1);
    EXPECT_EQ(device->calls[0].arg[0], 0u);  // the viewport, no rectangles
    EXPECT_EQ(device->calls[0].arg[1], c.flags);
    EXPECT_EQ(device->calls[0].arg[2], 0xFF112233u);
    // Depth is cleared to 1, the far end of the range. The recorded arguments are integers, so the
    // float is compared by its bits.
    EXPECT_EQ(device->calls[0].arg[3], D3DFloatBits(1.0f));
  }
}

TEST_F(EngineDevice_, LostDeviceSkipsFramesThenResetsWithEveryRequestedState) {
  Start();
  Texture* target;
  ASSERT_EQ(CreateTexture("mirror", 64, 64, D3DFMT_X8R8G8B8, &target, 1, 1, 0), 0);
  // This state is flushed to the device, while the next two are only requested. After the reset
  // all three must be there, so restoring only what was sent would lose the 77 and the clamp.
  SetRenderStateCached(D3DRS_DITHERENABLE, 0);
  FlushStates();
  SetRenderStateCached(D3DRS_ALPHAREF, 77);          // requested, not yet sent
  SetTextureStageStateCached(2, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  BeginScene();
  // Leaves a scene open and a vertex in a batch, so the loss strikes in the middle of a frame.
  AddVertex2D(0, 0, 0, 0, 0);

  // The next two checks find the device lost; the third finds it ready to be reset.
  device->SimulateLost(2);
  uint32_t before = GetTickCount();
  EXPECT_FALSE(CheckDevice());
  EXPECT_FALSE(CheckDevice());
  EXPECT_EQ(GetTickCount() - before, 100u);  // 50 ms per lost frame
  EXPECT_EQ(device->resetCalls, 0);
  device->calls.clear();
  // The check that performs the reset still returns false, so that frame is skipped and drawing
  // resumes with the next.
  EXPECT_FALSE(CheckDevice());  // not reset yet: reset now
  EXPECT_EQ(device->resetCalls, 1);
  EXPECT_TRUE(CheckDevice());

  // Every state holds what was last requested, not the reset defaults.
  EXPECT_EQ(DeviceState(D3DRS_DITHERENABLE), 0u);
  EXPECT_EQ(DeviceState(D3DRS_ALPHAREF), 77u);
  EXPECT_EQ(DeviceState(D3DRS_ALPHAFUNC), D3DCMP_GREATEREQUAL);
  EXPECT_EQ(DeviceState(D3DRS_LIGHTING), 0u);
  EXPECT_EQ(DeviceStageState(2, D3DTSS_ADDRESSU), D3DTADDRESS_CLAMP);
  EXPECT_EQ(DeviceStageState(1, D3DTSS_MINFILTER), D3DTEXF_LINEAR);

  // Default-pool objects come back in order: index buffers, vertex
  // buffers, then textures; then the clear and present; then the special
  // textures are made again (the pixel textures, the mirror and clocks
  // targets found again, the plate and block textures).
  std::string order;
  bool afterReset = false;
  for (const D3DCall& c : device->calls) {
    std::string name = c.name;
    if (name == "Reset") afterReset = true;
    // Objects are also made before the reset if at all in this list; only the order from Reset
    // onwards counts.
    if (!afterReset) continue;
    if (name == "CreateIndexBuffer") order += "I";
    if (name == "CreateVertexBuffer") order += "V";
    if (name == "CreateTexture") order += "T";
    if (name == "Clear") order += "C";
    if (name == "Present") order += "P";
  }
  // Two index buffers and two vertex buffers serve the two batches, and the T is the render target
  // made above. Only seven letters are compared because the special textures add more after the
  // present.
  EXPECT_EQ(order.substr(0, 7), "IIVVTCP") << order;
  EXPECT_NE(WhitePixelMaterial, nullptr);
  EXPECT_NE(LampMaterial, nullptr);
  EXPECT_NE(target->deviceTexture, nullptr);
  EXPECT_EQ(target->lost, 0);
  EXPECT_NE(Batch2D.vertices->buffer, nullptr);
  EXPECT_NE(BackBufferColour, nullptr);
  // The device must point at the new back buffer surface, as the old one was given up for the
  // reset.
  EXPECT_EQ(device->State().renderTarget, BackBufferColour);
}

TEST_F(EngineDevice_, FailedResetIsRetriedAtTheNextCheck) {
  Start();
  // An object of the default pool that the engine does not know about
  // keeps the reset from working.
  IDirect3DVertexBuffer8* stray = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &stray), D3D_OK);
  // With 0 the lost phase is left out, so the first check goes straight to a reset.
  device->SimulateLost(0);
  EXPECT_FALSE(CheckDevice());
  // The attempt is counted although it failed: Direct3D 8 refuses a reset while a default-pool
  // object is alive.
  EXPECT_EQ(device->resetCalls, 1);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // With the stray buffer gone the next check succeeds, which shows that the failed attempt left
  // the engine able to try again.
  stray->Release();
  EXPECT_FALSE(CheckDevice());
  EXPECT_EQ(device->resetCalls, 2);
  EXPECT_TRUE(CheckDevice());
  EXPECT_NE(Batch3D.vertices->buffer, nullptr);
}

TEST_F(EngineDevice_, BackBufferLockGivesItsPixels) {
  Start(64, 32);
  BackBufferLock lock{};
  ASSERT_TRUE(LockBackBuffer(&lock));
  EXPECT_NE(lock.bits, nullptr);
  // 64 pixels of four bytes make 256 bytes a row.
  EXPECT_EQ(lock.pitch, 64 * 4);
  EXPECT_EQ(lock.format, D3DFMT_X8R8G8B8);
  UnlockBackBuffer(&lock);
  // The cleared surface marks the lock as given back.
  EXPECT_EQ(lock.surface, nullptr);
  UnlockBackBuffer(&lock);  // twice is harmless
}

TEST_F(EngineDevice_, ShutdownLeavesNoDeviceObjectBehind) {
  Start();
  Texture* t;
  ASSERT_EQ(CreateTexture("rt", 64, 64, D3DFMT_X8R8G8B8, &t, 1, 1, 0), 0);
  // A bound target and an open scene make this the harder case: both hold on to the device when
  // the freeing starts.
  SetRenderTargetTexture(t, 1);
  BeginScene();
  // EngineDevice becomes null at shutdown, so the pointer is kept here. It may be used until
  // ShutdownDevice, but not after.
  IDirect3DDevice8* d = device;
  EXPECT_GT(d->DefaultPoolObjects(), 0);
  // The argument 0 leaves no default-pool object at all, unlike 1, after which the batch buffers
  // exist.
  FreeGraphicsResources(0);
  EXPECT_EQ(d->DefaultPoolObjects(), 0);
  ShutdownDevice();
  EXPECT_EQ(EngineState, 0);
  EXPECT_EQ(EngineDevice, nullptr);
  EXPECT_EQ(LastCreatedDevice(), nullptr);
  ShutdownDevice();  // twice is harmless
}

TEST_F(EngineDevice_, FreeingTheGraphicsForgetsTheSpecialMaterials) {
  // A car built after the graphics went (or without them) must not pick up
  // a lamp or tyre material that was freed with the others.
  Start();
  ASSERT_EQ(CreateSpecialTextures(), 1);
  ASSERT_NE(LampMaterial, nullptr);
  FreeGraphicsResources(1);
  EXPECT_EQ(LampMaterial, nullptr);
  EXPECT_EQ(WhitePixelMaterial, nullptr);
  EXPECT_EQ(MirrorMaterial, nullptr);
  EXPECT_EQ(EnvMappedMaterialCount, 0);
  // Making the materials again fills the pointers once more, so the shutdown below has to clear
  // them itself, with no separate freeing before it.
  ASSERT_EQ(CreateSpecialTextures(), 1);
  ShutdownDevice();
  EXPECT_EQ(LampMaterial, nullptr);
  EXPECT_EQ(TyreMaterial, nullptr);
}
