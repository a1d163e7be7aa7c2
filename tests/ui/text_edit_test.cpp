// Single-line text editing: the edit record on its own, message recall,
// the clipboard, function-key messages, and the same behaviour driven
// through the window procedure into the chat entry.
#include "net/multiplayer_state.h"
#include "net/individual_packets.h"
#include "ui/text_edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui/chat_entry.h"
#include "ui/message_list.h"
#include "ui/screen.h"
#include "app/window_messages.h"
#include "gfx/palette.h"
#include "platform/clipboard.h"
#include "platform/window.h"
#include "support/sound_test_support.h"
#include "world/fkey_messages.h"

namespace {

// A clean message list, memory clipboard, silent manual sound and no held
// keys for every test.
class TextEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    UseMemoryClipboard(true);
    ResetInputState();
    std::memset(FKeyMessages, 0, sizeof FKeyMessages);
    // With no channels in use, InvalidKeyPlayed can find just the sounds started by the test
    // itself.
    SoundChannelCount = 0;
  }
  void TearDown() override {
    UseMemoryClipboard(false);
    ResetInputState();
  }
  // The edit holding text with the cursor at its end.
  static TextEdit Edit(const char* text, int prefix = 0, int mode = TEXT_EDIT_PLAIN, int maximum = 96) {
    TextEdit e;
    InitTextEdit(&e, maximum, text, prefix, mode);
    return e;
  }
  // Looks through the channels in use for the refusal sound. The sample is matched by address and
  // both gains must be exactly 0.5.
  static bool InvalidKeyPlayed() {
    for (int i = 0; i < SoundChannelCount; ++i)
      if (SoundChannelTable[i].sample == &SoundSamples[SAMPLE_INVALID_KEY] &&
          SoundChannelTable[i].leftGain == 0.5f && SoundChannelTable[i].rightGain == 0.5f)
        return true;
    return false;
  }
  ManualSound sound;
};

TEST_F(TextEditing, InitCopiesWithinTheMaximumAndHoldsThePrefixInsideTheText) {
  TextEdit e;
  // The record is filled with a nonzero pattern first, so the zeros after the text can come from
  // InitTextEdit alone.
  std::memset(&e, 0x55, sizeof e);
  // A maximum of 200 is larger than the record allows and is brought down to 96.
  InitTextEdit(&e, 200, "abc", 1, TEXT_EDIT_PASSWORD);
  EXPECT_EQ(e.maximum, 96);
  EXPECT_EQ(e.cursor, 3);
  EXPECT_EQ(e.prefix, 1);
  EXPECT_EQ(e.mode, TEXT_EDIT_PASSWORD);
  EXPECT_EQ(e.recall, -1);
  for (int i = 3; i < TEXT_EDIT_SIZE; ++i) ASSERT_EQ(e.text[i], 0) << i;

  // The maximum counts the terminating zero, so 5 leaves room for four characters. A prefix of 8
  // would then reach past the text and is held at 4.
  InitTextEdit(&e, 5, "abcdefgh", 8, TEXT_EDIT_PLAIN);  // cut to 4; the prefix with it
  EXPECT_STREQ(e.text, "abcd");
  EXPECT_EQ(e.cursor, 4);
  EXPECT_EQ(e.prefix, 4);

  InitTextEdit(&e, 64, nullptr, 3, TEXT_EDIT_PLAIN);  // no text: no prefix
  EXPECT_STREQ(e.text, "");
  EXPECT_EQ(e.cursor, 0);
  EXPECT_EQ(e.prefix, 0);
}

TEST_F(TextEditing, PrintableCharactersAreThoseFrom32To255But127) {
  // 127 is left out because HandleTextEditKey takes it as the word delete key.
  for (int code : {32, 65, 126, 128, 160, 255}) EXPECT_TRUE(IsPrintableChar(code)) << code;
  for (int code : {-1, 0, 8, 13, 31, 127, 256, 259}) EXPECT_FALSE(IsPrintableChar(code)) << code;
}

TEST_F(TextEditing, AFullTextRefusesTheNextCharacterWithTheInvalidKeySound) {
  TextEdit e = Edit(nullptr, 0, TEXT_EDIT_PLAIN, 64);
  // A maximum of 64 holds 63 characters and the zero, so the loop ends with the text exactly full.
  for (int i = 0; i < 63; ++i) ASSERT_EQ(InsertTextEditChar(&e, 'a' + i % 26), 1) << i;
  EXPECT_EQ(std::strlen(e.text), 63u);
  EXPECT_FALSE(InvalidKeyPlayed());
  EXPECT_EQ(HandleTextEditKey(&e, 'z'), 0);
  EXPECT_EQ(std::strlen(e.text), 63u);
  EXPECT_EQ(e.text[63], 0);
  EXPECT_TRUE(InvalidKeyPlayed());
  // Characters that are ignored do not count as refused.
  SoundChannelCount = 0;
  // A result of 0 means there was no room. An unprintable code gives 1 even when the text is full,
  // which lets a paste run on past it.
  EXPECT_EQ(InsertTextEditChar(&e, 7), 1);
  EXPECT_FALSE(InvalidKeyPlayed());
}

// One key on a text with the cursor at a place, with or without CTRL.
TEST_F(TextEditing, KeysEditAndMoveAsTheirTableSays) {
  // Word moves land on the first letter of a word: from 13 in "one two three" they go left to 8
  // and then to 4. With no later word, a move to the right ends at the end of the text. The prefix
  // is the lower limit for the cursor and for deleting backwards.
  struct Case {
    const char* text;
    int prefix;
    int cursor;
    int key;
    bool ctrl;
    const char* expected;
    int expectedCursor;
  } cases[] = {
      {"abc", 0, 2, 8, false, "ac", 1},                 // Backspace
      {"/", 1, 1, 8, false, "/", 1},                    // not into the prefix
      {"/", 1, 1, 32, false, "/", 1},                   // no blank right after the prefix
      {"/a", 1, 2, 32, false, "/a ", 3},
      {"ac", 0, 1, 'b', false, "abc", 2},               // insert in the middle
      {"abc", 0, 3, 0, false, "abc", 3},                // 0 does nothing
      {"one two", 0, 7, 127, false, "one ", 4},         // word delete keeps the blank
      {"/cmd", 1, 4, 127, false, "/", 1},               // word delete stops at the prefix
      {"a  ", 0, 3, 127, false, "a ", 2},               // a blank alone goes
      {"one two three", 0, 13, KEY_LEFT, true, "one two three", 8},
      {"one two three", 0, 8, KEY_LEFT, true, "one two three", 4},
      {"/ab", 1, 3, KEY_LEFT, true, "/ab", 1},
      {"one two", 0, 7, KEY_LEFT, false, "one two", 6},
      {"/", 1, 1, KEY_LEFT, false, "/", 1},
      {"one two", 0, 0, KEY_RIGHT, true, "one two", 4},
      {"one two", 0, 4, KEY_RIGHT, true, "one two", 7},
      {"one two", 0, 0, KEY_RIGHT, false, "one two", 1},
      {"one", 0, 3, KEY_RIGHT, true, "one", 3},
      {"one two", 0, 0, KEY_DELETE, true, "two", 0},    // the word and the blank after it
      {"one two", 0, 4, KEY_DELETE, true, "one ", 4},
      {"one two", 0, 2, KEY_DELETE, false, "on two", 2},
      {"one", 0, 3, KEY_DELETE, false, "one", 3},
      {"/abc", 1, 4, KEY_HOME, false, "/abc", 1},
      {"/abc", 1, 1, KEY_END, false, "/abc", 4},
  };
  for (const Case& c : cases) {
    TextEdit e = Edit(c.text, c.prefix);
    // InitTextEdit leaves the cursor at the end of the text, so the case's own place is set after
    // it.
    e.cursor = c.cursor;
    // Written for each case, so that CTRL from one row does not carry over to the next.
    CtrlHeld = c.ctrl ? 1 : 0;
    HandleTextEditKey(&e, c.key);
    EXPECT_STREQ(e.text, c.expected) << c.text << " key " << c.key << " ctrl " << c.ctrl;
    EXPECT_EQ(e.cursor, c.expectedCursor) << c.text << " key " << c.key << " ctrl " << c.ctrl;
  }
}

TEST_F(TextEditing, FileNameModeRefusesForbiddenCharactersSilentlyAndHasNoRecall) {
  // Gives recall something to find, so that the unchanged text below is due to the mode and not to
  // an empty list.
  AddMessage("older", &Palette[7], -1);
  TextEdit e = Edit(nullptr, 0, TEXT_EDIT_FILE_NAME);
  for (char c : std::string("a\\/:*?\"<>|b.txt")) HandleTextEditKey(&e, static_cast<unsigned char>(c));
  EXPECT_STREQ(e.text, "ab.txt");
  EXPECT_FALSE(InvalidKeyPlayed());
  HandleTextEditKey(&e, KEY_UP);
  HandleTextEditKey(&e, KEY_DOWN);
  EXPECT_STREQ(e.text, "ab.txt");
  EXPECT_EQ(e.recall, -1);
}

TEST_F(TextEditing, FinishRemovesTrailingBlanksButNeverTheFirstCharacter) {
  struct Case {
    const char* text;
    int prefix;
    const char* expected;
  } cases[] = {{"   a   ", 0, "   a"}, {" ", 0, " "}, {"   ", 0, " "}, {"/me  ", 1, "/me"}, {"", 0, ""}};
  for (const Case& c : cases) {
    TextEdit e = Edit(c.text, c.prefix);
    // Trailing blanks go until a single character is left: three blanks become one, and "   a   "
    // keeps its leading blanks. The cursor then moves to the prefix, not to the end of the text.
    FinishTextEdit(&e);
    EXPECT_STREQ(e.text, c.expected) << '"' << c.text << '"';
    EXPECT_EQ(e.cursor, c.prefix);
  }
}

// --- Recall of message lines ------------------------------------------------

TEST_F(TextEditing, UpRecallsOlderLinesAndDownComesBackThenEmpties) {
  AddMessage("first", &Palette[7], -1);
  AddMessage("second", &Palette[7], -1);
  AddMessage("/car A", &Palette[8], -2);  // a hidden echo can be recalled
  TextEdit e = Edit(nullptr);
  EXPECT_EQ(HandleTextEditKey(&e, KEY_DOWN), 0);  // nothing recalled yet: nothing to do
  EXPECT_STREQ(e.text, "");
  EXPECT_EQ(HandleTextEditKey(&e, KEY_UP), 0);
  EXPECT_STREQ(e.text, "/car A");
  EXPECT_EQ(e.cursor, 6);
  HandleTextEditKey(&e, KEY_UP);
  EXPECT_STREQ(e.text, "second");
  HandleTextEditKey(&e, KEY_DOWN);
  EXPECT_STREQ(e.text, "/car A");
  EXPECT_EQ(e.cursor, 6);
  // Going down past the newest line empties the text and returns -1. The first KEY_DOWN above had
  // nothing recalled, so it returned 0.
  EXPECT_EQ(HandleTextEditKey(&e, KEY_DOWN), -1);
  EXPECT_STREQ(e.text, "");
  EXPECT_EQ(e.cursor, 0);
  EXPECT_EQ(e.recall, -1);
}

TEST_F(TextEditing, RecallStaysAtTheOldestLineAndNeedsNoPrefix) {
  AddMessage("only", &Palette[7], -1);
  // Password mode can recall lines, unlike file name mode.
  TextEdit e = Edit(nullptr, 0, TEXT_EDIT_PASSWORD);
  HandleTextEditKey(&e, KEY_UP);
  HandleTextEditKey(&e, KEY_UP);
  EXPECT_STREQ(e.text, "only");

  // A text that has a prefix takes no part in recall, so the "/" stays and recall remains -1.
  TextEdit command = Edit("/", 1);
  HandleTextEditKey(&command, KEY_UP);
  EXPECT_STREQ(command.text, "/");
  EXPECT_EQ(command.recall, -1);
}

TEST(MessageRecall, WalksHistoryThenVisibleLinesAndDropsTheChatHead) {
  std::memset(&Messages, 0, sizeof Messages);
  // The list holds 16 visible lines, so 20 lines reach both stores. Serials start at 0 after the
  // clearing, which makes the number in a text equal to its serial.
  for (int i = 0; i < 20; ++i) AddMessage(("line " + std::to_string(i)).c_str(), nullptr, -1);
  // Lines 0 to 3 were pushed into the history, 4 to 19 are visible.
  std::string head = "^7Bob : ^8";
  std::snprintf(Messages.visible[15].text, MESSAGE_TEXT_SIZE, "%shello", head.c_str());
  Messages.visible[15].prefix = static_cast<uint8_t>(head.size());

  char buffer[96];
  std::memset(buffer, 'x', sizeof buffer);
  // -1 means that nothing has been recalled yet, so the walk starts at the newest line.
  int serial = GetOlderMessage(buffer, -1, 64);
  EXPECT_EQ(serial, 19);
  EXPECT_STREQ(buffer, "hello");
  for (int i = 5; i < 64; ++i) ASSERT_EQ(buffer[i], 0) << i;  // zero-filled within the size
  EXPECT_EQ(buffer[64], 'x');                                  // and nothing past it

  EXPECT_EQ(GetOlderMessage(buffer, 4, 64), 3);  // from the first visible line into the history
  EXPECT_STREQ(buffer, "line 3");
  EXPECT_EQ(GetOlderMessage(buffer, 0, 64), 0);  // the oldest: unchanged, buffer untouched
  EXPECT_STREQ(buffer, "line 3");
  EXPECT_EQ(GetOlderMessage(buffer, 200, 64), 19);  // a serial no line carries: the newest
  EXPECT_EQ(GetNewerMessage(buffer, 3, 64), 4);  // from the history back to the visible lines
  EXPECT_STREQ(buffer, "line 4");
  // In this direction a serial that no line carries ends the walk: the buffer is emptied and -1
  // returned, whereas GetOlderMessage starts again at the newest line.
  EXPECT_EQ(GetNewerMessage(buffer, 200, 64), -1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetOlderMessage(buffer, 7, 4), 6);  // cut to size - 1 characters
  EXPECT_STREQ(buffer, "lin");

  std::memset(&Messages, 0, sizeof Messages);
  std::strcpy(buffer, "kept");
  EXPECT_EQ(GetOlderMessage(buffer, -1, 64), -1);
  EXPECT_STREQ(buffer, "kept");
  // Without lines the buffer is left alone, although the same result of -1 came with an emptied
  // buffer above.
  EXPECT_EQ(GetNewerMessage(buffer, -1, 64), -1);
  EXPECT_STREQ(buffer, "kept");
}

// --- The clipboard ------------------------------------------------------------

TEST_F(TextEditing, CopyPutsTheWholeTextOnTheClipboardButNeverAPassword) {
  TextEdit e = Edit("/car A", 1);
  // The cursor stands right after the prefix to show that copying depends on neither: the text is
  // taken whole.
  e.cursor = 1;
  HandleTextEditKey(&e, KEY_COPY);
  EXPECT_TRUE(MemoryClipboardHasText());
  EXPECT_EQ(MemoryClipboardText(), "/car A");
  EXPECT_STREQ(e.text, "/car A");

  TextEdit password = Edit("secret", 0, TEXT_EDIT_PASSWORD);
  HandleTextEditKey(&password, KEY_COPY);
  EXPECT_EQ(MemoryClipboardText(), "/car A");
}

TEST_F(TextEditing, PasteInsertsAtTheCursorSkippingUnprintablesUntilFull) {
  ASSERT_EQ(OpenClipboard(), 1);
  SetClipboardText("12\r\n345");
  CloseClipboard();
  // A maximum of 8 allows seven characters, just enough for "ab" and the five digits. The line
  // break is skipped and does not count as refused, so no sound is played.
  TextEdit e = Edit("ab", 0, TEXT_EDIT_PLAIN, 8);
  e.cursor = 1;
  HandleTextEditKey(&e, KEY_PASTE);
  EXPECT_STREQ(e.text, "a12345b");
  EXPECT_EQ(e.cursor, 6);
  EXPECT_FALSE(InvalidKeyPlayed());

  // Four characters fit here. "1" and "2" go in, "3" is refused with the sound, and the paste ends
  // there.
  TextEdit small = Edit("ab", 0, TEXT_EDIT_PLAIN, 5);
  HandleTextEditKey(&small, KEY_PASTE);
  EXPECT_STREQ(small.text, "ab12");
  EXPECT_TRUE(InvalidKeyPlayed());

  ASSERT_EQ(OpenClipboard(), 1);
  SetClipboardText("my:car?");
  CloseClipboard();
  // Characters the mode forbids are passed over like unprintable ones, so the paste goes on after
  // the colon.
  TextEdit name = Edit(nullptr, 0, TEXT_EDIT_FILE_NAME);
  HandleTextEditKey(&name, KEY_PASTE);
  EXPECT_STREQ(name.text, "mycar");
}

TEST_F(TextEditing, AClipboardThatWillNotOpenLeavesTheTextAlone) {
  ASSERT_EQ(OpenClipboard(), 1);
  SetClipboardText("pasted");
  CloseClipboard();
  // The stored text remains while opening fails, so the last check can show that the copy did not
  // overwrite it.
  SetMemoryClipboardAvailable(false);
  TextEdit e = Edit("text");
  HandleTextEditKey(&e, KEY_PASTE);
  HandleTextEditKey(&e, KEY_COPY);
  EXPECT_STREQ(e.text, "text");
  EXPECT_EQ(e.cursor, 4);
  EXPECT_EQ(MemoryClipboardText(), "pasted");

  SetMemoryClipboardAvailable(true);
  TextEdit empty = Edit("x");
  // A clipboard that opens but holds no text is a separate case from one that will not open.
  EmptyClipboard();
  HandleTextEditKey(&empty, KEY_PASTE);
  EXPECT_STREQ(empty.text, "x");
}

// --- Function-key messages ------------------------------------------------------

TEST_F(TextEditing, APendingFunctionKeyMessageIsTypedInOnce) {
  // Pending keys count from 1 and messages from 0, so key 3 types message 2. A pending value of 0
  // means none.
  std::strcpy(FKeyMessages[2], "gg all");
  TextEdit e = Edit(nullptr);
  EXPECT_EQ(TypeFunctionKeyText(&e), 0);  // none pending
  PendingFunctionKey = 3;
  EXPECT_EQ(TypeFunctionKeyText(&e), 1);
  EXPECT_STREQ(e.text, "gg all");
  EXPECT_EQ(PendingFunctionKey, 0);
  EXPECT_EQ(TypeFunctionKeyText(&e), 0);

  PendingFunctionKey = 4;  // an empty message
  EXPECT_EQ(TypeFunctionKeyText(&e), 0);
  // The request is cleared even though there was nothing to type, so it does not come back on the
  // next call.
  EXPECT_EQ(PendingFunctionKey, 0);

  // Three characters fit, "gg ", and the "a" is refused. The result is 0 as for no message at all,
  // so 1 means that a message was typed in full.
  TextEdit small = Edit(nullptr, 0, TEXT_EDIT_PLAIN, 4);  // does not fit: stops at the refusal
  PendingFunctionKey = 3;
  EXPECT_EQ(TypeFunctionKeyText(&small), 0);
  EXPECT_STREQ(small.text, "gg ");
}

// --- Through the window procedure into the chat entry ---------------------------

Screen* KeepUpdate(Screen* s) {
  // The child runs first, so an entry that ends in this frame is already unlinked when the parent
  // returns.
  UpdateChildScreen(s);
  return s->alive ? s : nullptr;
}

// Sends window messages to WindowProc and looks at what reaches the chat entry. The parent screen
// is active at the start, so the first "t" or "/" typed opens the entry as its child.
class ChatEntryKeys : public TextEditing {
 protected:
  void SetUp() override {
    TextEditing::SetUp();
    SetupPalette();
    std::memset(&Messages, 0, sizeof Messages);
    RegisterMessageHandlers();
    ModalDialogOpen = 0;
    InitScreen(&parent, nullptr, KeepUpdate, HandleDefaultKeys);
    SetActiveScreen(&parent);
  }
  void TearDown() override {
    // The parent screen is a member of the fixture and ends with it, so the global must not go on
    // pointing to it.
    ActiveScreen = nullptr;
    ModalDialogOpen = 0;
    TextEditing::TearDown();
  }
  static void KeyDown(int vk) { WindowProc(nullptr, WM_KEYDOWN, vk, 0); }
  static void KeyUp(int vk) { WindowProc(nullptr, WM_KEYUP, vk, 0); }
  // Characters and key presses are separate messages, and no message loop turns one into the other
  // here. Type therefore sends no key state, and KeyDown enters no text.
  static void Type(const std::string& text) {
    // The cast keeps character codes above 127 positive where char is signed.
    for (char c : text) WindowProc(nullptr, WM_CHAR, static_cast<unsigned char>(c), 0);
  }
  // CTRL goes down before the key and up after it, so it counts as held while the key is handled.
  static void CtrlKey(int vk) {
    KeyDown(VK_CONTROL);
    KeyDown(vk);
    KeyUp(vk);
    KeyUp(VK_CONTROL);
  }
  static std::string NewestLine() { return Messages.count ? Messages.visible[Messages.count - 1].text : ""; }
  Screen parent;
};

TEST_F(ChatEntryKeys, WordMovesAndDeletesWithCtrlHeld) {
  Type("t");  // opens the entry empty
  ASSERT_EQ(ActiveScreen, parent.child);
  Type("one two three");
  CtrlKey(VK_LEFT);
  CtrlKey(VK_LEFT);
  EXPECT_EQ(ChatEntryEdit()->cursor, 4);
  // The cursor is at 4, before "two", so the word and the blank after it are removed.
  CtrlKey(VK_DELETE);
  EXPECT_STREQ(ChatEntryText(), "one three");
  KeyDown(VK_END);
  WindowProc(nullptr, WM_CHAR, 127, 0);  // CTRL + Backspace
  EXPECT_STREQ(ChatEntryText(), "one ");
  KeyDown(VK_HOME);
  Type("x");
  EXPECT_STREQ(ChatEntryText(), "xone ");
}

TEST_F(ChatEntryKeys, CopyAndPasteByTheirKeys) {
  Type("t");
  Type("lap 1");
  CtrlKey('C');  // copy while a dialog is open
  EXPECT_EQ(MemoryClipboardText(), "lap 1");
  KeyDown(VK_SHIFT);
  KeyDown(VK_INSERT);  // SHIFT + Insert pastes
  KeyUp(VK_INSERT);
  KeyUp(VK_SHIFT);
  CtrlKey('V');
  // Copying left the cursor at the end, so both pastes add the five characters there.
  EXPECT_STREQ(ChatEntryText(), "lap 1lap 1lap 1");
  ASSERT_EQ(OpenClipboard(), 1);
  // Replaces the copied text, so that the check after CTRL + Insert cannot pass on what CTRL + C
  // left behind.
  SetClipboardText("!");
  CloseClipboard();
  KeyDown(VK_CONTROL);
  KeyDown(VK_INSERT);  // CTRL + Insert copies
  KeyUp(VK_INSERT);
  KeyUp(VK_CONTROL);
  EXPECT_EQ(MemoryClipboardText(), "lap 1lap 1lap 1");
}

TEST_F(ChatEntryKeys, TheSlashStaysAndEnterSendsTheFinishedLine) {
  Type("/");
  ASSERT_NE(parent.child, nullptr);
  Type("\b\b ");  // neither Backspace nor a leading blank gets past the "/"
  EXPECT_STREQ(ChatEntryText(), "/");
  Type("me waves   ");
  std::strcpy(ClientInfo[OwnConnection].nameAndPlate, "Ana");
  Type("\r");
  EXPECT_EQ(ModalDialogOpen, 0);
  EXPECT_EQ(ActiveScreen, &parent);
  // Enter removes the entry at once, without a call to the parent's update.
  EXPECT_EQ(parent.child, nullptr);
  EXPECT_EQ(NewestLine(), "Ana ^8waves");

  int lines = Messages.count;
  Type("t");
  Type("never sent");
  Type("\x1b");
  EXPECT_EQ(Messages.count, lines);
  EXPECT_EQ(ModalDialogOpen, 0);
}

TEST_F(ChatEntryKeys, UpRecallsTheLastLineIntoAnEmptyEntry) {
  AddMessage("good race", &Palette[7], -1);
  Type("t");
  KeyDown(VK_UP);
  KeyUp(VK_UP);
  EXPECT_STREQ(ChatEntryText(), "good race");
  KeyDown(VK_DOWN);
  EXPECT_STREQ(ChatEntryText(), "");
}

TEST_F(ChatEntryKeys, AFunctionKeyWhileOpenIsTypedAndSentAtOnce) {
  std::strcpy(FKeyMessages[0], "hello all");
  std::strcpy(ClientInfo[OwnConnection].nameAndPlate, "Ana");
  Type("t");
  Type("> ");
  KeyDown(VK_F1);
  // The key press just records the request. The entry types the message at its next update, after
  // the "> " already there, then sends the line and closes.
  EXPECT_EQ(PendingFunctionKey, 1);
  EXPECT_EQ(KeepUpdate(&parent), &parent);  // the next frame runs the entry
  EXPECT_EQ(parent.child, nullptr);
  EXPECT_EQ(ActiveScreen, &parent);
  EXPECT_EQ(ModalDialogOpen, 0);
  EXPECT_EQ(PendingFunctionKey, 0);
  EXPECT_EQ(NewestLine(), "^7Ana : ^8> hello all");
}

}  // namespace
