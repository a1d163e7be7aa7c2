// The credits screen's lines under the title band, on screens of several
// shapes, and the closing screen's information line.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/button_list.h"
#include "app/frame_loop.h"
#include "base/language.h"
#include "base/language_texts.h"
#include "ui/screen.h"
#include "app/startup.h"
#include "gfx/engine/display_setup.h"
#include "gfx/palette.h"
#include "screens/credits_screen.h"
#include "screens/title_overlay.h"

namespace {

// Builds each screen without a parent, runs a single update and then judges the layout from the
// shared button list, where an entry's y0 and y1 are its upper and lower edges. The shape comes
// from the globals ScreenWidth and ScreenHeight, so these have to be set before the screen is
// created and updated. The fixture saves them with NoRender and puts them back after the test.
class CreditsScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    SetupPalette();
    savedWidth = ScreenWidth, savedHeight = ScreenHeight, savedNoRender = NoRender;
    NoRender = 0;
  }
  void TearDown() override {
    ScreenWidth = savedWidth;
    ScreenHeight = savedHeight;
    NoRender = savedNoRender;
    ActiveScreen = nullptr;
  }
  // One frame of a screen's update, its buttons left in the list.
  static Screen* Frame(Screen* screen) {
    // The list is global, so it is emptied first; otherwise counts and edges could include another
    // screen's buttons.
    ClearButtons();
    return screen->update(screen);
  }
  int32_t savedWidth = 0, savedHeight = 0, savedNoRender = 0;
};

TEST_F(CreditsScreenTest, EveryLineShowsBelowTheTitleBandAndAboveTheScreensBottom) {
  struct Shape {
    int width, height;
    bool fullSpacing;  // the lines keep their spacing of 0.048 within a section
  };
  const Shape shapes[] = {{1280, 1024, true}, {640, 480, true}, {1280, 720, false}, {1920, 1080, false}};
  for (const Shape& shape : shapes) {
    ScreenWidth = shape.width;
    ScreenHeight = shape.height;
    Screen* screen = CreateCreditsScreen(nullptr);
    ASSERT_NE(screen, nullptr);
    Frame(screen);
    const float band = TitleBandBottom(TITLE_BAND_ONLY);
    ASSERT_GT(Buttons.count, 20);
    float top = 2.0f, bottom = -2.0f;
    for (int i = 0; i < Buttons.count; ++i) {
      const Button& b = Buttons.buttons[i];
      top = std::min(top, b.y0);
      bottom = std::max(bottom, b.y1);
    }
    EXPECT_GE(top, band) << shape.width << " x " << shape.height << ": the first line clear of the band";
    EXPECT_GE(top, -0.1f) << shape.width << " x " << shape.height;
    EXPECT_LE(bottom, 1.0f) << shape.width << " x " << shape.height << ": the last line on the screen";
    // The first section's second row (its heading and first entry share a row).
    const float pitch = Buttons.buttons[3].y0 - Buttons.buttons[1].y0;
    // At 5:4 and 4:3 the full step of 0.048 has to fit; at 16:9 the page has to squeeze its rows
    // to keep the last one at or above 1.0.
    if (shape.fullSpacing)
      EXPECT_NEAR(pitch, 0.048f, 1e-5f) << shape.width << " x " << shape.height;
    else
      EXPECT_LT(pitch, 0.048f) << shape.width << " x " << shape.height;
    // A band ending at -0.2, for example, leaves the first line at exactly -0.1; a band reaching
    // below about -0.11 may push it further down.
    if (band + 0.01f < -0.1f) {
      EXPECT_FLOAT_EQ(top, -0.1f) << "where the band leaves room";
    }
    delete screen;
    ActiveScreen = nullptr;
  }
}

TEST_F(CreditsScreenTest, TheClosingScreensInformationLineShowsNoTextCursor) {
  ScreenWidth = 640;
  ScreenHeight = 480;
  Screen* screen = CreateClosingScreen(nullptr);
  ASSERT_NE(screen, nullptr);
  Frame(screen);
  const Button* line = nullptr;
  // Compares the address of the text, not its characters, and keeps the last match.
  for (int i = 0; i < Buttons.count; ++i)
    if (Buttons.buttons[i].text.Ptr<const char>() == TXT_3a_closinfo) line = &Buttons.buttons[i];
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->kind, BUTTON_CENTRED_TEXT);
  EXPECT_LT(line->a.Int(), 0) << "a centred text's cursor index";
  CloseScreen(screen);
  // The close is completed by one more update, which has to return null instead of a screen.
  EXPECT_EQ(screen->update(screen), nullptr);
  ActiveScreen = nullptr;
}

}  // namespace
