// The program's first screen in its real window: started in this process
// on the generated data, it shows its title band over the black screen.
// The frame is saved as "intro_screen.png" in the build folder.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cmath>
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
#include "screens/intro_screen.h"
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

TEST(InterfaceIntroScreen, ShowsTheTitleBandInWhiteOnceSpaceIsPressed) {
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
  // Space cuts the intro short: while the track loads the title shows at
  // full brightness, in the middle of the screen over black.
  PostWindowMessage(MainWindow, WM_KEYDOWN, VK_SPACE, 1);
  PostWindowMessage(MainWindow, WM_CHAR, ' ', 1);
  PostWindowMessage(MainWindow, WM_KEYUP, VK_SPACE, 0xC0000001);
  RunFrameLoop(root, 3);
  QuitRequested = 0;
  const IntroScreen* intro = reinterpret_cast<const IntroScreen*>(ActiveScreen);
  ASSERT_NE(intro, nullptr);
  ASSERT_EQ(intro->skip, 1);
  ASSERT_EQ(intro->state, INTRO_LOADING) << "the replays searched, the track loading";
  Shot shot;
  FrameHook = Capture;
  FrameHookArgument = &shot;
  RunFrameLoop(root, 1);
  FrameHook = nullptr;
  QuitRequested = 0;
  ASSERT_GT(shot.width, 0) << "the frame could not be read back";
  WritePng(output + "/intro_screen.png", shot);
  int lit = 0, dark = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const uint8_t* p = &shot.rgb[(y * shot.width + x) * 3];
      const bool band = std::abs(y - shot.height / 2) < shot.height / 10;
      const int grey = p[0] + p[1] + p[2];
      if (band) lit += grey > 90;
      else if (y < shot.height / 4) dark += grey < 30;
    }
  EXPECT_GT(lit, shot.width * shot.height / 50) << "the title picture in the middle";
  EXPECT_GT(dark, shot.width * shot.height / 5) << "black above it";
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
