// The program's first screen in its real window: started in this process
// on the generated data, it shows its title and a Quit button drawn with
// the glyph font, and a click on Quit ends the program. The frame is saved
// as "intro_screen.png" in the build folder.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/button_list.h"
#include "app/frame_loop.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "base/main_window_handle.h"
#include "ui/message_list.h"
#include "sound/music_stream.h"
#include "ui/screen.h"
#include "app/startup.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "world/world.h"
#include "support/temp_folder.h"

namespace {

struct Shot {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
};

void Capture(void* argument) {
  Shot* shot = static_cast<Shot*>(argument);
  BackBufferLock lock{};
  if (!LockBackBuffer(&lock) || lock.surface == nullptr) return;
  shot->width = ScreenWidth;
  shot->height = ScreenHeight;
  shot->rgb.resize(shot->width * shot->height * 3);
  for (int y = 0; y < shot->height; ++y)
    for (int x = 0; x < shot->width; ++x) {
      uint32_t p;
      std::memcpy(&p, static_cast<uint8_t*>(lock.bits) + y * lock.pitch + x * 4, 4);
      uint8_t* out = &shot->rgb[(y * shot->width + x) * 3];
      out[0] = (p >> 16) & 255;
      out[1] = (p >> 8) & 255;
      out[2] = p & 255;
    }
  UnlockBackBuffer(&lock);
}

void WritePng(const std::string& path, const Shot& shot) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_set_IHDR(png, info, shot.width, shot.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < shot.height; ++y) png_write_row(png, &shot.rgb[y * shot.width * 3]);
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

TEST(InterfaceIntroScreen, ShowsTitleAndQuitButtonAndAnswersTheMouse) {
  std::string output = std::filesystem::current_path().string();
  TempFolder dir;
  SetMessageBoxSilent(true);
  std::string lock = dir.path() + "/instance.lock";
  setenv("DROVENTA_INSTANCE_LOCK", lock.c_str(), 1);
  std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  Screen* root = nullptr;
  ASSERT_EQ(StartUp("", 0, &root), 1);
  ASSERT_GT(ScreenWidth, 0);
  Shot shot;
  FrameHook = Capture;
  FrameHookArgument = &shot;
  RunFrameLoop(root, 2);
  FrameHook = nullptr;
  QuitRequested = 0;  // the frame limit asked to quit
  ASSERT_GT(shot.width, 0) << "the frame could not be read back";
  WritePng(output + "/intro_screen.png", shot);

  // The frame's buttons: the title and the Quit button.
  const Button* quit = nullptr;
  bool title = false;
  for (int i = 0; i < Buttons.count; ++i) {
    const Button& b = Buttons.buttons[i];
    if (b.kind == BUTTON_CLICK && b.text.Ptr<const char>() == TXT_3a_quit_btn) quit = &b;
    if (b.text.Ptr<const char>() == TXT_3a_introtit) title = true;
  }
  EXPECT_TRUE(title);
  ASSERT_NE(quit, nullptr);
  // Text pixels: the Quit label is drawn in black on its red box.
  int cx = static_cast<int>((quit->x0 + quit->x1) / 2 * ScreenWidth / 2 + ScreenWidth / 2);
  int cy = static_cast<int>((quit->y0 + quit->y1) / 2 * ScreenHeight / 2 + ScreenHeight / 2);
  int dark = 0, red = 0;
  for (int y = cy - 8; y < cy + 8; ++y)
    for (int x = cx - 30; x < cx + 30; ++x) {
      const uint8_t* p = &shot.rgb[(y * shot.width + x) * 3];
      dark += p[0] < 140 && p[1] < 80;
      red += p[0] > 180 && p[1] < 140;
    }
  EXPECT_GT(dark, 10) << "label text";
  EXPECT_GT(red, 100) << "button face";

  // A click on Quit closes the intro, which ends the program.
  PostWindowMessage(MainWindow, WM_MOUSEMOVE, 0, MakeLParam(cx, cy));
  PostWindowMessage(MainWindow, WM_LBUTTONDOWN, 1, MakeLParam(cx, cy));
  PostWindowMessage(MainWindow, WM_LBUTTONUP, 0, MakeLParam(cx, cy));
  RunFrameLoop(root, 20);
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_EQ(ActiveScreen, nullptr) << "the intro closed (the frame limit leaves it open)";
  ShutDown();
  unsetenv("DROVENTA_INSTANCE_LOCK");
  SetMessageBoxSilent(false);
}


// Once the intro's track has loaded, the title music "entry" plays through
// the sound output (a radio piece: started outside the radio).
TEST(InterfaceIntroScreen, TitleMusicStartsWhenTheTrackHasLoaded) {
  TempFolder dir;
  SetMessageBoxSilent(true);
  std::string lock = dir.path() + "/instance.lock";
  setenv("DROVENTA_INSTANCE_LOCK", lock.c_str(), 1);
  // The program's own data folder, apart from every other test's.
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  if (FILE* cfg = std::fopen("cfg.txt", "w")) {  // the sample track was raced last
    std::fputs("Map Name HV1\n", cfg);
    std::fclose(cfg);
  }
  Screen* root = nullptr;
  ASSERT_EQ(StartUp("", 0, &root), 1);
  // The load runs in slices of the frames; a busy machine needs more of them.
  int frames = 0;
  while (frames < 4000 && (!CurrentWorld || CurrentWorld->phase != 0)) {
    RunFrameLoop(root, 1);
    QuitRequested = 0;
    ++frames;
  }
  ASSERT_NE(CurrentWorld, nullptr) << "the intro opens the last raced track";
  RunFrameLoop(root, 2);
  QuitRequested = 0;
  EXPECT_EQ(MusicStartedElsewhere, 1) << "the title music plays";
  ShutDown();
  std::filesystem::current_path(home);
  unsetenv("DROVENTA_INSTANCE_LOCK");
  SetMessageBoxSilent(false);
}

}  // namespace
