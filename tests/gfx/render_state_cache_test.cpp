/*
 * Checks the cache that stands between render-state requests and the device, along with the fog
 * and blend settings built on it. Requests are kept in short pending lists, and a flush passes on
 * those that differ from what the device already has. The tests run on a recording device, so they
 * can count the calls sent and read back the state the device ended up with. A check of the device
 * is therefore meaningful only after a flush, whether explicit, forced by a full list or asked for
 * through the last argument of SetBlendMode.
 */
#include "gfx/engine/render_state_cache.h"

#include <gtest/gtest.h>

#include "gfx/engine/engine_device.h"
#include "gfx/engine/fog_blend.h"
#include "platform/d3d_states.h"
#include "recording_engine.h"

class StateCache_ : public RecordingEngine {
 protected:
  // The base fixture must run first, since it selects the recording backend on which Start creates
  // the device. Start also empties the call log, so the counts in the tests leave out what
  // creation sent.
  void SetUp() override {
    RecordingEngine::SetUp();
    Start();
  }
};

TEST_F(StateCache_, RequestsEqualToTheDeviceSendNothing) {
  ASSERT_EQ(DeviceState(D3DRS_ZENABLE), 1u);
  SetRenderStateCached(D3DRS_ZENABLE, 1);
  FlushStates();
  EXPECT_EQ(Count("SetRenderState"), 0);

  // 0, 1, 0 before a flush with 0 applied: one list entry, nothing sent.
  ASSERT_EQ(DeviceState(D3DRS_FOGENABLE), 0u);
  SetRenderStateCached(D3DRS_FOGENABLE, 0);
  SetRenderStateCached(D3DRS_FOGENABLE, 1);
  SetRenderStateCached(D3DRS_FOGENABLE, 0);
  EXPECT_EQ(StateCache.renderPendingCount, 1);
  FlushStates();
  EXPECT_EQ(Count("SetRenderState"), 0);
  // A pending value of -1 means the state is not in the list; otherwise it is the position there,
  // as the 0 in the test of the full list shows.
  EXPECT_EQ(StateCache.render[D3DRS_FOGENABLE].pending, -1);
}

TEST_F(StateCache_, ChangesWaitForTheFlushInRequestOrder) {
  SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_NONE);
  SetRenderStateCached(D3DRS_ALPHAREF, 10);
  // The new value replaces the old one in place, so the cull mode is still sent first and only
  // once.
  SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_CW);  // same slot, new value
  // The cached getter already answers with the requested 10 while the device still holds 128.
  EXPECT_EQ(GetRenderStateCached(D3DRS_ALPHAREF), 10u);
  EXPECT_EQ(DeviceState(D3DRS_ALPHAREF), 128u);
  EXPECT_EQ(Count("SetRenderState"), 0);
  FlushStates();
  ASSERT_EQ(Count("SetRenderState"), 2);
  EXPECT_EQ(device->calls[0].arg[0], D3DRS_CULLMODE);
  EXPECT_EQ(device->calls[0].arg[1], D3DCULL_CW);
  EXPECT_EQ(device->calls[1].arg[0], D3DRS_ALPHAREF);
  EXPECT_EQ(DeviceState(D3DRS_ALPHAREF), 10u);
}

TEST_F(StateCache_, SeventeenthRequestFlushesTheFirstSixteen) {
  // Sixteen different states are needed, as a repeated one would share an entry: i from 0 to 7
  // gives offsets 0 to 7, and i from 8 to 15 gives 16 to 23.
  for (DWORD i = 0; i < 16; i++) SetRenderStateCached(D3DRS_WRAP0 + (i % 8) + (i / 8) * 16, 7);
  EXPECT_EQ(StateCache.renderPendingCount, 16);
  EXPECT_EQ(Count("SetRenderState"), 0);
  SetRenderStateCached(D3DRS_TEXTUREFACTOR, 0x12345678u);
  EXPECT_EQ(Count("SetRenderState"), 16);
  EXPECT_EQ(StateCache.renderPendingCount, 1);
  EXPECT_EQ(StateCache.renderPending[0].type, D3DRS_TEXTUREFACTOR);
  EXPECT_EQ(StateCache.render[D3DRS_TEXTUREFACTOR].pending, 0);
  // A full stage list flushes everything, render states included.
  for (DWORD t = 13; t < 29; t++) SetTextureStageStateCached(5, t, 3);
  EXPECT_EQ(StateCache.stagePendingCount[5], 16);
  SetTextureStageStateCached(5, D3DTSS_COLOROP, D3DTOP_ADD);
  EXPECT_EQ(StateCache.renderPendingCount, 0);
  EXPECT_EQ(StateCache.stagePendingCount[5], 1);
  EXPECT_EQ(DeviceState(D3DRS_TEXTUREFACTOR), 0x12345678u);
}

// 172, 8 and 29 are the first numbers past the render states, the stages and the stage types.
// Setters drop such requests and getters answer 0, so no number from a caller can index outside
// the tables.
TEST_F(StateCache_, NumbersOutsideTheTablesAreIgnored) {
  SetRenderStateCached(172, 1);
  SetRenderStateCached(0xFFFFFFFFu, 1);
  SetTextureStageStateCached(8, D3DTSS_COLOROP, 1);
  SetTextureStageStateCached(-1, D3DTSS_COLOROP, 1);
  SetTextureStageStateCached(0, 29, 1);
  EXPECT_EQ(StateCache.renderPendingCount, 0);
  for (int s = 0; s < kCacheStages; s++) EXPECT_EQ(StateCache.stagePendingCount[s], 0);
  EXPECT_EQ(GetRenderStateCached(172), 0u);
  EXPECT_EQ(GetTextureStageStateCached(9, 1), 0u);
  FlushStates();
  EXPECT_EQ(device->calls.size(), 0u);
}

TEST_F(StateCache_, KeptNumbers) {
  for (int s : {7, 8, 14, 27, 60, 63, 96, 128, 171}) EXPECT_TRUE(IsCachedRenderState(s)) << s;
  for (int s : {0, 6, 11, 13, 17, 21, 31, 41, 43, 46, 49, 51, 64, 80, 95, 144, 172}) {
    EXPECT_FALSE(IsCachedRenderState(s)) << s;
  }
  for (int t : {1, 6, 11, 13, 19, 28}) EXPECT_TRUE(IsCachedTextureStageState(t)) << t;
  for (int t : {0, 7, 10, 12, 29}) EXPECT_FALSE(IsCachedTextureStageState(t)) << t;
}

// Loading a loaded cache and closing a closed one both return -1. Closing also sends what is
// pending, so the 3 reaches the device without a flush, and the cache can be loaded again
// afterwards.
TEST_F(StateCache_, LoadAndCloseReportTheirState) {
  EXPECT_EQ(ReadDeviceStates(), -1);  // loaded at creation
  SetRenderStateCached(D3DRS_ALPHAREF, 3);
  EXPECT_EQ(CloseStateCache(), 0);
  EXPECT_EQ(DeviceState(D3DRS_ALPHAREF), 3u);
  EXPECT_EQ(CloseStateCache(), -1);
  EXPECT_EQ(ReadDeviceStates(), 0);
}

TEST_F(StateCache_, FogColourModes) {
  FogColour = 0xAAFF8040u;
  struct Case {
    int mode;
    DWORD enable, colour;
  };
  // The order matters: mode 0 turns fog off without touching the colour, so it still shows the
  // grey of mode 5. Mode 1 drops the top byte of FogColour, and mode 2 halves each channel,
  // rounding down: FF, 80, 40 become 7F, 40, 20.
  const Case cases[] = {
      {1, 1, 0x00FF8040u}, {2, 1, 0x007F4020u}, {3, 1, 0x000000u},
      {4, 1, 0xFFFFFFu},   {5, 1, 0x808080u},   {0, 0, 0x808080u},
  };
  EnableFog(1);
  for (const Case& c : cases) {
    SetFogColourMode(c.mode);
    FlushStates();
    EXPECT_EQ(DeviceState(D3DRS_FOGENABLE), c.enable) << c.mode;
    EXPECT_EQ(DeviceState(D3DRS_FOGCOLOR), c.colour) << c.mode;
  }
  SetFogColourMode(2);
  EnableFog(0);
  FlushStates();
  EXPECT_EQ(DeviceState(D3DRS_FOGENABLE), 0u);
  EnableFog(1);  // the kept mode comes back
  FlushStates();
  EXPECT_EQ(DeviceState(D3DRS_FOGENABLE), 1u);
  EXPECT_EQ(FogColourMode, 2);
}

TEST_F(StateCache_, FogRangeSetsTheShaderConstantAndTheLinearRange) {
  SetFogRange(0x00102030u, 100.0f, 300.0f);
  const float* c90 = device->State().shaderConstant[90];
  // The first two values are -1 / (300 - 100) and 300 / (300 - 100). Distance times the first plus
  // the second gives 1 at 100 and 0 at 300.
  EXPECT_FLOAT_EQ(c90[0], -0.005f);
  EXPECT_FLOAT_EQ(c90[1], 1.5f);
  EXPECT_FLOAT_EQ(c90[2], 0.5f);
  EXPECT_FLOAT_EQ(c90[3], 0.0f);
  FlushStates();
  EXPECT_EQ(DeviceState(D3DRS_FOGVERTEXMODE), D3DFOG_LINEAR);
  EXPECT_EQ(DeviceState(D3DRS_FOGSTART), D3DFloatBits(100.0f));
  EXPECT_EQ(DeviceState(D3DRS_FOGEND), D3DFloatBits(300.0f));
  EXPECT_EQ(FogColour, 0x00102030u);
  // An empty range keeps the old constant instead of dividing by zero.
  SetFogRange(0x00102030u, 50.0f, 50.0f);
  EXPECT_FLOAT_EQ(device->State().shaderConstant[90][1], 1.5f);
}

TEST_F(StateCache_, BlendModes) {
  SetBlendMode(2, 0, 1, 0);
  EXPECT_EQ(Count("SetRenderState"), 0);  // nothing before the next flush
  FlushStates();
  EXPECT_EQ(DeviceState(D3DRS_ZWRITEENABLE), 0u);
  EXPECT_EQ(DeviceState(D3DRS_ZFUNC), D3DCMP_LESSEQUAL);
  EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(DeviceState(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
  EXPECT_EQ(DeviceState(D3DRS_DESTBLEND), D3DBLEND_ONE);

  SetBlendMode(0, 1, 0, 1);  // flushed at once
  EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(DeviceState(D3DRS_ZFUNC), D3DCMP_ALWAYS);
  EXPECT_EQ(DeviceState(D3DRS_DESTBLEND), D3DBLEND_INVSRCALPHA);

  // Mode 2 is set again first because mode 0 left another destination factor and turned blending
  // off; the checks below can then tell that the unknown mode changed neither.
  SetBlendMode(2, 1, 1, 1);
  SetBlendMode(7, 1, 1, 1);  // unknown: the factors stay
  EXPECT_EQ(DeviceState(D3DRS_DESTBLEND), D3DBLEND_ONE);
  EXPECT_EQ(DeviceState(D3DRS_ALPHABLENDENABLE), 1u);
}

// An additive blend would add the fog colour to the background once more, so with haze on mode 2
// fogs towards black instead. Mode 1 brings the real fog colour back, and with haze off mode 2
// keeps it too.
TEST_F(StateCache_, HazeMakesAdditiveBlendsFadeToBlack) {
  EngineHaze = 1;
  FogColour = 0x00336699u;
  EnableFog(1);
  SetBlendMode(2, 0, 1, 1);
  EXPECT_EQ(DeviceState(D3DRS_FOGCOLOR), 0u);
  SetBlendMode(1, 0, 1, 1);
  EXPECT_EQ(DeviceState(D3DRS_FOGCOLOR), 0x336699u);
  EngineHaze = 0;
  SetBlendMode(2, 0, 1, 1);
  EXPECT_EQ(DeviceState(D3DRS_FOGCOLOR), 0x336699u);
}
