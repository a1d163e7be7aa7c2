/*
 * Drives a parent and a child screen through linking, activation, input, update and closing. A
 * closing key changes alive and ActiveScreen at once, but the parent keeps its child pointer until
 * UpdateChildScreen gets null back from the child's update, or until ReactivateScreen drops it.
 * The globals ActiveScreen, ModalDialogOpen and ShowHistory are shared between tests, so the
 * fixture resets them before linking fresh screens.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "ui/chat_entry.h"
#include "ui/message_history.h"

namespace {

// A screen that counts its updates, frees nothing and follows the rules:
// alive -> itself, closed -> null.
struct CountingScreen {
  // Has to stay the first member, because CountingUpdate casts the Screen pointer back to the
  // structure around it.
  Screen head;
  int updates = 0;
};

// The child is updated from inside its parent's update, so one call on the parent runs the whole
// chain below it.
Screen* CountingUpdate(Screen* s) {
  reinterpret_cast<CountingScreen*>(s)->updates++;
  UpdateChildScreen(s);
  return s->alive ? s : nullptr;
}

void SendKey(Screen* s, int32_t key) { s->input(s, INPUT_KEY, &key); }

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    ActiveScreen = nullptr;
    ModalDialogOpen = 0;
    ShowHistory = 0;
    InitScreen(&parent.head, nullptr, CountingUpdate, HandleDefaultKeys);
    InitScreen(&child.head, &parent.head, CountingUpdate, HandleDefaultKeys);
  }
  CountingScreen parent, child;
};

TEST_F(Screens, InitScreenFillsTheHeadWithoutActivating) {
  EXPECT_EQ(child.head.parent, &parent.head);
  EXPECT_EQ(child.head.child, nullptr);
  EXPECT_EQ(child.head.alive, 1);
  EXPECT_EQ(ActiveScreen, nullptr);
  EXPECT_EQ(SetActiveScreen(&child.head), &child.head);
  EXPECT_EQ(ActiveScreen, &child.head);
}

TEST_F(Screens, OpenChildKeepsTheOldChildWhenCreationFailed) {
  EXPECT_EQ(OpenChildScreen(&parent.head, &child.head), &child.head);
  EXPECT_EQ(parent.head.child, &child.head);
  // A null child stands for a failed creation: it is handed back to the caller, and the link to
  // the old child stays.
  EXPECT_EQ(OpenChildScreen(&parent.head, nullptr), nullptr);
  EXPECT_EQ(parent.head.child, &child.head);
}

TEST_F(Screens, UpdateChildWithoutChildChangesNothing) {
  EXPECT_EQ(UpdateChildScreen(&parent.head), nullptr);
  EXPECT_EQ(parent.head.child, nullptr);
  EXPECT_EQ(parent.updates, 0);
}

TEST_F(Screens, EscMakesTheParentActiveAtOnceAndTheChildEndsAtItsNextUpdate) {
  OpenChildScreen(&parent.head, SetActiveScreen(&child.head));
  SendKey(&child.head, 27);
  EXPECT_EQ(ActiveScreen, &parent.head);
  EXPECT_EQ(child.head.alive, 0);
  EXPECT_EQ(parent.head.child, &child.head);  // still held until it returns null
  // The child's update returns null because alive is already 0, and UpdateChildScreen stores that
  // null as the new link.
  EXPECT_EQ(parent.head.update(&parent.head), &parent.head);
  EXPECT_EQ(child.updates, 1);  // ran once more
  EXPECT_EQ(parent.head.child, nullptr);
}

TEST_F(Screens, DefaultKeysCloseWithEnterEscQAndXInEitherCase) {
  for (int32_t key : std::initializer_list<int32_t>{13, 27, 'Q', 'q', 'X', 'x'}) {
    // The previous key left the child closed, so it is set up anew; otherwise alive would be 0
    // whatever the next key did.
    InitScreen(&child.head, &parent.head, CountingUpdate, HandleDefaultKeys);
    SetActiveScreen(&child.head);
    SendKey(&child.head, key);
    EXPECT_EQ(child.head.alive, 0) << key;
    EXPECT_EQ(ActiveScreen, &parent.head) << key;
  }
  InitScreen(&child.head, &parent.head, CountingUpdate, HandleDefaultKeys);
  for (int32_t key : std::initializer_list<int32_t>{'A', 'w', 32, 256, 8}) SendKey(&child.head, key);
  EXPECT_EQ(child.head.alive, 1);
}

TEST_F(Screens, HTogglesTheMessageHistoryInEitherCase) {
  SendKey(&parent.head, 'h');
  EXPECT_EQ(ShowHistory, 1);
  SendKey(&parent.head, 'H');
  EXPECT_EQ(ShowHistory, 0);
}

TEST_F(Screens, SlashOpensTheChatEntryWithTheSlashTypedAndProtected) {
  SetActiveScreen(&parent.head);
  SendKey(&parent.head, '/');
  Screen* entry = parent.head.child;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(ActiveScreen, entry);
  EXPECT_EQ(ModalDialogOpen, 1);
  EXPECT_STREQ(ChatEntryText(), "/");
  SendKey(entry, 8);  // Backspace cannot remove the initial text
  SendKey(entry, 'm');
  SendKey(entry, 'e');
  EXPECT_STREQ(ChatEntryText(), "/me");
  SendKey(entry, 27);
  EXPECT_EQ(ModalDialogOpen, 0);
  EXPECT_EQ(ActiveScreen, &parent.head);
  // Esc gave control back but left the link, which this update removes before the next entry is
  // opened.
  UpdateChildScreen(&parent.head);
  EXPECT_EQ(parent.head.child, nullptr);

  SendKey(&parent.head, 't');
  EXPECT_STREQ(ChatEntryText(), "");
}

TEST_F(Screens, ReactivateTakesControlBackFromAChild) {
  OpenChildScreen(&parent.head, SetActiveScreen(&child.head));
  ModalDialogOpen = 1;
  EXPECT_EQ(ReactivateScreen(&parent.head), &parent.head);
  // Unlike closing by Esc, this drops the link without waiting for the child's update.
  EXPECT_EQ(parent.head.child, nullptr);
  EXPECT_EQ(ModalDialogOpen, 0);
  EXPECT_EQ(ActiveScreen, &parent.head);
}

TEST_F(Screens, OtherInputTypesAreIgnored) {
  // As INPUT_KEY, 27 would close the screen, so it is the input type 7 that keeps it alive.
  int32_t key = 27;
  HandleDefaultKeys(&parent.head, 7, &key);
  EXPECT_EQ(parent.head.alive, 1);
}

}  // namespace
