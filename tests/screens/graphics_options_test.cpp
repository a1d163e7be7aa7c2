// The graphics options page on a recording device: each row edits its own
// setting, choices the device cannot follow are lowered with a message, the
// card choices show what is in use and which values the device offers, the
// texture changes reload the graphics and closing saves both settings files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/config.h"
#include "support/dialog_test_support.h"
#include "app/frame_loop.h"
#include "ui/message_dialog.h"
#include "gfx/engine/adapters.h"
#include "gfx/projected_shadow.h"
#include "gfx/recording_engine.h"
#include "screens/option_pages.h"
#include "world/world.h"

using namespace dialog_test;

namespace {

// The top of row n (1 the first).
float RowY(int row) { return -0.65f + 0.06f * static_cast<float>(row - 1); }

// An adapter without 2x textures, shadows, multitexturing or vertex
// shaders, with 16- and 32-bit depth buffers only.
D3DAdapterInfo WeakAdapter() {
  D3DAdapterInfo a = DefaultRecordingAdapter();
  a.caps.TextureOpCaps &= ~static_cast<DWORD>(D3DTEXOPCAPS_MODULATE2X);
  // Without clamped texture addressing the page refuses shadows, as the message for row 7 shows.
  a.caps.TextureAddressCaps &= ~static_cast<DWORD>(D3DPTADDRESSCAPS_CLAMP);
  a.caps.MaxSimultaneousTextures = 1;
  a.caps.VertexShaderVersion = 0;
  // Leaves out the 24-bit depth and adds 32 bits, the reverse of the default adapter, so the depth
  // row must grey out different choices.
  a.depthFormats = {D3DFMT_D16, D3DFMT_D32};
  return a;
}

// Runs the page under a host screen on a device that records calls. Open starts the device and
// shows the page, ValueButton and Label find a row's buttons by position, and ClickAndReadMessage
// drives them. Buttons belong to the frame that drew them, so after changing a setting directly a
// test calls Update before looking one up.
class GraphicsPage : public RecordingEngine {
 protected:
  void SetUp() override {
    RecordingEngine::SetUp();
    ResetInterface();
    ReadConfig();
    ReadCardConfig();
    NoRender = 0;
    InitScreen(&host_.head, nullptr, HostUpdate, HandleDefaultKeys);
    SetActiveScreen(&host_.head);
  }

  // Closes from the top down: first a message box that is still open, then the page. The Update
  // lets the closed screens go before the interface and the device are taken down.
  void TearDown() override {
    if (host_.head.child) {
      if (host_.head.child->child) CloseScreen(host_.head.child->child);
      CloseScreen(host_.head.child);
      Update();
    }
    CurrentWorld = nullptr;
    NoRender = 0;
    EndInterface();
    RecordingEngine::TearDown();
  }

  // The device on the adapter, then the page.
  void Open(const D3DAdapterInfo& adapter = DefaultRecordingAdapter()) {
    // The adapters have to be set before Start, which brings the device up on them.
    SetRecordingAdapters({adapter});
    Start();
    // As start-up does: the engine settles the card values.
    CfgUseHvs = EngineUseHvs;
    // The page compares this setting with the depth in use to decide whether a restart message is
    // due, so both must agree when it opens.
    CfgZbdSelect = EngineDepthPreference;
    CfgUseHaze = EngineHaze;
    Screen* page = CreateGraphicsOptions(&host_.head);
    ASSERT_NE(page, nullptr);
    OpenChildScreen(&host_.head, page);
    Update();
  }

  // A texture change sets NoRender to 1, so it is cleared before each frame to have the page drawn
  // again.
  void Update() {
    NoRender = 0;
    Frame(&host_.head);
  }

  Screen* Page() { return host_.head.child; }

  // Button `index` of the value column of a row: choices by their index,
  // the one cycle or slider button as 0.
  static const Button* ValueButton(int row, int index = 0) {
    float y = RowY(row);
    for (int i = 0; i < Buttons.count; i++) {
      const Button& b = Buttons.buttons[i];
      // The tolerance of 0.0001 absorbs float rounding and is far below the row spacing of 0.06.
      // The limit on x leaves out the label column at -0.65. Row 15, for example, is sought at y =
      // -0.65 + 0.06 * 14 = 0.19.
      if (b.y0 < y - 1e-4f || b.y0 > y + 1e-4f || b.x0 < -0.2001f) continue;
      // A choice button carries its own index in `a`, which tells apart the several buttons of one
      // row.
      if (b.kind == BUTTON_CHOICE && b.a.Int() == index) return &b;
      if ((b.kind == BUTTON_CYCLE || b.kind == BUTTON_FLOAT_SLIDER) && index == 0) return &b;
    }
    return nullptr;
  }

  static const Button* Label(int row) { return ButtonAt(-0.65f, RowY(row)); }

  // Clicks and answers any message box; returns its text ("" for none).
  std::string ClickAndReadMessage(const Button* b) {
    EXPECT_NE(b, nullptr);
    // ASSERT_NE needs a function returning void, so the null check fails the test without stopping
    // and then returns by hand before the button is used.
    if (!b) return "";
    ClickButton(*b);
    std::string message;
    // The last message is read only when a box is really open, since an earlier text would
    // otherwise be taken for this click's answer. Enter then closes the box.
    if (Page() && Page()->child) {
      message = LastDialogMessage();
      Key(13);
    }
    Update();
    return message;
  }

  HostScreen host_;
};

TEST_F(GraphicsPage, EachRowEditsItsSetting) {
  Open();
  struct Cycle {
    int row;
    int* setting;
  } cycles[] = {{4, &CfgWidthAffectsLOD}, {5, &CfgUseTrackLOD}, {12, &CfgUseSpecular}, {13, &CfgEnableDither},
                {14, &CfgEnableMipFilter}, {17, &CfgHalfTexRes}, {24, &CfgUseHaze}};
  // Two clicks take each setting from 0 to 1 and back, which also shows that the row is tied to
  // this setting and not to a neighbour's.
  for (const Cycle& c : cycles) {
    *c.setting = 0;
    Update();
    ClickAndReadMessage(ValueButton(c.row));
    EXPECT_EQ(*c.setting, 1) << "row " << c.row;
    ClickAndReadMessage(ValueButton(c.row));
    EXPECT_EQ(*c.setting, 0) << "row " << c.row;
  }
  struct Choice {
    int row;
    int* setting;
    const char* last;  // the text of choice 2
  } choices[] = {{8, &CfgLowResWheels, "all"}, {9, &CfgNoTrees, "all"},     {10, &CfgNoFlags, "all"},
                 {11, &CfgNoRubber, "all"},    {22, &CfgSimpleCars, "all"}, {23, &CfgSimpleTrack, "all"}};
  // The index of a choice is the value it stores, so clicking choice 2 must leave 2 in the
  // setting.
  for (const Choice& c : choices) {
    *c.setting = 0;
    Update();
    const Button* b = ValueButton(c.row, 2);
    ASSERT_NE(b, nullptr) << "row " << c.row;
    // For a choice the text word points to a string pointer, not to the characters, hence the
    // extra dereference.
    EXPECT_STREQ(*b->text.Ptr<const char* const>(), c.last);
    ClickAndReadMessage(b);
    EXPECT_EQ(*c.setting, 2) << "row " << c.row;
  }
  struct Slider {
    int row;
    float* setting;
    float minimum, maximum;
    const char* label;
  } sliders[] = {{1, &CfgUserLOD, 0.25f, 1.0f, "User LOD (%.2f) :"},
                 {2, &CfgSmokeLOD, 0.25f, 1.0f, "Dust LOD (%.2f) :"},
                 {3, &CfgMirrorLOD, 0.1f, 0.3f, "Mirror LOD (%.2f) :"},
                 {6, &CfgBiasMip, -4.0f, 0.0f, "Mip bias (%.2f) :"}};
  for (const Slider& s : sliders) {
    const Button* b = ValueButton(s.row);
    ASSERT_NE(b, nullptr) << "row " << s.row;
    // The slider holds the address of the setting and edits it in place. Its range sits in the
    // words other kinds use differently: the minimum in `text`, the maximum in `a`.
    EXPECT_EQ(b->value.Ptr<float>(), s.setting);
    EXPECT_FLOAT_EQ(b->text.Float(), s.minimum);
    EXPECT_FLOAT_EQ(b->a.Float(), s.maximum);
    // The label still holds the raw format; the number is not yet filled in at this point.
    EXPECT_STREQ(Label(s.row)->text.Ptr<const char>(), s.label);
  }
  // A change of "User LOD" sets the detail factor at once.
  CfgUserLOD = 0.5f;
  const Button* lod = ValueButton(1);
  ASSERT_NE(lod->callback, nullptr);
  // The setting was changed by hand, so the slider's callback is called here as a drag would do. A
  // user LOD of 0.5 must give a scale of 2.
  lod->callback(lod->owner, 0, 0);
  EXPECT_FLOAT_EQ(LodScale, 2.0f);
  // Row 19 is a line of text, the name of the adapter in use, at y = -0.65 + 0.06 * 18 = 0.43.
  EXPECT_STREQ(ButtonAt(-0.65f, RowY(19))->text.Ptr<const char>(), "Recording adapter");
  EXPECT_TRUE(SameColour(ButtonAt(-0.65f, RowY(19))->colour, 255, 255, 160));
}

TEST_F(GraphicsPage, ChoicesTheDeviceCannotDrawAreLoweredWithAMessage) {
  struct Case {
    bool weak;
    int row, index;
    int* setting;
    int before;
    int after;
    const char* message;
  } cases[] = {
      {true, 7, 2, &CfgShadowMode, 0, 0, "Your 3d card cannot draw shadows in Droventa"},
      {true, 15, 0, &CfgUse2XTex, 0, 0, "Your 3d card cannot use 2X textures"},
      {true, 16, 0, &CfgUseMultiTex, 0, 0, "Your 3d card cannot use multitexturing"},
      {false, 7, 1, &CfgShadowMode, 0, 1, ""},
      {false, 15, 0, &CfgUse2XTex, 0, 1, ""},
      {false, 16, 0, &CfgUseMultiTex, 0, 1, ""},
      {true, 16, 0, &CfgUseMultiTex, 1, 0, ""},  // turning it off needs no message
  };
  // Each case needs its own adapter, so the page is closed and the device shut down at the end of
  // every pass before the next Open.
  for (const Case& c : cases) {
    Open(c.weak ? WeakAdapter() : DefaultRecordingAdapter());
    *c.setting = c.before;
    Update();
    // On the weak adapter the click must show the message and leave the setting at 0; on the
    // default one it takes effect silently. Row 7 is a choice, so its index matters, while rows 15
    // and 16 are cycles with index 0.
    EXPECT_EQ(ClickAndReadMessage(ValueButton(c.row, c.index)), c.message) << "row " << c.row << " weak " << c.weak;
    EXPECT_EQ(*c.setting, c.after) << "row " << c.row << " weak " << c.weak;
    CloseScreen(Page());
    Update();
    ShutdownDevice();
  }
  // The shadow texture size follows the shadow type.
  Open();
  CfgShadowMode = 0;
  Update();
  // Shadow type 1 uses a texture size of 32 and type 2 a size of 64, and the size must follow as
  // soon as the type is chosen.
  ClickAndReadMessage(ValueButton(7, 1));
  EXPECT_EQ(ShadowTextureSize, 32);
  ClickAndReadMessage(ValueButton(7, 2));
  EXPECT_EQ(ShadowTextureSize, 64);
}

TEST_F(GraphicsPage, TextureChangesReloadTheGraphicsUnlessTheDeviceRefused) {
  struct Case {
    bool weak;
    int row;
    int* setting;
    int before;
    bool reloaded;
  } cases[] = {
      {false, 15, &CfgUse2XTex, 1, true},  {false, 15, &CfgUse2XTex, 0, true}, {true, 15, &CfgUse2XTex, 0, false},
      {false, 17, &CfgHalfTexRes, 0, true}, {true, 17, &CfgHalfTexRes, 1, true},
      {false, 14, &CfgEnableMipFilter, 0, false},
  };
  // A reload is expected when the texture setting really changes. On the weak adapter, 2X textures
  // are refused and stay at 0, so nothing is reloaded, while half-size textures need no special
  // support and reload there too. The mipmap filter changes without a reload.
  for (const Case& c : cases) {
    Open(c.weak ? WeakAdapter() : DefaultRecordingAdapter());
    *c.setting = c.before;
    Update();
    const Button* b = ValueButton(c.row);
    ASSERT_NE(b, nullptr);
    NoRender = 0;
    // ClickAndReadMessage cannot be used here: its Update would set NoRender back to 0 before the
    // check can see the 1 that marks a reload.
    ClickButton(*b);
    EXPECT_EQ(NoRender == 1, c.reloaded) << "row " << c.row << " weak " << c.weak << " from " << c.before;
    // A refusal leaves its message box over the page, which has to be answered before the page is
    // closed.
    if (Page()->child) Key(13);
    CloseScreen(Page());
    Update();
    ShutdownDevice();
  }
}

TEST_F(GraphicsPage, CardChoicesShowWhatIsInUseAndOfferOnlyWhatTheDeviceHas) {
  Open();
  EXPECT_STREQ(Label(20)->text.Ptr<const char>(), "Hardware Vertex Shading (On) :");
  EXPECT_STREQ(Label(21)->text.Ptr<const char>(), "Z-Buffer Depth (24) :");
  // The default adapter has 16- and 24-bit depth buffers only.
  const char* names[] = {"15", "16", "24", "32"};
  const bool usable[] = {false, true, true, false};
  for (int i = 0; i < 4; i++) {
    const Button* b = ValueButton(21, i);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(*b->text.Ptr<const char* const>(), names[i]);
    // A choice the device lacks is drawn grey and has no owner, so a click on it has nobody to go
    // to.
    EXPECT_EQ(b->owner != nullptr, usable[i]) << names[i];
    if (!usable[i]) {
      EXPECT_TRUE(SameColour(b->colour, 150, 150, 150)) << names[i];
    }
  }
  ClickButton(*ValueButton(21, 0));
  // The setting is the index of the choice, so 2 is the 24 bits in use, not a number of bits.
  EXPECT_EQ(CfgZbdSelect, 2) << "a grey depth cannot be chosen";
  Update();
  // The new depth differs from the one in use, so a restart is announced. Going back to 24 bits
  // below matches the running device again and needs no message.
  EXPECT_EQ(ClickAndReadMessage(ValueButton(21, 1)), "You must restart Droventa for the Z-buffer change to take effect");
  EXPECT_EQ(CfgZbdSelect, 1);
  EXPECT_EQ(ClickAndReadMessage(ValueButton(21, 2)), "") << "back to the depth in use";
  EXPECT_EQ(CfgZbdSelect, 2);

  EXPECT_EQ(ClickAndReadMessage(ValueButton(20, 0)), "You must restart Droventa for the HVS change to take effect");
  EXPECT_EQ(CfgUseHvs, 0);
  EXPECT_EQ(ClickAndReadMessage(ValueButton(20, 1)), "");
  EXPECT_EQ(CfgUseHvs, 1);
  EXPECT_EQ(ClickAndReadMessage(ValueButton(20, 0)), "You must restart Droventa for the HVS change to take effect");
  // Written directly, to leave a depth that differs from the running one for the check of the
  // saved file.
  CfgZbdSelect = 1;
  // Escape closes the page, and both settings files are read afterwards to show that closing wrote
  // them.
  Key(27);
  Update();
  EXPECT_EQ(Page(), nullptr);
  std::string card = folder_->ReadFile("card_cfg.txt");
  EXPECT_NE(card.find("Use HVS 0\n"), std::string::npos) << card;
  EXPECT_NE(card.find("ZBD Select 1\n"), std::string::npos) << card;
  EXPECT_NE(folder_->ReadFile("cfg.txt").find("Shadow Mode "), std::string::npos);
  // The device must be gone before the second Open brings one up on the weak adapter.
  ShutdownDevice();

  Open(WeakAdapter());
  EXPECT_STREQ(Label(20)->text.Ptr<const char>(), "Hardware Vertex Shading (Off) :");
  // The label shows the depth in use, which is 16 here although the adapter offers 32 as well.
  EXPECT_STREQ(Label(21)->text.Ptr<const char>(), "Z-Buffer Depth (16) :");
  const Button* on = ValueButton(20, 1);
  ASSERT_NE(on, nullptr);
  EXPECT_EQ(on->owner, nullptr);
  EXPECT_TRUE(SameColour(on->colour, 150, 150, 150));
  EXPECT_NE(ValueButton(21, 3)->owner, nullptr) << "32 bits on this adapter";
}

TEST_F(GraphicsPage, SimpleCarsAndTrackWarnUnderVertexShading) {
  Open();
  // A row warns only when vertex shading is in use and its own setting is not 0. In the third case
  // both settings are on without shading, so neither label changes colour.
  struct Case {
    int hvs, cars, track;
    bool carsWarn, trackWarn;
  } cases[] = {{1, 0, 0, false, false}, {1, 1, 2, true, true}, {0, 2, 1, false, false}, {1, 0, 1, false, true}};
  for (const Case& c : cases) {
    // The warning follows the engine's state and not CfgUseHvs, which may already hold a choice
    // that waits for a restart.
    EngineUseHvs = c.hvs;
    CfgSimpleCars = c.cars;
    CfgSimpleTrack = c.track;
    Update();
    EXPECT_EQ(SameColour(Label(22)->colour, 250, 140, 120), c.carsWarn) << c.hvs << c.cars;
    EXPECT_EQ(SameColour(Label(23)->colour, 250, 140, 120), c.trackWarn) << c.hvs << c.track;
  }
}

TEST_F(GraphicsPage, SimpleTrackRebuildsTheLoadedWorldAndHazeResetsTheDevice) {
  Open();
  ClickAndReadMessage(ValueButton(23, 1));  // no world: only the setting
  EXPECT_EQ(CfgSimpleTrack, 1);
  World world;
  CurrentWorld = &world;
  struct Case {
    int choice;
    int phase;  // 17 rebuilding, 0 idle without combined meshes
    int from;
  } cases[] = {{0, 17, 0}, {2, 0, 17}, {1, 17, 0}, {0, 5, 5}};  // a world still loading goes on
  for (const Case& c : cases) {
    // Each case starts from a phase set by hand. Choices 0 and 1 send an idle world (0) to 17,
    // choice 2 takes it from 17 back to 0, and a world in phase 5 keeps its phase although the
    // setting changes.
    world.phase = c.from;
    ClickAndReadMessage(ValueButton(23, c.choice));
    EXPECT_EQ(CfgSimpleTrack, c.choice);
    EXPECT_EQ(world.phase, c.phase) << "choice " << c.choice << " from phase " << c.from;
  }
  // The world is a local object, and the frames that follow must not reach it through the global
  // pointer.
  CurrentWorld = nullptr;

  CfgUseHaze = 0;
  Update();
  for (int haze : {1, 0}) {
    // The count is taken before each click, so both turning haze on and turning it off must cause
    // exactly one reset of their own.
    int resets = device->resetCalls;
    ClickAndReadMessage(ValueButton(24));
    EXPECT_EQ(CfgUseHaze, haze);
    EXPECT_EQ(EngineHaze, haze);
    EXPECT_EQ(device->resetCalls, resets + 1);
  }
}

}  // namespace
