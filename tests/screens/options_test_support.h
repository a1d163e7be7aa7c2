// Helpers of the options menu and option page tests: buttons found by their
// text, a slider dragged with the mouse, the message lines read back and the
// sample data (with its music) written into the working folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/button_list.h"
#include "support/dialog_test_support.h"
#include "ui/file_picker.h"
#include "ui/message_list.h"
#include "ui/screen.h"
#include "app/window_messages.h"

namespace options_test {

// The last button of the last frame whose text is the text (by address or
// content), or null.
inline const Button* WithText(const char* text) {
  for (int i = Buttons.count - 1; i >= 0; --i) {
    const Button& b = Buttons.buttons[i];
    if (b.kind == BUTTON_FLOAT_SLIDER || b.kind == BUTTON_CYCLE) continue;  // their text word is no text
    const char* t = b.text.Ptr<const char>();
    if (t == text || (t && text && std::strcmp(t, text) == 0)) return &b;
  }
  return nullptr;
}

// The file picker's row of the name in the last frame, or null.
inline const Button* PickerRow(const char* name) {
  for (int i = 0; i < Buttons.count; i++)
    if (Buttons.buttons[i].callback == PickFile && std::strcmp(Buttons.buttons[i].text.Ptr<const char>(), name) == 0)
      return &Buttons.buttons[i];
  return nullptr;
}

// The button of the last frame at the top left corner, or null.
inline const Button* At(float x0, float y0) { return dialog_test::ButtonAt(x0, y0); }

// Presses the left button on the centre of the slider, moves the mouse by
// the pixels to the right and lets go, through the active screen.
inline void DragSlider(const Button& slider, int pixels) {
  ASSERT_NE(ActiveScreen, nullptr);
  Screen* target = ActiveScreen;
  const float x = (slider.x0 + slider.x1) * 0.5f, y = (slider.y0 + slider.y1) * 0.5f;
  MouseState m = dialog_test::MouseAt(x, y);
  m.press = 1;
  m.leftDown = 1;
  target->input(target, INPUT_MOUSE, &m);
  m = dialog_test::MouseAt(x, y);
  m.x += pixels;
  m.dx = pixels;
  m.leftDown = 1;
  target->input(target, INPUT_MOUSE, &m);
  m.dx = 0;
  m.leftDown = 0;
  m.release = 1;
  target->input(target, INPUT_MOUSE, &m);
}

// True when a visible message line has exactly the text.
inline bool HasMessage(const char* text) {
  for (const MessageLine& line : Messages.visible)
    if (line.text[0] && std::strcmp(line.text, text) == 0) return true;
  return false;
}

// Runs the sample data generator into the working folder.
inline void WriteSampleData() {
  ASSERT_EQ(std::system((std::string("\"") + DROVENTA_MKDATA + "\" . > /dev/null").c_str()), 0);
}

}  // namespace options_test
