// The controls screen under a plain host screen, frame by frame, with a
// fake wheel plugged in, its buttons clicked through the screen's input as
// the window would click them and keys sent the same way.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/button_list.h"
#include "base/config.h"
#include "input/control_bindings.h"
#include "app/frame_loop.h"
#include "input/game_controllers.h"
#include "base/language_texts.h"
#include "app/main_window.h"
#include "ui/message_dialog.h"
#include "ui/screen.h"
#include "support/dialog_test_support.h"
#include "gfx/display_mode_stack.h"
#include "race/replay_recording.h"
#include "screens/controls_screen.h"
#include "screens/option_pages.h"
#include "support/fake_controllers.h"
#include "support/temp_folder.h"

class ControlsScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_test::ResetInterface();
    std::filesystem::create_directories("data/misc");
    UseFakeInput(true);
    SetDefaultBindings();
    CfgControlType = 0;
    CfgSteerKB = 2;
    CfgDualAxis = 0;
    CfgShiftMode = 1;
    CfgButtonClutch = 1;
    CfgButtonHandbrake = 1;
    CfgUseFF = 0;
    CfgSkipFF = 0;
    CalibrationLock = 0;
    SprRecording = 0;
    NoRender = 0;
    ClearDisplayModeStack();
    std::memset(KeyState, 0, sizeof KeyState);
    ShowMessage(nullptr, "");
    InitScreen(&host.head, nullptr, dialog_test::HostUpdate, HandleDefaultKeys);
    SetActiveScreen(&host.head);
  }
  void TearDown() override {
    if (host.head.child) {
      CloseScreen(host.head.child);
      Frame();
    }
    StopDirectInput();
    UseFakeInput(false);
    CfgControlType = 0;
    dialog_test::EndInterface();
  }

  // Plugs in the fake wheel and switches to wheel / joystick control.
  void UseWheel(int32_t forceAxes = 0) {
    wheel = AddFakeDevice(WheelLayout(forceAxes));
    CfgControlType = 1;
    ASSERT_EQ(StartDirectInput(), 0);
    PollControllers();  // acquires
  }
  void Open(int nested = 0) {
    screen = reinterpret_cast<ControlsScreen*>(CreateControlsScreen(&host.head, nested));
    ASSERT_NE(screen, nullptr);
    OpenChildScreen(&host.head, &screen->head);
    Frame();
  }
  // One frame: the game clock on by 10 ms, the list emptied, the host run.
  void Frame() {
    GameClockMs += 10;
    dialog_test::Frame(&host.head);
  }
  bool Closed() const { return host.head.child == nullptr; }

  // 1 for the kinds whose text word is the text they show.
  static bool ShowsText(int32_t kind) {
    switch (kind) {
      case BUTTON_PLAIN: case BUTTON_CLICK: case BUTTON_TRANSLUCENT: case BUTTON_TITLE: case BUTTON_LABEL:
      case BUTTON_RIGHT_LABEL: case BUTTON_FLOAT_LABEL: case BUTTON_CENTRED_TEXT: case BUTTON_INT_BOX:
        return true;
      default:
        return false;
    }
  }
  // The last button of this frame showing the text (by address or content).
  static const Button* Find(const char* text) {
    for (int i = Buttons.count - 1; i >= 0; --i) {
      if (!ShowsText(Buttons.buttons[i].kind)) continue;
      const char* t = Buttons.buttons[i].text.Ptr<const char>();
      if (t == text || (t && text && std::strcmp(t, text) == 0)) return &Buttons.buttons[i];
    }
    return nullptr;
  }
  // The choice button showing the text (choices carry a language slot).
  static const Button* FindChoice(const char* text) {
    for (int i = 0; i < Buttons.count; ++i) {
      const Button& b = Buttons.buttons[i];
      const char* const* slot = b.text.Ptr<const char* const>();
      if (b.kind == BUTTON_CHOICE && slot && std::strcmp(*slot, text) == 0) return &b;
    }
    return nullptr;
  }
  static const Button* FindByCallback(ButtonCallback callback, intptr_t value) {
    for (int i = 0; i < Buttons.count; ++i)
      if (Buttons.buttons[i].callback == callback && Buttons.buttons[i].value.raw == value) return &Buttons.buttons[i];
    return nullptr;
  }
  static int CountKind(int32_t kind) { return static_cast<int>(dialog_test::ButtonsOfKind(kind).size()); }
  // A click on the button's centre through the active screen's input.
  static void Click(const Button* b) {
    ASSERT_NE(b, nullptr);
    dialog_test::ClickButton(*b);
  }
  static void Key(int32_t key) { dialog_test::Key(key); }

  dialog_test::HostScreen host;
  ControlsScreen* screen = nullptr;
  int32_t wheel = -1;
  TempFolder folder;
};
