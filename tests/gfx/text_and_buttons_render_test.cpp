// A screen of every button kind and of coloured text, drawn by the OpenGL
// device under SDL's offscreen driver with the generated font, read back
// and checked at known places. The picture is written beside the tests
// ("text_and_buttons.png" in the build folder) for a person to look at.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/button_list.h"
#include "base/config.h"
#include "app/frame_loop.h"
#include "ui/interface_drawing.h"
#include "ui/message_history.h"
#include "ui/message_list.h"
#include "base/language_texts.h"
#include "app/window_messages.h"
#include "gfx/display_mode_stack.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/font_atlas.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "gfx/text_drawing.h"
#include "platform/d3d_object.h"
#include "support/gl_test_device.h"
#include "support/temp_folder.h"

namespace {

constexpr int kW = 640, kH = 480;

// Plain ints rather than bytes, so that -1 can mark a pixel that was not read and differences
// between channels can go below zero.
struct Rgb {
  int r, g, b;
};

// Needs kW * kH pixels, row by row from the top. A file that cannot be opened or written is given
// up silently, since the pictures are only for viewing and the checks work on the pixels in
// memory.
void WritePng(const std::string& path, const std::vector<Rgb>& pixels) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point with a nonzero value, which is why the
  // cleanup stands here, ahead of the calls that write.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(kW * 3);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const Rgb& p = pixels[y * kW + x];
      row[x * 3] = static_cast<uint8_t>(p.r);
      row[x * 3 + 1] = static_cast<uint8_t>(p.g);
      row[x * 3 + 2] = static_cast<uint8_t>(p.b);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// Each test gets its own data folder, device and font, and draws into a frame cleared to one known
// background. Configuration, palette, buttons and mouse are globals, so SetUp puts them in a fixed
// state instead of relying on what an earlier test left.
class TextAndButtonsRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the temporary folder is made, so the pictures land beside the tests and outlive
    // that folder.
    outputFolder_ = std::filesystem::current_path().string();
    folder_ = std::make_unique<TempFolder>();
    std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_EQ(LoadGlyphs("data\\abc\\abc.abc", nullptr), 1);
    SetupPalette();
    SetBlinkColours(0);
    CfgMaxTexRes = 4096;
    // Set for every test because the message line test ends with the value 2.
    CfgAllowDrop = 1;
    ClearDisplayModeStack();
    std::string why;
    // Without a device the test is skipped rather than failed. The steps below need an open device
    // and do not run then, but TearDown still does.
    if (!device_.Open(kW, kH, "render test", &why)) GTEST_SKIP() << why;
    ScreenWidth = kW;
    ScreenHeight = kH;
    // Comes after both LoadGlyphs and Open, as the atlases are made from the loaded glyphs for
    // this device.
    BuildFontAtlas();
    BeginScene();
    // Red 0x20, green 0x30, blue 0x40 is the background that the later checks compare with, so
    // changing it here means changing their numbers too.
    ClearTarget(0xFF203040u, 1, 1);
    GameClockMs = 0;  // the cursor is shown in the first half second
    ClearButtons();
    // A press left over from another test would draw one of the buttons sunk and shift the colours
    // of its edges.
    ButtonMouse = ButtonMouseState{};
    Mouse.x = Mouse.y = 0;
  }

  // Runs against the order of SetUp: the atlases go while the device is still open, and the glyphs
  // they were made from go after it.
  void TearDown() override {
    ClearButtons();
    ClearFontAtlases();
    device_.Close();
    FreeGlyphs();
    folder_.reset();
  }

  // Draws what the batches hold and reads the whole back buffer.
  std::vector<Rgb> ReadBack() {
    // Drawing calls may still sit in the batches; without the flush the picture would lack them.
    FlushBatches();
    // -1 is a value no real pixel can have, so an unread picture is easy to recognise.
    std::vector<Rgb> out(kW * kH, Rgb{-1, -1, -1});
    BackBufferLock lock{};
    EXPECT_TRUE(LockBackBuffer(&lock));
    // The expectation above has already failed the test; returning here keeps the loop from
    // reading through a lock that was not obtained.
    if (lock.surface == nullptr) return out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint32_t p;
        // The pitch is in bytes and may be larger than kW * 4, so rows are stepped by it. Each
        // pixel is four bytes with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
        std::memcpy(&p, static_cast<uint8_t*>(lock.bits) + y * lock.pitch + x * 4, 4);
        out[y * kW + x] = {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                           static_cast<int>(p & 255)};
      }
    UnlockBackBuffer(&lock);
    return out;
  }

  // Screen units run from -1 to 1, left to right and top to bottom. x = -0.75 gives 0.25 * 640 / 2
  // = column 80, while x = 1 gives 640, one past the last column.
  static int PX(float x) { return static_cast<int>((x + 1.0f) * kW / 2); }
  static int PY(float y) { return static_cast<int>((y + 1.0f) * kH / 2); }

  // Pixels of the screen-unit rectangle within tolerance of the colour.
  static int Count(const std::vector<Rgb>& px, float x0, float y0, float x1, float y1, Rgb want, int tol) {
    int n = 0;
    // The lower and right ends are exclusive, so neighbouring rectangles share no pixel and a
    // bound of 1 stays inside the picture.
    for (int y = PY(y0); y < PY(y1); ++y)
      for (int x = PX(x0); x < PX(x1); ++x) {
        const Rgb& p = px[y * kW + x];
        // The tolerance holds for each channel on its own and includes its limit: with 40, a red
        // of 215 still counts as 255, and 214 does not.
        if (std::abs(p.r - want.r) <= tol && std::abs(p.g - want.g) <= tol && std::abs(p.b - want.b) <= tol) ++n;
      }
    return n;
  }
  // There is no range check, so both coordinates must be at least -1 and below 1.
  static Rgb At(const std::vector<Rgb>& px, float x, float y) { return px[PY(y) * kW + PX(x)]; }

  std::string outputFolder_;
  GlTestDevice device_;
  std::unique_ptr<TempFolder> folder_;
};

// Gives the buttons a handler without any effect; the tests draw buttons and do not run their
// actions.
void Noop(Screen*, int32_t, intptr_t) {}

TEST_F(TextAndButtonsRender, EveryKindAndColouredText) {
  static Screen* owner = reinterpret_cast<Screen*>(&owner);  // any non-null owner
  // The edited values are static, so the addresses given to AddButton stay valid after the test
  // body ends, up to ClearButtons in TearDown.
  static char field[32] = "text field";
  static char secret[16] = "secret";
  static float slider = 0.25f, angle = 1.0f;
  static uint8_t channel = 200;
  // One below the largest 16-bit value, which puts the knob at the right end, where the check
  // below looks for it.
  static uint16_t wide = 65534;
  static int cycle = 1, toggle = 2, first = 2;
  static const char* const* cycleTexts[2] = {&TXT_3a_off_butt, &TXT_3a_on_buttn};
  const Colour* grey = &Palette[18];
  const Colour* blue = &Palette[12];
  float y = -0.95f;
  // Returns the top of a new row and moves y past it with a gap of 0.02. The first row starts at
  // -0.95 with height 0.1, so the second starts at -0.83.
  auto row = [&](float h) {
    float top = y;
    y += h + 0.02f;
    return top;
  };
  float r0 = row(0.1f);
  AddButton(owner, -0.95f, r0, -0.55f, r0 + 0.1f, 0, "plain", 0, 0, BUTTON_PLAIN, grey, Noop);
  AddButton(owner, -0.50f, r0, -0.10f, r0 + 0.1f, 0, "click", 0, 0, BUTTON_CLICK, &Palette[20], Noop);
  AddButton(owner, -0.05f, r0, 0.35f, r0 + 0.1f, 0, "see-through", 0, 0, BUTTON_TRANSLUCENT, blue, Noop);
  AddButton(nullptr, 0.40f, r0, 0.95f, r0 + 0.1f, 0, "Title label", 0, 0, BUTTON_TITLE, &Palette[3], nullptr);
  float r1 = row(0.1f);
  // The length limit of 31 leaves one byte of the 32-byte array for the terminator; the password
  // has 15 of 16 in the same way.
  AddButton(owner, -0.95f, r1, -0.55f, r1 + 0.1f, field, field, 31, "Name", BUTTON_TEXT_FIELD, grey, nullptr);
  AddButton(owner, -0.50f, r1, -0.10f, r1 + 0.1f, secret, secret, 15, "Pass", BUTTON_PASSWORD, grey, nullptr);
  AddButton(nullptr, -0.05f, r1, 0.35f, r1 + 0.1f, 0, "label", 0, 0, BUTTON_LABEL, &Palette[7], nullptr);
  AddButton(nullptr, 0.40f, r1, 0.95f, r1 + 0.1f, 0, "cursor label", 6, 0, BUTTON_CURSOR_LABEL, &Palette[7], nullptr);
  float r2 = row(0.1f);
  AddButton(nullptr, -0.95f, r2, -0.55f, r2 + 0.1f, 0, "right", 0, 0, BUTTON_RIGHT_LABEL, &Palette[11], nullptr);
  AddButton(nullptr, -0.50f, r2, -0.10f, r2 + 0.1f, 12.5f, "f %.2f", 0, 0, BUTTON_FLOAT_LABEL, &Palette[10], nullptr);
  AddButton(nullptr, -0.05f, r2, 0.35f, r2 + 0.1f, 2500.0f, "m %.1f", 0, 0, BUTTON_MILLI_LABEL, &Palette[14], nullptr);
  // The value is a quarter turn in radians, which is 90 degrees.
  AddButton(nullptr, 0.40f, r2, 0.95f, r2 + 0.1f, 1.5707964f, "deg %.0f", 0, 0, BUTTON_DEGREE_LABEL, &Palette[13], nullptr);
  float r3 = row(0.1f);
  AddButton(nullptr, -0.95f, r3, -0.55f, r3 + 0.1f, 0, "centred", -6, 0, BUTTON_CENTRED_TEXT, &Palette[7], nullptr);
  AddButton(nullptr, -0.50f, r3, -0.10f, r3 + 0.1f, 0, "hidden", 2, 0, BUTTON_CENTRED_HIDDEN, &Palette[7], nullptr);
  AddButton(owner, -0.05f, r3, 0.35f, r3 + 0.1f, &cycle, cycleTexts, 2, 0, BUTTON_CYCLE, grey, Noop);
  AddButton(owner, 0.40f, r3, 0.65f, r3 + 0.1f, &toggle, cycleTexts, 2, 0, BUTTON_TOGGLE, grey, Noop);
  AddButton(owner, 0.70f, r3, 0.85f, r3 + 0.1f, &cycle, &TXT_3a_on_buttn, 1, 0, BUTTON_CHOICE, &Palette[11], Noop);
  AddButton(owner, 0.87f, r3, 0.95f, r3 + 0.1f, 0, 0, 0, "help", BUTTON_HELP, grey, Noop);
  float r4 = row(0.08f);
  AddButton(owner, -0.95f, r4, -0.30f, r4 + 0.08f, &slider, 0.0f, 1.0f, "%.2f", BUTTON_FLOAT_SLIDER, &Palette[21], Noop);
  AddButton(owner, -0.25f, r4, 0.30f, r4 + 0.08f, &angle, 0.0f, 1.0f, "%.0f", BUTTON_ANGLE_SLIDER, &Palette[21], Noop);
  AddButton(owner, 0.35f, r4, 0.95f, r4 + 0.08f, &slider, 0.0f, 1.0f, "%.2f", BUTTON_MILLI_SLIDER, &Palette[21], Noop);
  float r5 = row(0.08f);
  AddButton(owner, -0.95f, r5, -0.30f, r5 + 0.08f, &channel, 0, 255, 0, BUTTON_BYTE_SLIDER, &Palette[19], Noop);
  AddButton(owner, -0.25f, r5, 0.30f, r5 + 0.08f, &wide, 0.0f, 10.0f, "%.1f", BUTTON_SHORT_SLIDER, &Palette[20], Noop);
  AddButton(owner, 0.35f, r5, 0.95f, r5 + 0.08f, 1234, "int %d", 0, 0, BUTTON_INT_BOX, grey, Noop);
  float r6 = row(0.4f);
  // The four scroll parts get the same position and the same numbers 2, 6, 10, and together they
  // cover one column: the arrows take 0.04 at each end and the track the 0.32 between them.
  AddButton(nullptr, -0.95f, r6, -0.40f, r6 + 0.4f, &first, 2, 6, 10, BUTTON_SCROLL_AREA, &Palette[8], nullptr);
  AddButton(owner, -0.45f, r6, -0.40f, r6 + 0.04f, &first, 2, 6, 10, BUTTON_SCROLL_UP, &Palette[8], nullptr);
  AddButton(nullptr, -0.45f, r6 + 0.04f, -0.40f, r6 + 0.36f, &first, 2, 6, 10, BUTTON_SCROLL_TRACK, &Palette[8], nullptr);
  AddButton(owner, -0.45f, r6 + 0.36f, -0.40f, r6 + 0.4f, &first, 2, 6, 10, BUTTON_SCROLL_DOWN, &Palette[8], nullptr);
  // The packed colour travels in the integer value argument, which is why it is cast and why no
  // palette colour is given.
  AddButton(nullptr, -0.35f, r6, -0.05f, r6 + 0.18f, static_cast<int>(0xFFC08020u), 0, 0, 0, BUTTON_FLAT, nullptr, nullptr);
  AddButton(owner, -0.35f, r6 + 0.22f, -0.05f, r6 + 0.4f, 0, 0, 0, 0, BUTTON_SWATCH, &Palette[15], Noop);
  AddButton(nullptr, 0.0f, r6, 0.95f, r6 + 0.1f, 42, "int label %d", 0, 0, BUTTON_INT_LABEL, &Palette[7], nullptr);
  AddButton(nullptr, 0.0f, r6 + 0.12f, 0.95f, r6 + 0.22f, 6509, "lap ", 0, 0, BUTTON_TIME_LABEL, &Palette[7], nullptr);
  DrawButtons();
  const char* coloured = "^1red ^2green ^3yellow ^4blue ^5magenta ^6cyan ^7white ^8caller ^9x";
  // The caller's orange appears in none of the codes 1 to 7, so orange pixels show that code 8
  // went back to it.
  DrawText(coloured, -0.95f, 0.62f, 0.05f, 0.1f, 0xFFFF8000u, TEXT_COLOUR_CODES, -1);
  DrawText("Dark box 0-9 !?*| AaBbQqGg", -0.95f, 0.76f, 0.05f, 0.1f, 0xFFFFFFFFu, TEXT_DARK_BOX, -1);
  DrawText("\xC0\xC9\xD1\xD6\xDC\xDF \xE0\xE9\xF1\xF6\xFC\xFF \x80 \x9C\x9D\x9E\x9F", -0.95f, 0.88f, 0.05f, 0.1f,
           0xFFFFFFFFu, TEXT_COLOUR_CODES, -1);
  std::vector<Rgb> px = ReadBack();
  // Saved before the checks, so a failing run also leaves its picture.
  WritePng(outputFolder_ + "/text_and_buttons.png", px);

  // The plain box: light top edge (200 + 60 clamped), face from the base
  // colour at its top to 20 darker at its bottom, darker bottom edge.
  EXPECT_NEAR(At(px, -0.75f, r0 + 0.002f).r, 255, 4);
  EXPECT_NEAR(At(px, -0.94f, r0 + 0.02f).g, 200, 12) << "left bevel in the face colour";
  // The box is 0.1 high, or 24 pixels; 0.097 falls in its last row, 0.05 in the middle of the
  // face.
  EXPECT_LT(At(px, -0.75f, r0 + 0.097f).r, At(px, -0.75f, r0 + 0.05f).r - 40) << "the dark bottom bevel";
  // Black text in the middle of the plain box, none in its corners.
  EXPECT_GT(Count(px, -0.85f, r0 + 0.02f, -0.65f, r0 + 0.08f, {0, 0, 0}, 40), 20);
  // A corner free of black shows that the text is centred and does not start at the left edge.
  EXPECT_EQ(Count(px, -0.94f, r0 + 0.015f, -0.9f, r0 + 0.03f, {0, 0, 0}, 40), 0);
  // The translucent box lets the background through.
  Rgb t = At(px, 0.3f, r0 + 0.05f);
  // Only limits are checked, because the result mixes the button's colour with the background. The
  // sample lies near the right end, away from the middle of the box.
  EXPECT_LT(t.r, 160);
  EXPECT_GT(t.b, 100);
  // The title label gets no box in the menus (display mode 0) and is drawn
  // in its own yellow.
  EXPECT_GT(Count(px, 0.40f, r0, 0.95f, r0 + 0.1f, {255, 255, 0}, 40), 20);
  // The flat rectangle is exactly its packed colour.
  Rgb flat = At(px, -0.2f, r6 + 0.09f);
  // The flat rectangle has no bevel and no shading, so the bytes of 0xFFC08020 must come back
  // without a tolerance.
  EXPECT_EQ(flat.r, 0xC0);
  EXPECT_EQ(flat.g, 0x80);
  EXPECT_EQ(flat.b, 0x20);
  // Sliders: the float knob at a quarter, the 16-bit one held 0.02 inside
  // its right end; knobs are palette 8 grey (150).
  float knob = -0.95f + 0.25f * 0.65f;
  // The slider is 0.65 wide and its value 0.25, so the knob is centred at -0.95 + 0.1625 =
  // -0.7875.
  EXPECT_NEAR(At(px, knob, r4 + 0.04f).g, 150, 12);
  EXPECT_NEAR(At(px, 0.28f, r5 + 0.04f).g, 150, 12);
  EXPECT_GT(std::abs(At(px, knob + 0.05f, r4 + 0.04f).b - 150), 20) << "the track beside the knob";
  // Scroll thumb from 2/10 to 6/10 of the track in palette 18 (200).
  float track0 = r6 + 0.04f, track1 = r6 + 0.36f;
  // 0.4 is the middle of the thumb, which covers 0.2 to 0.6 of the track; 0.1 on the next line
  // lies above it and must show the track's own grey.
  EXPECT_NEAR(At(px, -0.425f, track0 + 0.4f * (track1 - track0)).g, 200, 16);
  EXPECT_NEAR(At(px, -0.425f, track0 + 0.1f * (track1 - track0)).g, 150, 16);
  // Coloured text: red, green, yellow, ... and the caller's orange again.
  float ty0 = 0.62f, ty1 = 0.72f;
  // Red is looked for only at the left end, where the first word stands; the other colours may be
  // anywhere on the line.
  EXPECT_GT(Count(px, -0.95f, ty0, -0.80f, ty1, {255, 0, 0}, 40), 10) << "^1";
  EXPECT_GT(Count(px, -0.95f, ty0, 0.95f, ty1, {0, 255, 0}, 40), 10) << "^2";
  EXPECT_GT(Count(px, -0.95f, ty0, 0.95f, ty1, {0, 255, 255}, 40), 10) << "^6";
  EXPECT_GT(Count(px, -0.95f, ty0, 0.95f, ty1, {255, 128, 0}, 40), 10) << "^8 returns to the caller's colour";
  // The dark box behind mode 1 text darkens the background.
  Rgb box = At(px, -0.9f, 0.85f);
  // The background's blue is 0x40, so any lower value means that the box has darkened it.
  EXPECT_LT(box.b, 0x40);
  // Accented and symbol characters draw something.
  EXPECT_GT(Count(px, -0.95f, 0.88f, 0.0f, 0.98f, {255, 255, 255}, 60), 100);
}



// Text rules seen in pixels: each case draws into its own strip of the
// screen and counts the pixels near a colour there.
TEST_F(TextAndButtonsRender, CursorBlinkCodesAndMissingAtlases) {
  const Rgb white = {255, 255, 255}, red = {255, 0, 0}, green = {0, 255, 0};
  // The cursor is an index into the text, code characters included, and -1 means none. The
  // expected flag tells whether more than five pixels near the colour must be found in the strip.
  struct Case {
    const char* what;
    const char* text;
    int mode;
    int cursor;
    int clock;
    Rgb colour;
    bool expected;
  };
  // The caller's colour is red, so white can come only from the cursor and green only from an
  // applied code. In "^2ab" index 1 is the digit, which is not drawn and shows no cursor; index 2
  // is the letter a. A clock of 600 is past the half second in which the cursor shows.
  const Case cases[] = {
      {"cursor shown", "ab", TEXT_COLOUR_CODES, 1, 0, white, true},
      {"cursor blinks off", "ab", TEXT_COLOUR_CODES, 1, 600, white, false},
      {"cursor on a code digit", "^2ab", TEXT_COLOUR_CODES, 1, 0, white, false},
      {"cursor after a code", "^2ab", TEXT_COLOUR_CODES, 2, 0, white, true},
      {"mode 2 keeps the colour", "^2ab", TEXT_NO_CODES, -1, 0, green, false},
      {"mode 2 still draws", "^2ab", TEXT_NO_CODES, -1, 0, red, true},
      {"mode 0 applies the code", "^2ab", TEXT_COLOUR_CODES, -1, 0, green, true},
  };
  // Strips start 0.2 apart and are 0.15 high, so no case draws into another. The checking loop
  // must take the same steps from the same start.
  float y = -0.95f;
  for (const Case& c : cases) {
    GameClockMs = c.clock;
    DrawText(c.text, -0.9f, y, 0.1f, 0.15f, 0xFFFF0000u, c.mode, c.cursor);
    y += 0.2f;
  }
  // Done after the seven cases, so that only the next line of text has no atlas to draw from.
  ClearFontAtlases();
  DrawText("no atlas", -0.9f, y, 0.1f, 0.15f, 0xFFFFFFFFu, TEXT_COLOUR_CODES, -1);
  std::vector<Rgb> px = ReadBack();
  WritePng(outputFolder_ + "/text_rules.png", px);
  y = -0.95f;
  for (const Case& c : cases) {
    EXPECT_EQ(Count(px, -0.95f, y, 0.9f, y + 0.15f, c.colour, 60) > 5, c.expected) << c.what;
    y += 0.2f;
  }
  // Every pixel of the strip must still be background. The expected number is built with PX and
  // PY, as the loops in Count are, so both round the same way.
  EXPECT_EQ(Count(px, -0.95f, y, 0.9f, y + 0.15f, {0x20, 0x30, 0x40}, 2), PX(0.9f) - PX(-0.95f) > 0
                ? (PX(0.9f) - PX(-0.95f)) * (PY(y + 0.15f) - PY(y)) : 0)
      << "a glyph without an atlas draws nothing, not a box";
}

TEST_F(TextAndButtonsRender, LabelsFitTheirRectanglesAndPressedBoxesSink) {
  static Screen* owner = reinterpret_cast<Screen*>(&owner);
  const char* wide = "a label far too wide for its little box";
  AddButton(nullptr, -0.9f, -0.9f, -0.5f, -0.8f, 0, wide, 0, 0, BUTTON_LABEL, &Palette[7], nullptr);
  // Both x values are -0.9: a label with no width has nothing to be fitted into, so its text keeps
  // its full size and runs on to the right.
  AddButton(nullptr, -0.9f, -0.7f, -0.9f, -0.6f, 0, wide, 0, 0, BUTTON_LABEL, &Palette[7], nullptr);
  AddButton(owner, -0.4f, -0.4f, 0.4f, -0.1f, 0, "pressed", 0, 0, BUTTON_CLICK, &Palette[18], Noop);
  AddButton(owner, -0.4f, 0.1f, 0.4f, 0.4f, 0, "raised", 0, 0, BUTTON_CLICK, &Palette[18], Noop);
  // The press position and the mouse both lie inside the first box, whose y runs from -0.4 to
  // -0.1. The second box starts at 0.1 and stays raised, which gives the comparison.
  ButtonMouse.pendingPress = 1;
  ButtonMouse.pressX = 0.0f;
  ButtonMouse.pressY = -0.25f;
  Mouse.x = PX(0.0f);
  Mouse.y = PY(-0.25f);
  DrawButtons();
  std::vector<Rgb> px = ReadBack();
  WritePng(outputFolder_ + "/labels_and_pressed.png", px);
  const Rgb white = {255, 255, 255};
  EXPECT_GT(Count(px, -0.9f, -0.9f, -0.5f, -0.8f, white, 80), 10);
  // The search starts at -0.49, just past the label's right edge at -0.5, so a single white pixel
  // there means that the text ran over.
  EXPECT_EQ(Count(px, -0.49f, -0.9f, 0.9f, -0.8f, white, 80), 0) << "shrunk to fit, never past x1";
  EXPECT_GT(Count(px, -0.5f, -0.7f, 0.9f, -0.6f, white, 80), 10) << "a label without width is not shrunk";
  // Pressed: the top edge is the darker colour (200 - 120), the raised box
  // has its light edge (200 + 60) there.
  EXPECT_NEAR(At(px, 0.0f, -0.399f).r, 80, 12);
  // 200 + 60 would be 260 and is held at 255, the largest channel value.
  EXPECT_NEAR(At(px, 0.0f, 0.101f).r, 255, 6);
}

TEST_F(TextAndButtonsRender, MessageLinesHaveADarkBoxOrWithAllowDropTwoAShadow) {
  // The message list is global and SetUp does not empty it. Old lines would push the new ones down
  // from the rows checked here, and the same clearing at the end keeps these two from later tests.
  std::memset(&Messages, 0, sizeof Messages);
  CfgTextSize = 1.0f;
  ShowHistory = 0;
  AddMessage("MMMM shown", &Palette[7], -1);
  AddMessage("MMMM hidden", &Palette[7], MESSAGE_HIDDEN);
  CfgAllowDrop = 1;
  DrawMessageLines();
  std::vector<Rgb> boxed = ReadBack();
  // The frame is cleared again, as the dark box of the first drawing would otherwise still lie
  // under the second.
  ClearTarget(0xFF203040u, 1, 1);
  CfgAllowDrop = 2;
  DrawMessageLines();
  std::vector<Rgb> shadowed = ReadBack();
  WritePng(outputFolder_ + "/message_lines.png", shadowed);
  // Line 1 lies from y = -1 to -0.93; the hidden line would be the next.
  const Rgb background = {0x20, 0x30, 0x40}, black = {0, 0, 0};
  // The sample sits just above the line's lower end at -0.93. The limit 0x30 lies well below the
  // background's blue of 0x40, so an undarkened pixel fails.
  EXPECT_LT(At(boxed, -0.98f, -0.932f).b, 0x30) << "dark box down to the line's bottom";
  EXPECT_EQ(Count(boxed, -1.0f, -0.92f, 0.0f, -0.86f, {255, 255, 255}, 60), 0) << "hidden line not drawn";
  EXPECT_GT(Count(boxed, -1.0f, -1.0f, 0.0f, -0.93f, {255, 255, 255}, 60), 10);
  Rgb plain = At(shadowed, -0.98f, -0.932f);
  EXPECT_EQ(plain.b, background.b) << "no box with Allow Drop 2";
  // The background's blue is 64, more than 30 away from black, so bare background is not counted
  // as shadow.
  EXPECT_GT(Count(shadowed, -1.0f, -1.0f, 0.0f, -0.92f, black, 30), 10) << "the drop shadow";
  std::memset(&Messages, 0, sizeof Messages);
}


TEST_F(TextAndButtonsRender, FilledCircleFollowsTheScreensAspect) {
  // The circles are collected in a 2D batch, which has to be flushed before the picture is read.
  BeginBatch2D(nullptr);
  DrawFilledCircle(32, 0.0f, 0.0f, 0.2f, 0xFFFFFFFFu, 1);
  DrawFilledCircle(32, -0.6f, 0.0f, 0.2f, 0xFFFF0000u, 0);
  FlushBatch2D();
  std::vector<Rgb> px = ReadBack();
  // With the aspect flag the vertical radius is 0.2 x 640 / 480.
  EXPECT_EQ(At(px, 0.0f, 0.0f).g, 255);
  // The vertical radius is about 0.267, so 0.25 is inside. On screen both radii are 64 pixels: 0.2
  // * 320 across and 0.267 * 240 down.
  EXPECT_EQ(At(px, 0.0f, 0.25f).g, 255);
  EXPECT_EQ(At(px, 0.0f, -0.25f).g, 255);
  // 0.22 is outside the horizontal radius of 0.2, so the background's green shows; the flag
  // stretches the circle only vertically.
  EXPECT_EQ(At(px, 0.22f, 0.0f).g, 0x30);
  // Without it the radius is 0.2 in both directions.
  EXPECT_EQ(At(px, -0.6f, 0.18f).r, 255);
  // A stretched circle would still cover 0.22, so the background's red here shows that the flag
  // was 0. This one is 64 pixels across and 48 down from its centre.
  EXPECT_EQ(At(px, -0.6f, 0.22f).r, 0x20);
}

}  // namespace
