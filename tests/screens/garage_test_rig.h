// The garage (and the car selection over it) opened under a plain host
// screen in a temporary copy of the generated data folder, driven frame by
// frame with clicks and keys handed to the active screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/button_list.h"
#include "support/dialog_test_support.h"
#include "app/frame_loop.h"
#include "base/language.h"
#include "ui/message_dialog.h"
#include "ui/screen.h"
#include "app/startup.h"
#include "app/window_messages.h"
#include "net/host_settings.h"
#include "race/credits.h"
#include "race/race.h"
#include "screens/garage.h"
#include "support/temp_folder.h"
#include "world/world.h"

namespace garage_rig {

class GarageRig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
    BindLanguageSlots();
    dialog_test::ResetInterface();
    NoRender = 0;
    FrameMs = 10;
    ShiftHeld = CtrlHeld = 0;
    AllowedCars = 0xFF;
    Credits = 0;
    CurrentRace = nullptr;
    delete CurrentWorld;
    CurrentWorld = nullptr;
    std::strcpy(PlayerChoice.selectedCar, "ARC");
    PlayerChoice.setupIndex = 0;
    PlayerChoice.coloursIndex = 0;
    PlayerChoice.setupName[0] = 0;
    PlayerChoice.coloursName[0] = 0;
    ShowMessage(nullptr, "");
    InitScreen(&host.head, nullptr, dialog_test::HostUpdate, HandleDefaultKeys);
    SetActiveScreen(&host.head);
  }
  void TearDown() override {
    ShiftHeld = CtrlHeld = 0;
    for (int i = 0; i < 4 && host.head.child; ++i) {
      Screen* top = &host.head;
      while (top->child) top = top->child;
      CloseScreen(top);
      Frame();
    }
    EXPECT_EQ(CurrentGarage, nullptr);
    dialog_test::EndInterface();
  }

  // Creates the garage under the host and runs its first frame.
  void Open(int firstStartMode = 0) {
    garage = CreateGarage(&host.head, firstStartMode);
    ASSERT_NE(garage, nullptr);
    OpenChildScreen(&host.head, garage);
    Frame();
  }
  GarageScreen* G() const { return reinterpret_cast<GarageScreen*>(garage); }

  void Frame() { dialog_test::Frame(&host.head); }

  // The last button of this frame showing the text (by address or content);
  // only the kinds whose text word is a text.
  static const Button* Find(const char* text) {
    for (int i = Buttons.count - 1; i >= 0; --i) {
      const Button& b = Buttons.buttons[i];
      const bool textual = b.kind == BUTTON_PLAIN || b.kind == BUTTON_CLICK || b.kind == BUTTON_TRANSLUCENT ||
                           b.kind == BUTTON_TITLE || b.kind == BUTTON_LABEL || b.kind == BUTTON_RIGHT_LABEL ||
                           b.kind == BUTTON_CENTRED_TEXT;
      if (!textual) continue;
      const char* t = b.text.Ptr<const char>();
      if (t == text || (t && text && std::strcmp(t, text) == 0)) return &b;
    }
    return nullptr;
  }
  static const Button* FindCallback(ButtonCallback callback, intptr_t value) {
    for (int i = Buttons.count - 1; i >= 0; --i)
      if (Buttons.buttons[i].callback == callback && Buttons.buttons[i].value.raw == value) return &Buttons.buttons[i];
    return nullptr;
  }
  // Clicks the button with the mouse, then runs a frame.
  void Click(const Button* b) {
    ASSERT_NE(b, nullptr);
    dialog_test::ClickButton(*b);
    Frame();
  }
  void ClickText(const char* text) {
    const Button* b = Find(text);
    ASSERT_NE(b, nullptr) << text;
    Click(b);
  }
  // Types the text into the open text entry and ends it with Enter.
  void Type(const char* text) {
    dialog_test::Keys(text);
    dialog_test::Key(13);
    Frame();
  }
  // A personal setup (colour) file of the chosen car.
  std::string SetupFile(const char* name) const {
    return std::string("data/settings/") + PlayerChoice.selectedCar + "_" + name + ".set";
  }

  TempFolder folder;
  dialog_test::HostScreen host;
  Screen* garage = nullptr;
};

}  // namespace garage_rig
