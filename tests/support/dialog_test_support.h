// Driving screens the way the window does: a host screen that runs its
// child every frame, keys and clicks handed to the active screen's input
// callback, and lookups in the buttons of the last frame.
#pragma once
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ui/button_list.h"
#include "ui/screen.h"
#include "app/window_messages.h"
#include "gfx/engine/display_setup.h"
#include "gfx/palette.h"

namespace dialog_test {

// A screen that runs its child and counts its frames.
struct HostScreen {
  Screen head;
  int updates = 0;
};

inline Screen* HostUpdate(Screen* s) {
  reinterpret_cast<HostScreen*>(s)->updates++;
  UpdateChildScreen(s);
  return s->alive ? s : nullptr;
}

// Palette, an 800 x 600 back buffer and clean button and screen state.
inline void ResetInterface() {
  SetupPalette();
  ScreenWidth = 800;
  ScreenHeight = 600;
  ClearButtons();
  ButtonMouse = ButtonMouseState{};
  ActiveScreen = nullptr;
  ModalDialogOpen = 0;
}

inline void EndInterface() {
  ClearButtons();
  ButtonMouse = ButtonMouseState{};
  ActiveScreen = nullptr;
  ModalDialogOpen = 0;
  ScreenWidth = ScreenHeight = 0;
}

// One frame of the frame loop for the root: the list emptied, then its update.
inline void Frame(Screen* root) {
  ClearButtons();
  root->update(root);
}

inline void Key(int32_t key) {
  ASSERT_NE(ActiveScreen, nullptr);
  ActiveScreen->input(ActiveScreen, INPUT_KEY, &key);
}

inline void Keys(const char* text) {
  for (const char* c = text; *c; c++) Key(static_cast<unsigned char>(*c));
}

inline MouseState MouseAt(float x, float y) {
  MouseState m{};
  m.x = static_cast<int>((x + 1.0f) * 400.0f);
  m.y = static_cast<int>((y + 1.0f) * 300.0f);
  return m;
}

// A left click (press, then release) at a point in screen units, sent to the
// active screen.
inline void Click(float x, float y) {
  ASSERT_NE(ActiveScreen, nullptr);
  Screen* target = ActiveScreen;
  MouseState m = MouseAt(x, y);
  m.press = 1;
  m.leftDown = 1;
  target->input(target, INPUT_MOUSE, &m);
  m = MouseAt(x, y);
  m.release = 1;
  target->input(target, INPUT_MOUSE, &m);
}

// Clicks the centre of a button of the last frame.
inline void ClickButton(const Button& b) { Click((b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f); }

inline std::vector<Button> ButtonsOfKind(int32_t kind) {
  std::vector<Button> found;
  for (int i = 0; i < Buttons.count; i++)
    if (Buttons.buttons[i].kind == kind) found.push_back(Buttons.buttons[i]);
  return found;
}

// The first button of the last frame whose top edge is at y0 and left edge at x0.
inline const Button* ButtonAt(float x0, float y0) {
  for (int i = 0; i < Buttons.count; i++) {
    const Button& b = Buttons.buttons[i];
    if (b.x0 > x0 - 1e-4f && b.x0 < x0 + 1e-4f && b.y0 > y0 - 1e-4f && b.y0 < y0 + 1e-4f) return &b;
  }
  return nullptr;
}

inline bool SameColour(const Colour* c, int r, int g, int b) { return c && c->r == r && c->g == g && c->b == b; }

}  // namespace dialog_test
