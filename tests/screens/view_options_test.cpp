// The view options page driven through its buttons: the rows shown for each
// view mode, loaded camera views and look function; the limits of its
// sliders; the default driver view switching the session's view; the short
// fourth style text; and the camera views and settings written on closing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/language_texts.h"
#include "gfx/display_mode_stack.h"
#include "gfx/engine/engine_device.h"
#include "gfx/scene_choices.h"
#include "gfx/view_mode_camera_views.h"
#include "option_page_rig.h"
#include "race/game_session.h"
#include "screens/option_pages.h"

namespace {

using option_page_rig::Label;
using option_page_rig::OptionPageRig;

// Turns degrees into radians, the unit the angle settings and std::tan work in: 22.5 * DEG is
// about 0.3927.
constexpr float DEG = 3.14159265f / 180.0f;

// Rows count from 1. Row 1 sits at y -0.65 and each further row adds 0.06, so row 6, the last of
// the head rows, is at -0.35.
float RowY(int row) { return -0.65f + (row - 1) * 0.06f; }

// The page edits global settings in place, so the fixture copies them when it is constructed,
// SetUp gives every test the same start, and TearDown writes the copies back.
class ViewOptionsPage : public OptionPageRig {
 protected:
  void SetUp() override {
    OptionPageRig::SetUp();
    folder.WriteFile("data/misc/keep", "");
    // An empty code stands for no car's views loaded, and the page then leaves out the settings
    // block. Tests that need the block call LoadCameraViews themselves.
    CameraViewsCode[0] = 0;
    ResetCameraViews();
    // The block label calls view 3 the in car view and view 4 the custom view.
    ViewMode = 3;
    WideScreen = 0;
    CfgSteerLook = 0, CfgDriverPosView = 0, CfgDisableAnimView = 0, CfgEditorOptions = 1;
    CfgDriverFOV = 90.0f, CfgWideFOV = 120.0f;
    CfgInstantLook = 0, CfgInternalShow = 0, CfgCheckpointText = 1;
  }
  void TearDown() override {
    OptionPageRig::TearDown();
    // The session test points this at a local variable. If one of its assertions returns early,
    // the pointer would outlive the session, so it is cleared here as well.
    CurrentSession = nullptr;
    ClearDisplayModeStack();
    CameraViewsCode[0] = 0;
    ResetCameraViews();
    ViewMode = viewMode_, WideScreen = wide_, FovScale = fovScale_;
    CfgSteerLook = ints_[0], CfgDriverPosView = ints_[1], CfgDisableAnimView = ints_[2];
    CfgEditorOptions = ints_[3], CfgInstantLook = ints_[4], CfgInternalShow = ints_[5];
    CfgCheckpointText = ints_[6];
    CfgDriverFOV = fov_[0], CfgWideFOV = fov_[1];
  }

  // The label of the view settings block, or null.
  static const Button* BlockLabel() {
    // The rest of the label depends on view and car, so only its first 13 characters are compared.
    // The kind is tested first because text is a string only for some kinds: a slider keeps its
    // minimum there. The result points into Buttons, so look it up again once the page has
    // changed.
    for (int i = 0; i < Buttons.count; i++) {
      const Button& b = Buttons.buttons[i];
      if (b.kind == BUTTON_LABEL && std::strncmp(b.text.Ptr<const char>(), "Settings for ", 13) == 0) return &b;
    }
    return nullptr;
  }

  // Member initialisers run before SetUp, so these copies hold the values from before the test.
  const int viewMode_ = ViewMode, wide_ = WideScreen;
  const float fovScale_ = FovScale;
  // TearDown restores these by index; a setting added here needs the same position there.
  const int32_t ints_[7] = {CfgSteerLook,     CfgDriverPosView, CfgDisableAnimView, CfgEditorOptions,
                            CfgInstantLook, CfgInternalShow,  CfgCheckpointText};
  const float fov_[2] = {CfgDriverFOV, CfgWideFOV};
};

// A marker for the block's place in a row list. It is recognised by its address, never by its
// text.
const char* const BLOCK = "block label";

TEST_F(ViewOptionsPage, TheRowsFollowTheViewModeTheLoadedViewsAndTheLookFunction) {
  // These six rows come first in every view mode. The first is the normal field of view row
  // because SetUp turns WideScreen off.
  const std::vector<const char*> head = {TXT_3a_normlfov, TXT_3a_tlt1gdeg, TXT_3a_shiftlat,
                                         TXT_3a_shiftfwd, TXT_3a_shiftvrt, TXT_3a_defdrvvw};
  // Look function 0 shows no look slider, 1 adds the sensitivity row, and 2 and 3 add the lookcred
  // row too. View 0 has no settings block even with a car's views loaded.
  struct Case {
    int viewMode;
    const char* car;  // whose views are loaded; null for none
    int steerLook;
    std::vector<const char*> rows;  // after the head rows
    const char* blockText;
  } cases[] = {
      {3, "AR", 0, {BLOCK, TXT_3a_pitchviw, TXT_3b_rotatviw, TXT_3a_moveanim, TXT_3a_drawdrwh, TXT_3a_lookfunc,
                    TXT_3a_btnlooko, TXT_3a_chptexto, TXT_3b_virtuals},
       "Settings for in car view : (AR)"},
      {3, nullptr, 1, {TXT_3a_moveanim, TXT_3a_drawdrwh, TXT_3a_lookfunc, TXT_3a_looksens, TXT_3a_btnlooko,
                       TXT_3a_chptexto, TXT_3b_virtuals},
       nullptr},
      {4, "BX", 2, {BLOCK, TXT_3b_cvwstyle, TXT_3b_cvwxoffs, TXT_3b_cvwyoffs, TXT_3b_cvwzoffs, TXT_3b_cvwpitch,
                    TXT_3b_cvwrotat, TXT_3a_lookfunc, TXT_3a_looksens, TXT_3a_lookcred, TXT_3a_btnlooko,
                    TXT_3a_chptexto, TXT_3b_virtuals},
       "Settings for custom view : (BX)"},
      {4, nullptr, 3, {TXT_3a_lookfunc, TXT_3a_looksens, TXT_3a_lookcred, TXT_3a_btnlooko, TXT_3a_chptexto,
                       TXT_3b_virtuals},
       nullptr},
      {0, "AR", 0, {TXT_3a_lookfunc, TXT_3a_btnlooko, TXT_3a_chptexto, TXT_3b_virtuals}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.viewMode << " views " << (c.car ? c.car : "none") << " look "
                                    << c.steerLook);
    // Drops the views of the case before, so that a case without a car really has none.
    CameraViewsCode[0] = 0;
    if (c.car) LoadCameraViews(c.car);
    ViewMode = c.viewMode;
    CfgSteerLook = c.steerLook;
    Open(CreateViewOptions);
    // This compares pointers: the title has to be the language text itself, not a copy.
    EXPECT_EQ(Buttons.buttons[0].text.Ptr<const char>(), TXT_3a_tit_view);
    std::vector<const char*> rows = head;
    rows.insert(rows.end(), c.rows.begin(), c.rows.end());
    int labels = 0;
    // Counting the labels catches rows that the lookups below would miss. The first case expects 6
    // head rows and 9 more, 15 in all. The title must not be of these kinds, or the count would be
    // one too high.
    for (int i = 0; i < Buttons.count; i++) {
      int32_t k = Buttons.buttons[i].kind;
      labels += k == BUTTON_LABEL || k == BUTTON_FLOAT_LABEL || k == BUTTON_DEGREE_LABEL;
    }
    EXPECT_EQ(labels, static_cast<int>(rows.size())) << "no other rows";
    for (size_t r = 0; r < rows.size(); r++) {
      const Button* label = rows[r] == BLOCK ? BlockLabel() : Label(rows[r]);
      ASSERT_NE(label, nullptr) << "row " << r + 1;
      EXPECT_NEAR(label->y0, RowY(static_cast<int>(r) + 1), 1e-5f) << "row " << r + 1;
    }
    if (c.blockText) {
      EXPECT_STREQ(BlockLabel()->text.Ptr<const char>(), c.blockText);
      EXPECT_TRUE(dialog_test::SameColour(BlockLabel()->colour, 255, 255, 160)) << "light yellow";
    } else {
      EXPECT_EQ(BlockLabel(), nullptr);
    }
    Close();
  }
}

TEST_F(ViewOptionsPage, SlidersEditTheirSettingsBetweenTheirLimits) {
  LoadCameraViews("AR");
  struct Slider {
    int viewMode;
    const char* label;
    float* value;
    float minimum, maximum;
    int32_t kind;
  } sliders[] = {
      {3, TXT_3a_normlfov, &CfgDriverFOV, 40.0f, 120.0f, BUTTON_FLOAT_SLIDER},
      {3, TXT_3a_tlt1gdeg, &CfgTiltPerG, 0.0f, 2.0f, BUTTON_FLOAT_SLIDER},
      {3, TXT_3a_shiftlat, &CfgRightShift, 0.0f, 0.1f, BUTTON_FLOAT_SLIDER},
      {3, TXT_3a_shiftfwd, &CfgForwardShift, 0.0f, 0.1f, BUTTON_FLOAT_SLIDER},
      {3, TXT_3a_shiftvrt, &CfgVerticalShift, 0.0f, 0.1f, BUTTON_FLOAT_SLIDER},
      {3, TXT_3a_pitchviw, &CameraViews.driverViewPitch, -22.5f * DEG, 22.5f * DEG, BUTTON_ANGLE_SLIDER},
      {3, TXT_3b_rotatviw, &CameraViews.driverViewHeadingOffset, -30.0f * DEG, 30.0f * DEG, BUTTON_ANGLE_SLIDER},
      {4, TXT_3b_cvwxoffs, &CameraViews.customEyeX, -2.0f, 2.0f, BUTTON_FLOAT_SLIDER},
      {4, TXT_3b_cvwyoffs, &CameraViews.customEyeForward, -3.0f, 3.0f, BUTTON_FLOAT_SLIDER},
      {4, TXT_3b_cvwzoffs, &CameraViews.customEyeHeight, -0.6f, 0.6f, BUTTON_FLOAT_SLIDER},
      {4, TXT_3b_cvwpitch, &CameraViews.customViewPitch, -45.0f * DEG, 45.0f * DEG, BUTTON_ANGLE_SLIDER},
      {4, TXT_3b_cvwrotat, &CameraViews.customViewHeadingOffset, -180.0f * DEG, 180.0f * DEG, BUTTON_ANGLE_SLIDER},
  };
  // Look function 2 shows both look sliders, which the end of this test drags.
  CfgSteerLook = 2;
  for (int mode : {3, 4}) {
    ViewMode = mode;
    Open(CreateViewOptions);
    for (const Slider& s : sliders) {
      if (s.viewMode != mode) continue;
      std::vector<Button> row = RowButtons(s.label);
      ASSERT_EQ(row.size(), 1u) << s.label;
      EXPECT_EQ(row[0].kind, s.kind) << s.label;
      // The slider has to point at the setting itself. Its minimum is kept as a float in text and
      // its maximum in a.
      EXPECT_EQ(row[0].value.Ptr<float>(), s.value) << s.label;
      EXPECT_FLOAT_EQ(row[0].text.Float(), s.minimum) << s.label;
      EXPECT_FLOAT_EQ(row[0].a.Float(), s.maximum) << s.label;
      // 5000 is far more than the slider's travel, so the value must stop at the limit. Going to
      // the maximum first makes the second drag cross the whole range.
      DragRow(s.label, 5000);
      EXPECT_FLOAT_EQ(*s.value, s.maximum) << s.label;
      DragRow(s.label, -5000);
      EXPECT_FLOAT_EQ(*s.value, s.minimum) << s.label;
    }
    Close();
  }
  // The look sliders of the look function.
  Open(CreateViewOptions);
  DragRow(TXT_3a_looksens, 5000);
  DragRow(TXT_3a_lookcred, 5000);
  EXPECT_FLOAT_EQ(CfgSteerLookAmount, 2.0f);
  EXPECT_FLOAT_EQ(CfgSteerLookReduce, 1.0f);
}

TEST_F(ViewOptionsPage, TheFieldOfViewRowEditsTheFovOfTheDisplayAndRescalesTheView) {
  struct Case {
    int wide;
    const char* label;
    float* fov;
    const float* other;
  } cases[] = {{0, TXT_3a_normlfov, &CfgDriverFOV, &CfgWideFOV}, {1, TXT_3a_wdscnfov, &CfgWideFOV, &CfgDriverFOV}};
  for (const Case& c : cases) {
    WideScreen = c.wide;
    CfgDriverFOV = 90.0f, CfgWideFOV = 100.0f;
    // Copied before the drag, to show that the field of view of the other display kind stays
    // untouched.
    const float other = *c.other;
    Open(CreateViewOptions);
    EXPECT_EQ(Label(c.wide ? TXT_3a_normlfov : TXT_3a_wdscnfov), nullptr) << c.wide;
    DragRow(c.label, -5000);
    EXPECT_FLOAT_EQ(*c.fov, 40.0f) << c.wide;
    EXPECT_FLOAT_EQ(*c.other, other) << c.wide;
    // The scale is twice the tangent of half the angle: for 40 degrees, 2 * tan(20 degrees), about
    // 0.728.
    EXPECT_NEAR(FovScale, 2.0f * std::tan(20.0f * DEG), 1e-5f) << c.wide;
    Close();
  }
}

TEST_F(ViewOptionsPage, TheDefaultDriverViewSwitchesTheSessionsViewAndTheSettingsBlock) {
  LoadCameraViews("AR");
  GameSession session{};
  CurrentSession = &session;
  Open(CreateViewOptions);
  ASSERT_NE(Label(TXT_3a_pitchviw), nullptr);
  ClickRow(TXT_3a_defdrvvw, 1);
  EXPECT_EQ(CfgDriverPosView, 1);
  EXPECT_EQ(ViewMode, 4);
  // The page is not opened again here, so the click itself must have replaced the in car rows.
  EXPECT_NE(Label(TXT_3b_cvwstyle), nullptr) << "the custom block at once";
  EXPECT_EQ(Label(TXT_3a_pitchviw), nullptr);
  ClickRow(TXT_3a_defdrvvw, 0);
  EXPECT_EQ(ViewMode, 3);
  EXPECT_NE(Label(TXT_3a_pitchviw), nullptr);
  Close();

  // Without a session the view and the block stay as they are.
  CurrentSession = nullptr;
  Open(CreateViewOptions);
  // The last click left the setting at 0, so this one does change it, and only the view stays
  // behind.
  ClickRow(TXT_3a_defdrvvw, 1);
  EXPECT_EQ(CfgDriverPosView, 1);
  EXPECT_EQ(ViewMode, 3);
  EXPECT_NE(Label(TXT_3a_pitchviw), nullptr);
}

TEST_F(ViewOptionsPage, TheFourthStyleIsTheShortExternalTextAndTheChoiceRowsEditTheirSettings) {
  LoadCameraViews("AR");
  ViewMode = 4;
  // The cases overwrite this global text, so its pointer is kept and put back before the other
  // rows are tested.
  const char* external = TXT_3b_cvsexter;
  struct Case {
    const char* external;
    // The fourth text takes the first three characters of the external text, adds a dot if
    // something was cut off, then " 2": "outs" gives "out. 2", while "ext" stays whole and gets no
    // dot.
    const char* fourth;
  } cases[] = {{"external", "ext. 2"}, {"ext", "ext 2"}, {"outs", "out. 2"}, {"", " 2"}};
  for (const Case& c : cases) {
    TXT_3b_cvsexter = c.external;
    Open(CreateViewOptions);
    std::vector<Button> styles = RowButtons(TXT_3b_cvwstyle);
    ASSERT_EQ(styles.size(), 4u);
    // A choice button's text points to a string pointer, hence the extra dereference.
    EXPECT_STREQ(*styles[3].text.Ptr<const char*>(), c.fourth) << c.external;
    EXPECT_STREQ(*styles[2].text.Ptr<const char*>(), c.external);
    Close();
  }
  TXT_3b_cvsexter = external;

  Open(CreateViewOptions);
  ClickRow(TXT_3b_cvwstyle, 3);
  EXPECT_EQ(CameraViews.customViewKind, 3);
  ClickRow(TXT_3a_lookfunc, 2);
  EXPECT_EQ(CfgSteerLook, 2);
  ClickRow(TXT_3b_virtuals);
  // The row adds 16 and must keep the 1 set in SetUp, giving 17.
  EXPECT_EQ(CfgEditorOptions, 1 | 16);
  ClickRow(TXT_3a_chptexto);
  ClickRow(TXT_3a_btnlooko);
  EXPECT_EQ(CfgInstantLook, 1);
  Close();

  // Animation is "on" while "Disable Anim View" is 0.
  ViewMode = 3;
  Open(CreateViewOptions);
  std::vector<Button> anim = RowButtons(TXT_3a_moveanim);
  ASSERT_EQ(anim.size(), 1u);
  // The row's text is a list of pointers to language texts, and the entry for value 0 comes first.
  EXPECT_EQ(anim[0].text.Ptr<const char* const*>()[0], &TXT_3a_smlonbrk);
  ClickRow(TXT_3a_moveanim);
  EXPECT_EQ(CfgDisableAnimView, 1);
  ClickRow(TXT_3a_drawdrwh);
  ClickRow(TXT_3a_drawdrwh);
  // Two clicks lead from 0 to 2, so this row steps through more than two values.
  EXPECT_EQ(CfgInternalShow, 2);
}

TEST_F(ViewOptionsPage, ClosingWritesTheCarsCameraViewsAndTheSettings) {
  LoadCameraViews("AR");
  ViewMode = 4;
  Open(CreateViewOptions);
  DragRow(TXT_3b_cvwxoffs, 5000);
  ClickRow(TXT_3b_cvwstyle, 2);
  DragRow(TXT_3a_normlfov, 5000);
  EXPECT_TRUE(folder.ReadFile("data/misc/AR.cvw").empty()) << "nothing written while the page is open";
  Close();
  EXPECT_EQ(folder.ReadFile("data/misc/AR.cvw").size(), 40u);
  EXPECT_EQ(Saved("Driver FOV"), "120.00");
  // Wipes the values in memory, so that the ones checked below can only come from the file.
  ResetCameraViews();
  LoadCameraViews("AR");
  EXPECT_FLOAT_EQ(CameraViews.customEyeX, 2.0f);
  EXPECT_EQ(CameraViews.customViewKind, 2);

  // Without a car's views the settings are still written.
  CameraViewsCode[0] = 0;
  // Removes the settings saved by the first close, so the value read below must be written by the
  // second.
  std::remove("cfg.txt");
  Open(CreateViewOptions);
  Close();
  EXPECT_EQ(Saved("Driver FOV"), "120.00");
}

}  // namespace
