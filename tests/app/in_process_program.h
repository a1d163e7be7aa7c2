// The program run inside the test process: start-up in a fresh folder of
// sample data, frames run by the test, shutdown at the end. Each test of a
// program runs in its own process under CTest, so the globals start fresh.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/frame_loop.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "platform/message_box.h"
#include "support/temp_folder.h"
#include "ui/message_list.h"
#include "ui/screen.h"

class InProcessProgram : public ::testing::Test {
 protected:
  // Writes the sample data and "cfg.txt" with the settings given, keeps the
  // second-copy lock inside the folder and the error boxes silent. With
  // fixedFrameMs above 0 every frame counts that long without sleeping; with
  // 0 the frames run on the real clock.
  void Prepare(const char* settings, int fixedFrameMs) {
    folder = std::make_unique<TempFolder>();
    SetMessageBoxSilent(true);
    setenv("DROVENTA_INSTANCE_LOCK", (folder->path() + "/instance.lock").c_str(), 1);
    if (fixedFrameMs > 0) setenv("DROVENTA_FIXED_FRAME_MS", std::to_string(fixedFrameMs).c_str(), 1);
    else unsetenv("DROVENTA_FIXED_FRAME_MS");
    std::string command = std::string(DROVENTA_MKDATA) + " " + folder->path() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    folder->WriteFile("cfg.txt", settings);
    std::memset(&Messages, 0, sizeof Messages);
    ProgramMode = MODE_NORMAL;
    QuitRequested = 0;
    MainWindow = nullptr;
  }
  void TearDown() override {
    if (started) ShutDown();
    unsetenv("DROVENTA_FIXED_FRAME_MS");
    unsetenv("DROVENTA_INSTANCE_LOCK");
    SetMessageBoxSilent(false);
    folder.reset();
  }

  // Start-up without a command line, as a person starts the program.
  bool Start() {
    started = StartUp("", 0, &root) == 1;
    return started;
  }
  void Frame() {
    if (root) root = RunFrame(root);
  }
  void Frames(int n) {
    for (int i = 0; i < n && root; ++i) Frame();
  }

  std::unique_ptr<TempFolder> folder;
  Screen* root = nullptr;
  bool started = false;
};
