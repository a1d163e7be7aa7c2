// An option page opened under a plain host screen in a temporary working
// folder, driven frame by frame: its rows found by their label texts, their
// buttons clicked and their sliders dragged as the mouse would, and the
// page closed with Esc so that it saves "cfg.txt".
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/button_list.h"
#include "support/dialog_test_support.h"
#include "app/frame_loop.h"
#include "ui/screen.h"
#include "support/temp_folder.h"

namespace option_page_rig {

using dialog_test::HostScreen;

// The label of the last frame that shows this text (a row's label or a
// slider's format), or null when no row shows it.
inline const Button* Label(const char* text) {
  for (int i = 0; i < Buttons.count; i++) {
    const Button& b = Buttons.buttons[i];
    bool labelKind = b.kind == BUTTON_LABEL || b.kind == BUTTON_FLOAT_LABEL || b.kind == BUTTON_DEGREE_LABEL;
    if (labelKind && b.text.Ptr<const char>() == text) return &b;
  }
  return nullptr;
}

// The owner's buttons in the row of that label, left to right.
inline std::vector<Button> RowButtons(const Screen* owner, const char* label) {
  std::vector<Button> found;
  const Button* l = Label(label);
  if (!l) return found;
  float y0 = l->y0;
  for (int i = 0; i < Buttons.count; i++) {
    const Button& b = Buttons.buttons[i];
    if (b.owner == owner && b.y0 > y0 - 1e-4f && b.y0 < y0 + 1e-4f) found.push_back(b);
  }
  return found;
}

class OptionPageRig : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_test::ResetInterface();
    NoRender = 0;
    InitScreen(&host.head, nullptr, dialog_test::HostUpdate, HandleDefaultKeys);
    SetActiveScreen(&host.head);
  }
  void TearDown() override {
    if (host.head.child) Close();
    dialog_test::EndInterface();
  }

  // Creates the page under the host, makes it the host's child and runs the
  // first frame.
  void Open(Screen* (*create)(Screen*)) {
    page = create(&host.head);
    ASSERT_NE(page, nullptr);
    OpenChildScreen(&host.head, page);
    Frame();
  }

  void Frame() { dialog_test::Frame(&host.head); }

  // Esc on the page, then the frame in which it saves and ends.
  void Close() {
    ASSERT_EQ(ActiveScreen, page);
    dialog_test::Key(27);
    Frame();
    EXPECT_EQ(host.head.child, nullptr);
    page = nullptr;
  }

  std::vector<Button> RowButtons(const char* label) const { return option_page_rig::RowButtons(page, label); }

  // Clicks button n of the row, then runs a frame.
  void ClickRow(const char* label, size_t n = 0) {
    std::vector<Button> row = RowButtons(label);
    ASSERT_LT(n, row.size()) << label;
    dialog_test::ClickButton(row[n]);
    Frame();
  }

  // Drags the slider of the row by dx pixels with the left button, then
  // lets go and runs a frame.
  void DragRow(const char* label, int dx) {
    std::vector<Button> row = RowButtons(label);
    ASSERT_FALSE(row.empty()) << label;
    const Button& b = row[0];
    MouseState m = dialog_test::MouseAt((b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f);
    m.press = 1;
    m.leftDown = 1;
    page->input(page, INPUT_MOUSE, &m);
    m.press = 0;
    m.x += dx;
    page->input(page, INPUT_MOUSE, &m);
    m.leftDown = 0;
    m.release = 1;
    page->input(page, INPUT_MOUSE, &m);
    Frame();
  }

  // The text after the key in the saved "cfg.txt" ("" when missing).
  std::string Saved(const std::string& key) const {
    std::string text = "\n" + folder.ReadFile("cfg.txt");
    size_t at = text.find("\n" + key + " ");
    if (at == std::string::npos) return "";
    size_t start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
  }

  TempFolder folder;
  HostScreen host;
  Screen* page = nullptr;
};

}  // namespace option_page_rig
