// The three modal dialogs driven as the window drives them: opened on a
// host screen, run by its frames, answered with keys and clicks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/chat_entry.h"
#include "app/frame_loop.h"
#include "ui/message_dialog.h"
#include "ui/modal_dialogs.h"
#include "ui/text_edit.h"
#include "support/dialog_test_support.h"
#include "race/game_session.h"

using namespace dialog_test;

namespace {

// One record for both callbacks: a text answer leaves second at 0, a yes leaves the text empty.
// The text is copied, so it can be checked after the dialog has closed.
struct Answer {
  Screen* parent;
  std::string text;
  int first, second;
};
std::vector<Answer> answers;

void RecordText(Screen* parent, const char* text, int value) { answers.push_back({parent, text, value, 0}); }
void RecordYes(Screen* parent, int first, int second) { answers.push_back({parent, "", first, second}); }

class ModalDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInterface();
    answers.clear();
    // A session left set would make the buttons translucent, and NoRender would keep the list
    // empty, so both start cleared.
    CurrentSession = nullptr;
    NoRender = 0;
    InitScreen(&host.head, nullptr, HostUpdate, HandleDefaultKeys);
    SetActiveScreen(&host.head);
  }
  void TearDown() override {
    CurrentSession = nullptr;
    NoRender = 0;
    PendingFunctionKey = 0;
    EndInterface();
  }
  // The dialog is open on the host: its child, active, flag set.
  void ExpectOpen(Screen* dialog) {
    EXPECT_EQ(host.head.child, dialog);
    EXPECT_EQ(ActiveScreen, dialog);
    EXPECT_EQ(ModalDialogOpen, 1);
  }
  // The dialog has closed: the host active again, no child, flag clear.
  void ExpectClosed() {
    EXPECT_EQ(ActiveScreen, &host.head);
    EXPECT_EQ(host.head.child, nullptr);
    EXPECT_EQ(ModalDialogOpen, 0);
  }
  HostScreen host;
};

TEST_F(ModalDialogs, TheMessageBoxClosesOnEnterEscSpaceAndItsButtonOnly) {
  for (int key : {13, 27, 32}) {
    Screen* box = ShowMessage(&host.head, "Lap saved");
    ExpectOpen(box);
    Frame(&host.head);
    Key('a');  // other keys leave it open
    Key(KEY_UP);
    ExpectOpen(box);
    Key(key);
    // The box must be closed by the key press itself, with no frame in between. The frame after it
    // checks that nothing reopens the box.
    ExpectClosed();
    Frame(&host.head);
    EXPECT_EQ(host.head.child, nullptr) << key;
  }
  Screen* box = ShowMessage(&host.head, "Lap saved");
  Frame(&host.head);
  const Button* text = ButtonAt(-0.4f, -0.15f);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->kind, BUTTON_CENTRED_TEXT);
  EXPECT_STREQ(text->text.Ptr<const char>(), "Lap saved");
  EXPECT_TRUE(SameColour(text->colour, 255, 255, 255));
  const Button* ok = ButtonAt(-0.1f, 0.05f);
  ASSERT_NE(ok, nullptr);
  EXPECT_STREQ(ok->text.Ptr<const char>(), "OK");
  EXPECT_TRUE(SameColour(ok->colour, 100, 220, 60));
  Click(0.3f, 0.1f);  // beside the button: nothing
  ExpectOpen(box);
  Frame(&host.head);  // a click that hit nothing empties the list until the next frame
  ClickButton(*ButtonAt(-0.1f, 0.05f));
  ExpectClosed();
}

// A plain message keeps 147 characters, one with a name 127: 120 letters, a blank and the first 6
// characters of the path. Both source strings are gone or may change after the call, so the dialog
// has to keep its own copy.
TEST_F(ModalDialogs, MessageTextsAreCutToTheirBuffers) {
  std::string long_text(200, 'm');
  ShowMessage(&host.head, long_text.c_str());
  EXPECT_EQ(std::string(LastDialogMessage()), long_text.substr(0, 147));
  ShowMessageWithName(&host.head, std::string(120, 't').c_str(), "data\\misc\\name.txt");
  EXPECT_EQ(std::string(LastDialogMessage()), std::string(120, 't') + " data\\m");
  EXPECT_EQ(std::strlen(LastDialogMessage()), 127u);
  EXPECT_EQ(ShowMessage(nullptr, "no screen"), nullptr) << "without a screen it is only remembered";
  EXPECT_STREQ(LastDialogMessage(), "no screen");
}

TEST_F(ModalDialogs, AYesNoQuestionAnswersOnlyYesOrEnter) {
  struct Case {
    int key;
    bool yes;
  } cases[] = {{'Y', true}, {'y', true}, {13, true}, {'N', false}, {'n', false},
               {27, false}, {'x', false}, {' ', false}, {KEY_LEFT, false}};
  // Unlike the message box, the question closes on every key listed here, even x or an arrow, but
  // only Y, y and Enter call back.
  for (const Case& c : cases) {
    answers.clear();
    Screen* q = AskYesNo(&host.head, RecordYes, "Delete setup?", nullptr, 7, 11);
    ExpectOpen(q);
    Frame(&host.head);
    Key(c.key);
    ExpectClosed();
    ASSERT_EQ(answers.size(), c.yes ? 1u : 0u) << c.key;
    if (c.yes) {
      EXPECT_EQ(answers[0].parent, &host.head);
      EXPECT_EQ(answers[0].first, 7);
      EXPECT_EQ(answers[0].second, 11);
    }
  }
}

TEST_F(ModalDialogs, TheQuestionsButtonsAndSecondLine) {
  AskYesNo(&host.head, RecordYes, "Overwrite file?", "data\\set\\a.set", 1, 2);
  Frame(&host.head);
  const Button* second = ButtonAt(-0.4f, -0.05f);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->text.Ptr<const char>(), "data\\set\\a.set");
  EXPECT_TRUE(SameColour(second->colour, 0, 0, 0));
  const Button* no = ButtonAt(-0.3f, 0.05f);
  const Button* yes = ButtonAt(0.1f, 0.05f);
  ASSERT_TRUE(no && yes);
  EXPECT_STREQ(no->text.Ptr<const char>(), "no");
  EXPECT_STREQ(yes->text.Ptr<const char>(), "yes");
  // Answering no is silent: the dialog closes and the callback is not called, so a caller cannot
  // tell it from Esc.
  ClickButton(*no);
  ExpectClosed();
  EXPECT_TRUE(answers.empty());

  AskYesNo(&host.head, RecordYes, "Overwrite file?", nullptr, 3, 4);
  Frame(&host.head);
  // A null second line must add no button at all, not an empty one.
  EXPECT_EQ(ButtonAt(-0.4f, -0.05f), nullptr) << "no second line";
  ClickButton(*ButtonAt(0.1f, 0.05f));
  ExpectClosed();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, 3);
}

TEST_F(ModalDialogs, ButtonsAreTranslucentOnlyWhileARaceRunsBehind) {
  static int session;
  for (bool racing : {false, true}) {
    // The integer only lends a non-null address. There is no real session behind it, so the
    // dialogs run here may test the pointer but not read through it.
    CurrentSession = racing ? reinterpret_cast<GameSession*>(&session) : nullptr;
    int32_t kind = racing ? BUTTON_TRANSLUCENT : BUTTON_CLICK;
    for (int dialog = 0; dialog < 3; dialog++) {
      if (dialog == 0) ShowMessage(&host.head, "m");
      if (dialog == 1) AskText(&host.head, RecordText, "t", 16, 0, nullptr, 0, 0);
      if (dialog == 2) AskYesNo(&host.head, RecordYes, "q", nullptr, 0, 0);
      Frame(&host.head);
      int boxes = 0;
      for (int i = 0; i < Buttons.count; i++) {
        const Button& b = Buttons.buttons[i];
        // Text lines keep their own kind with or without a race, so they are left out of the
        // comparison and of the count.
        if (b.kind == BUTTON_CENTRED_TEXT || b.kind == BUTTON_CENTRED_HIDDEN) continue;
        EXPECT_EQ(b.kind, kind) << "dialog " << dialog << " racing " << racing;
        boxes++;
      }
      // The message box has its frame and OK; the other two have the frame and two buttons.
      EXPECT_EQ(boxes, dialog == 0 ? 2 : 3) << "the frame and the buttons";
      // Each dialog is closed before the next one opens on the same host.
      Key(27);
    }
  }
}

// 127 characters and their terminator make exactly 128. One character more and the title is
// dropped whole, not cut as a message text is.
TEST_F(ModalDialogs, ATitleOf128CharactersOrMoreIsShownEmpty) {
  struct Case {
    size_t length;
    bool kept;
  } cases[] = {{0, true}, {127, true}, {128, false}, {300, false}};
  for (const Case& c : cases) {
    std::string title(c.length, 'T');
    AskText(&host.head, RecordText, title.c_str(), 32, 0, nullptr, 0, 0);
    Frame(&host.head);
    const Button* line = ButtonAt(-0.4f, -0.15f);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line->text.Ptr<const char>()), c.kept ? title : "") << c.length;
    Key(27);
  }
}

TEST_F(ModalDialogs, TheTextEntryHandsTheFinishedTextToItsCallbackOnOkOnly) {
  AskText(&host.head, RecordText, "Setup name", 16, 42, "old", 0, TEXT_EDIT_PLAIN);
  Frame(&host.head);
  const Button* line = ButtonAt(-0.4f, -0.05f);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->kind, BUTTON_CENTRED_TEXT);
  EXPECT_EQ(line->a.Int(), 3) << "cursor at the end of the initial text";
  EXPECT_TRUE(SameColour(line->colour, 0, 255, 0));
  // The backspace turns "old" into "ol", d restores it and two blanks follow. The answer is "old"
  // again only if the blanks at the end are trimmed.
  Keys("\bd  ");
  Frame(&host.head);
  ClickButton(*ButtonAt(0.1f, 0.05f));  // OK
  ExpectClosed();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].text, "old") << "trailing blanks removed";
  EXPECT_EQ(answers[0].first, 42);
  EXPECT_EQ(answers[0].parent, &host.head);

  answers.clear();
  AskText(&host.head, RecordText, "Setup name", 16, 0, nullptr, 0, TEXT_EDIT_PLAIN);
  // Keys reach the entry as soon as it is open. The frame that follows is needed only to have a
  // button to click.
  Keys("abc");
  Frame(&host.head);
  ClickButton(*ButtonAt(-0.3f, 0.05f));  // cancel
  ExpectClosed();
  AskText(&host.head, RecordText, "Setup name", 16, 0, nullptr, 0, TEXT_EDIT_PLAIN);
  Keys("abc\x1b");
  ExpectClosed();
  // One check covers both ways to cancel, the button and Esc, since neither clears the answers.
  EXPECT_TRUE(answers.empty());
  Frame(&host.head);
  EXPECT_EQ(host.head.child, nullptr);
}

TEST_F(ModalDialogs, APasswordIsShownHiddenAndTheEntryDrawsNothingWithoutRendering) {
  AskText(&host.head, RecordText, "Password", 24, 0, "secret", 0, TEXT_EDIT_PASSWORD);
  Frame(&host.head);
  const Button* line = ButtonAt(-0.4f, -0.05f);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->kind, BUTTON_CENTRED_HIDDEN);
  // Without rendering the entry adds no lines or buttons, yet it stays open and still takes Enter.
  NoRender = 1;
  Frame(&host.head);
  EXPECT_EQ(Buttons.count, 0);
  ExpectOpen(host.head.child);
  Key(13);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].text, "secret");
}

// The callback opens a new dialog on the same parent while the entry is finishing. If the entry
// cleared the parent's child or the open flag after calling back, it would wipe out the new
// message.
TEST_F(ModalDialogs, AMessageOpenedByTheCallbackStaysOpenOnTheParent) {
  auto callback = [](Screen* parent, const char* text, int) { ShowMessage(parent, text); };
  AskText(&host.head, callback, "Name", 16, 0, nullptr, 0, TEXT_EDIT_PLAIN);
  Keys("refused\r");
  ASSERT_NE(host.head.child, nullptr);
  ExpectOpen(host.head.child);
  EXPECT_STREQ(LastDialogMessage(), "refused");
  // A further frame catches any late clean-up by the finished entry that would close the message
  // or clear its flag.
  Frame(&host.head);
  EXPECT_EQ(ModalDialogOpen, 1);
  Key(13);
  ExpectClosed();
}

TEST_F(ModalDialogs, TheChatEntryKeepsItsSlashAndOpensAsTheTextEntry) {
  // The key goes to the host, whose default key handler opens the chat entry.
  Key('/');
  Screen* entry = host.head.child;
  ASSERT_NE(entry, nullptr);
  ExpectOpen(entry);
  Frame(&host.head);
  const Button* title = ButtonAt(-0.4f, -0.15f);
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title->text.Ptr<const char>(), "Enter message");
  // Two backspaces against one character: the leading slash cannot be deleted.
  Keys("\b\b");
  EXPECT_STREQ(ChatEntryText(), "/");
  // The slash counts towards the limit, so 62 of the 80 letters fit.
  Keys(std::string(80, 'w').c_str());
  EXPECT_EQ(std::strlen(ChatEntryText()), 63u) << "at most 63 characters";
  Key(27);
  ExpectClosed();
}

}  // namespace
