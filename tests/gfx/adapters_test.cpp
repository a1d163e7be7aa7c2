/*
 * Describes made-up graphics adapters to a recording device, runs EngineInit on them and checks
 * the mode lists and engine globals it leaves behind. SetRecordingAdapters has to come before
 * EngineInit, which reads the adapters, and a test that starts the engine again calls
 * ShutdownDevice in between. The arguments varied here are the wish for hardware vertex
 * processing, the depth preference and the haze choice, where -1 leaves either of the last two to
 * the engine. The mode order and the aspect classes are also checked by direct calls.
 */
#include "gfx/engine/adapters.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "gfx/engine/engine_device.h"
#include "recording_engine.h"

namespace {

// Only the mode list is replaced; formats, capabilities and name stay those of the default
// adapter.
D3DAdapterInfo Adapter(std::vector<D3DDISPLAYMODE> modes) {
  D3DAdapterInfo a = DefaultRecordingAdapter();
  a.modes = std::move(modes);
  return a;
}

}  // namespace

using Adapters_ = RecordingEngine;

// Seven modes go in and four come out. 511 fails on width alone and 383 on height alone, while 512
// by 384 is kept, which fixes both limits. The repeated 640 by 480 at 60 counts once, and that
// size gains an entry with refresh 0, giving 0, 60 and 85. The 512 by 384 mode already has refresh
// 0, so it gains no second one.
TEST_F(Adapters_, ModeListDropsSmallModesAndAddsTheDefaultRefresh) {
  SetRecordingAdapters({Adapter({
      {640, 480, 85, D3DFMT_R5G6B5},
      {320, 240, 60, D3DFMT_R5G6B5},
      {640, 480, 60, D3DFMT_R5G6B5},
      {640, 480, 60, D3DFMT_R5G6B5},   // the same mode twice
      {511, 384, 60, D3DFMT_R5G6B5},
      {512, 383, 60, D3DFMT_R5G6B5},
      {512, 384, 0, D3DFMT_X8R8G8B8},
  })});
  ASSERT_EQ(EngineInit(1, -1, 0, 0), 0);
  ASSERT_EQ(AdapterCount, 1);
  const std::vector<DisplayModeRecord>& modes = Adapters[0].devices[0].modes;
  ASSERT_EQ(modes.size(), 4u);
  EXPECT_EQ(modes[0].width, 512);
  EXPECT_EQ(modes[0].refresh, 0);
  EXPECT_EQ(modes[0].is16Bit, 0);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(modes[1 + i].width, 640);
    EXPECT_EQ(modes[1 + i].format, D3DFMT_R5G6B5);
    EXPECT_EQ(modes[1 + i].is16Bit, 1);
  }
  EXPECT_EQ(modes[1].refresh, 0);
  EXPECT_EQ(modes[2].refresh, 60);
  EXPECT_EQ(modes[3].refresh, 85);
  // No 800 by 600 mode was offered, so the window's size does not come from the list.
  EXPECT_EQ(EngineWidth, 800);
  EXPECT_EQ(EngineHeight, 600);
  EXPECT_EQ(EngineWindowed, 1);
}

// The modes form the chain b, c, a, d, e. Each step is decided by one key even where a lesser key
// points the other way: a precedes d by height despite its higher refresh, and d precedes e by
// width despite its greater height.
TEST_F(Adapters_, ModesSortByWidthHeightFormatDescendingAndRefresh) {
  D3DDISPLAYMODE a{800, 600, 75, D3DFMT_X8R8G8B8};
  D3DDISPLAYMODE b{800, 600, 60, D3DFMT_R5G6B5};
  D3DDISPLAYMODE c{800, 600, 60, D3DFMT_X8R8G8B8};
  D3DDISPLAYMODE d{800, 700, 60, D3DFMT_R5G6B5};
  D3DDISPLAYMODE e{1024, 500, 60, D3DFMT_R5G6B5};
  EXPECT_TRUE(CompareDisplayModes(b, c));   // format 23 before 22
  EXPECT_TRUE(CompareDisplayModes(c, a));   // then refresh
  EXPECT_TRUE(CompareDisplayModes(a, d));   // then height
  EXPECT_TRUE(CompareDisplayModes(d, e));   // width first
  // A mode never precedes itself, as a strict ordering for sorting requires.
  EXPECT_FALSE(CompareDisplayModes(a, a));
}

TEST_F(Adapters_, AspectAndRefreshBytes) {
  struct Case {
    int width, height;
    unsigned char aspect;
  };
  // 4:3 gives 0 and 4:1, three such pictures side by side, gives 1. The narrower 5:4 and the wider
  // 16:9 both give 2.
  for (const Case& c : {Case{1600, 1200, 0}, Case{640, 480, 0}, Case{3072, 768, 1},
                        Case{1280, 1024, 2}, Case{1920, 1080, 2}}) {
    EXPECT_EQ(AspectOf(c.width, c.height), c.aspect) << c.width << "x" << c.height;
  }
  SetRecordingAdapters({Adapter({{1024, 768, 300, D3DFMT_X8R8G8B8}})});
  ASSERT_EQ(EngineInit(1, -1, 0, 0), 0);
  const std::vector<DisplayModeRecord>& modes = Adapters[0].devices[0].modes;
  ASSERT_EQ(modes.size(), 2u);
  // The refresh keeps only its low byte, so 300 is stored as 44. Index 0 holds the added entry
  // with refresh 0.
  EXPECT_EQ(modes[1].refresh, 300 & 0xFF);
}

TEST_F(Adapters_, DepthPreferenceFallsBackAndSettlesTheClass) {
  struct Case {
    int preference;                  // given to EngineInit
    std::vector<D3DFORMAT> formats;  // depth formats of the hardware
    D3DFORMAT chosen;
    int settled;
  };
  // The classes seen here are 0 for D15S1, 1 for D16, 2 for the D24 formats and 3 for D32. In the
  // first row class 2 is wished for but only D16 exists, so D16 is chosen and the preference
  // itself drops to 1.
  const Case cases[] = {
      {2, {D3DFMT_D16}, D3DFMT_D16, 1},
      {2, {D3DFMT_D16, D3DFMT_D24S8}, D3DFMT_D24S8, 2},
      {0, {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D32}, D3DFMT_D15S1, 0},
      {3, {D3DFMT_D24X8, D3DFMT_D32}, D3DFMT_D32, 3},
      {-1, {D3DFMT_D16, D3DFMT_D24X8}, D3DFMT_D24X8, 2},  // hardware vertex processing: 2
      {7, {D3DFMT_D16, D3DFMT_D24X8}, D3DFMT_D24X8, 2},   // outside -1..3: as -1
      {-5, {D3DFMT_D16}, D3DFMT_D16, 1},
  };
  for (const Case& c : cases) {
    D3DAdapterInfo a = DefaultRecordingAdapter();
    a.depthFormats = c.formats;
    SetRecordingAdapters({a});
    ASSERT_EQ(EngineInit(1, c.preference, 0, 0), 0);
    ASSERT_EQ(AdapterCount, 1) << c.preference;
    EXPECT_EQ(Adapters[0].devices[0].modes[0].depthFormat, c.chosen) << c.preference;
    EXPECT_EQ(EngineDepthPreference, c.settled) << c.preference;
    ShutdownDevice();
  }
  // Every class found is flagged.
  D3DAdapterInfo a = DefaultRecordingAdapter();
  a.depthFormats = {D3DFMT_D16, D3DFMT_D32};
  SetRecordingAdapters({a});
  ASSERT_EQ(EngineInit(1, 1, 0, 0), 0);
  // D16 raises flag 1 and D32 flag 3, though only class 1 was asked for. Earlier rounds had
  // formats of classes 0 and 2, so the zeros also show that flags do not carry over.
  EXPECT_EQ(DepthClassFlags[0], 0);
  EXPECT_EQ(DepthClassFlags[1], 1);
  EXPECT_EQ(DepthClassFlags[2], 0);
  EXPECT_EQ(DepthClassFlags[3], 1);
}

TEST_F(Adapters_, WithoutHardwareTransformEveryModeIsSoftware) {
  D3DAdapterInfo a = DefaultRecordingAdapter();
  // Without device capabilities the wish for hardware is overruled, and the undecided depth
  // preference settles at 1 instead of 2.
  a.caps.DevCaps = 0;
  SetRecordingAdapters({a});
  ASSERT_EQ(EngineInit(1, -1, 0, 0), 0);
  EXPECT_EQ(EngineUseHvs, 0);
  EXPECT_EQ(HardwareShaders, 0);
  EXPECT_EQ(EngineDepthPreference, 1);
  for (const DisplayModeRecord& m : Adapters[0].devices[0].modes) {
    EXPECT_EQ(m.behaviour, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
  }
  ShutdownDevice();

  SetRecordingAdapters({DefaultRecordingAdapter()});
  ASSERT_EQ(EngineInit(1, -1, 0, 0), 0);
  EXPECT_EQ(HardwareShaders, 1);
  EXPECT_EQ(Adapters[0].devices[0].modes[0].behaviour, D3DCREATE_MIXED_VERTEXPROCESSING);
  ShutdownDevice();
  ASSERT_EQ(EngineInit(0, -1, 0, 0), 0);  // hardware there, but not wished for
  // HardwareShaders tells what the adapter can do and stays 1; the mode's behaviour follows the
  // wish.
  EXPECT_EQ(HardwareShaders, 1);
  EXPECT_EQ(Adapters[0].devices[0].modes[0].behaviour, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
}

TEST_F(Adapters_, UnusableFormatsAndEmptyAdaptersAreLeftOut) {
  D3DAdapterInfo noDepth = DefaultRecordingAdapter();
  noDepth.depthFormats = {};
  D3DAdapterInfo only32 = DefaultRecordingAdapter();
  only32.displayFormats = {D3DFMT_X8R8G8B8};
  SetRecordingAdapters({noDepth, only32});
  ASSERT_EQ(EngineInit(1, -1, 0, 0), 0);
  // The adapter without depth formats takes no slot, so the second one given is found at index 0.
  ASSERT_EQ(AdapterCount, 1);
  for (const DisplayModeRecord& m : Adapters[0].devices[0].modes) {
    EXPECT_EQ(m.format, D3DFMT_X8R8G8B8);
  }
}

TEST_F(Adapters_, UndecidedHazeFollowsTheAdapterName) {
  struct Case {
    const char* description;
    int haze, expect;
  };
  // With -1 the name decides: the match may stand inside a longer description but is
  // case-sensitive, so the lower-case name gives 0. An explicit 0 or 1 wins over the name.
  for (const Case& c : {Case{"ACME RADEON 9700", -1, 1}, Case{"Parhelia 512", -1, 1},
                        Case{"radeon", -1, 0}, Case{"Recording adapter", -1, 0},
                        Case{"ACME RADEON 9700", 0, 0}, Case{"Recording adapter", 1, 1}}) {
    D3DAdapterInfo a = DefaultRecordingAdapter();
    std::snprintf(a.identifier.Description, sizeof a.identifier.Description, "%s", c.description);
    SetRecordingAdapters({a});
    ASSERT_EQ(EngineInit(1, -1, c.haze, 0), 0);
    EXPECT_EQ(EngineHaze, c.expect) << c.description << " " << c.haze;
    ShutdownDevice();
  }
}
