/*
 * Feeds hand-made window messages to WindowProc with a null window and checks what reaches the
 * active screen, the message list, the settings and the key-state table. The small senders below
 * pick the message kind Windows would use, and RecordInput, installed as the screen's input
 * callback, collects keys and mouse events in two vectors. The handlers keep their state in
 * globals that outlive a test, so the fixture puts a known start in place before each one. Time
 * comes from a fake tick count and from FrameTick, so throttling and double clicks are tested
 * without waiting.
 */
#include "net/multiplayer_state.h"
#include "net/individual_packets.h"
#include "app/window_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "app/main_window.h"
#include "ui/message_list.h"
#include "ui/screen.h"
#include "app/startup_display_mode.h"
#include "app/command_line.h"
#include "base/config.h"
#include "base/crc32.h"
#include "gfx/device_caps.h"
#include "base/fixed_math.h"
#include "input/game_controllers.h"
#include "input/head_tracking.h"
#include "base/language.h"
#include "sound/sound_output.h"
#include "sound/sound_samples.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "gfx/palette.h"
#include "net/host_console.h"
#include "net/network_debug.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "race/game_state.h"
#include "world/fkey_messages.h"
#include "world/world.h"

namespace {

// Both vectors are file-level because RecordInput is a plain function without access to the
// fixture. SetUp empties them, and tests that loop over cases clear keys themselves.
std::vector<int32_t> keys;
std::vector<MouseState> mice;

// The type tells what data points to: an int32_t for a key, a MouseState for the mouse. The value
// is copied out at once, so no test depends on the pointer after the call. Other types are not
// recorded.
void RecordInput(Screen*, int32_t type, void* data) {
  if (type == INPUT_KEY) keys.push_back(*static_cast<int32_t*>(data));
  if (type == INPUT_MOUSE) mice.push_back(*static_cast<MouseState*>(data));
}

Screen* KeepUpdate(Screen* s) { return s; }

// Windows sends the WM_SYS variants for ALT itself and for keys pressed while ALT is down. AltHeld
// is read before WindowProc runs, so it is still 0 when ALT goes down, which is why VK_MENU is
// tested separately.
void KeyDown(int vk) { WindowProc(nullptr, vk == VK_MENU || AltHeld ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 0); }
void KeyUp(int vk) { WindowProc(nullptr, vk == VK_MENU || AltHeld ? WM_SYSKEYUP : WM_KEYUP, vk, 0); }
void Char(WPARAM c) { WindowProc(nullptr, AltHeld ? WM_SYSCHAR : WM_CHAR, c, 0); }
// The buttons argument is the MK_ mask of what is held after the event, so release messages pass 0
// for the button that went up.
void MouseMessage(UINT message, WPARAM buttons, int x, int y) {
  WindowProc(nullptr, message, buttons, MakeLParam(x, y));
}

// Copies the shown texts in list order, oldest first, so one comparison checks the number, the
// order and the wording.
std::vector<std::string> MessageTexts() {
  std::vector<std::string> out;
  for (int i = 0; i < Messages.count; ++i) out.push_back(Messages.visible[i].text);
  return out;
}

class WindowMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Message colours are checked as pointers into Palette, so the palette has to be set up first.
    SetupPalette();
    std::memset(&Messages, 0, sizeof Messages);
    std::memset(KeyState, 0, sizeof KeyState);
    std::memset(FKeyMessages, 0, sizeof FKeyMessages);
    keys.clear();
    mice.clear();
    ResetInputState();
    // This runs before each test, yet the handler-table test expects 19 entries, so registering
    // must start from an empty table and not append.
    RegisterMessageHandlers();
    ProgramMode = MODE_NORMAL;
    ModalDialogOpen = 0;
    GameState = GAME_NONE;
    MprPlayback = 0;
    CurrentWorld = nullptr;
    CfgStartWindowed = 0;
    CfgScreenOptions = 6656;
    FrameTick = 1000;
    // The clock starts at 50 ms, below the 500 ms throttle, which lets the function-key test show
    // that the first message needs no earlier waiting time.
    SetFakeTickCount(true, 50);
    InitScreen(&screen, nullptr, KeepUpdate, RecordInput);
    SetActiveScreen(&screen);
  }
  void TearDown() override {
    SetFakeTickCount(false, 0);
    // The active screen is a member of the fixture and dies with it, so the global pointer must
    // not outlive the test.
    ActiveScreen = nullptr;
  }
  Screen screen;
};

TEST_F(WindowMessages, AltWithUpToThreeDigitsTypesThatCharacter) {
  // 065 gives 65, while codes under 32 and code 127 deliver nothing. In 2335 the fourth digit is
  // ignored, which leaves 233.
  struct Case {
    const char* digits;
    std::vector<int32_t> delivered;
  } cases[] = {{"065", {65}}, {"10", {}},   {"233", {233}}, {"126", {126}}, {"127", {}},
               {"32", {32}},  {"31", {}},   {"0", {}},      {"2335", {233}}, {"", {}}};
  for (const Case& c : cases) {
    keys.clear();
    KeyDown(VK_MENU);
    // ALT is down, so the digits travel as WM_SYSCHAR and are collected. Had they been passed on
    // as ordinary characters, 065 would leave 48, 54 and 53 in keys instead of 65.
    for (const char* d = c.digits; *d; ++d) Char(static_cast<unsigned char>(*d));
    KeyUp(VK_MENU);
    EXPECT_EQ(keys, c.delivered) << c.digits;
  }
  // Other characters typed with ALT held are delivered as they come.
  keys.clear();
  KeyDown(VK_MENU);
  Char('a');
  KeyUp(VK_MENU);
  EXPECT_EQ(keys, std::vector<int32_t>{'a'});
}

TEST_F(WindowMessages, FunctionKeyMessagesAreThrottledTo500Ms) {
  std::strcpy(FKeyMessages[0], "See you at the line");
  std::strcpy(ClientInfo[OwnConnection].nameAndPlate, "Ana");
  KeyDown(VK_F1);  // the very first one is sent even right after start
  // Only 300 ms after the first message at 50, so this press adds nothing to the list.
  SetFakeTickCount(true, 350);
  KeyDown(VK_F1);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"^7Ana : ^8See you at the line"});
  // 851 is 801 ms after the message that was sent and 501 ms after the press that was dropped, so
  // it passes the limit counted from either.
  SetFakeTickCount(true, 851);
  KeyDown(VK_F1);
  EXPECT_EQ(Messages.count, 2);
  // A function key used for its message is consumed and does not also reach the screen.
  EXPECT_TRUE(keys.empty());
}

TEST_F(WindowMessages, FunctionKeyWithADialogOpenIsLeftForTheDialog) {
  std::strcpy(FKeyMessages[2], "third");
  ModalDialogOpen = 1;
  KeyDown(VK_F1 + 2);
  // The pending key is counted from 1 while the message slots are counted from 0: F3 uses slot 2
  // and leaves 3 here.
  EXPECT_EQ(PendingFunctionKey, 3);
  EXPECT_EQ(Messages.count, 0);
  EXPECT_TRUE(keys.empty());
}

TEST_F(WindowMessages, DuringAReplayOnlyF1ToF3ReachTheScreen) {
  // Slot 4 belongs to F5. With a text in it, a message count of 0 must come from the replay and
  // not from an empty slot.
  std::strcpy(FKeyMessages[4], "fifth");
  for (int replayKind = 0; replayKind < 2; ++replayKind) {
    // A replay is recognised in two ways: by the game state, or by MprPlayback while the state
    // still says race. Both must filter the keys alike.
    GameState = replayKind == 0 ? GAME_REPLAY : GAME_RACE;
    MprPlayback = replayKind == 1;
    keys.clear();
    KeyDown(VK_F1 + 4);  // F5
    KeyDown(VK_F1 + 1);  // F2
    KeyDown(VK_MENU);
    KeyDown(VK_F1 + 2);  // ALT+F3 selects a view mode, delivers nothing
    KeyUp(VK_MENU);
    EXPECT_EQ(keys, std::vector<int32_t>{KEY_F2});
    EXPECT_EQ(Messages.count, 0);
  }
}

TEST_F(WindowMessages, ShiftF4SwitchesTheDisplayUnlessATrackLoads) {
  std::strcpy(FKeyMessages[3], "fourth");
  KeyDown(VK_F1 + 3);  // F4 alone: its message, no display switch
  EXPECT_EQ(CfgStartWindowed, 0);
  EXPECT_EQ(Messages.count, 1);
  // SHIFT stays down to the end of the test, so each later F4 counts as SHIFT+F4.
  KeyDown(VK_SHIFT);
  KeyDown(VK_F1 + 3);
  EXPECT_EQ(CfgStartWindowed, 1);
  KeyDown(VK_F1 + 3);
  EXPECT_EQ(CfgStartWindowed, 0);
  World* loading = new World;  // large: not on the stack
  // A world in phase 5 counts as still loading. The setting is 0 at this point, so an unwanted
  // switch would show as 1.
  loading->phase = 5;
  CurrentWorld = loading;
  KeyDown(VK_F1 + 3);
  EXPECT_EQ(CfgStartWindowed, 0);
  // The global is cleared before the delete so that it never points to freed memory. It also
  // leaves ProgramMode as the only thing that can block the last press.
  CurrentWorld = nullptr;
  delete loading;
  ProgramMode = MODE_NOGFX;
  KeyDown(VK_F1 + 3);
  EXPECT_EQ(CfgStartWindowed, 0);
}

TEST_F(WindowMessages, ShiftF9ToF12SelectTheQuickModes) {
  // SetUp does not reset the quick modes, so the test saves them and copies them back at the end.
  const int32_t saved[4] = {QuickModeIndex[0], QuickModeIndex[1], QuickModeIndex[2], QuickModeIndex[3]};
  // F9 to F12 use slots 0 to 3. Slot 0 equals the present mode, slot 1 holds -1 for no mode, and
  // slot 2 names a different one.
  QuickModeIndex[0] = 0;
  QuickModeIndex[1] = -1;
  QuickModeIndex[2] = 2;
  DisplayModeIndex = 0;
  KeyDown(VK_SHIFT);
  KeyDown(VK_F1 + 8);  // the present full-screen mode: nothing to do
  EXPECT_EQ(DisplayModeIndex, 0);
  KeyDown(VK_F1 + 9);  // no such mode
  EXPECT_EQ(DisplayModeIndex, 0);
  KeyDown(VK_F1 + 10);
  EXPECT_EQ(DisplayModeIndex, 2);
  CfgStartWindowed = 1;
  // Slot 2 already matches DisplayModeIndex, but the windowed setting alone makes this a real
  // change back to full screen.
  KeyDown(VK_F1 + 10);  // the same index, but from a window
  EXPECT_EQ(CfgStartWindowed, 0);
  std::memcpy(QuickModeIndex, saved, sizeof saved);
}

// Without SHIFT these keys would stand for their stored messages; with it they are delivered as
// keys, just as in a replay.
TEST_F(WindowMessages, ShiftWithF1ToF3DeliversTheirKeys) {
  KeyDown(VK_SHIFT);
  KeyDown(VK_F1);
  KeyDown(VK_F1 + 2);
  KeyUp(VK_SHIFT);
  EXPECT_EQ(keys, (std::vector<int32_t>{KEY_F1, KEY_F3}));
  EXPECT_EQ(ShiftHeld, 0);
}

TEST_F(WindowMessages, NavigationKeysAndTheirKeyStates) {
  // The arrows use entries 256 to 259, above the virtual-key codes, while Delete uses its own code
  // 46. Page Up and Page Down are delivered as 33 and 34, which are their virtual-key codes.
  struct Case {
    int vk;
    int32_t delivered;
    int state;  // KeyState entry set while down, -1 none
  } cases[] = {{VK_UP, KEY_UP, 256},     {VK_DOWN, KEY_DOWN, 257}, {VK_RIGHT, KEY_RIGHT, 258},
               {VK_LEFT, KEY_LEFT, 259}, {VK_DELETE, KEY_DELETE, 46}, {VK_HOME, KEY_HOME, -1},
               {VK_END, KEY_END, -1},    {VK_PRIOR, 33, -1},        {VK_NEXT, 34, -1},
               {VK_INSERT, KEY_INSERT, -1}};
  for (const Case& c : cases) {
    keys.clear();
    KeyDown(c.vk);
    EXPECT_EQ(keys, std::vector<int32_t>{c.delivered}) << c.vk;
    if (c.state >= 0) {
      EXPECT_EQ(KeyState[c.state], 1) << c.vk;
    }
    KeyUp(c.vk);
    if (c.state >= 0) {
      EXPECT_EQ(KeyState[c.state], 0) << c.vk;
    }
  }
  // Page Up is also tracked in a flag of its own, which has to follow both press and release.
  KeyDown(VK_PRIOR);
  EXPECT_EQ(PageUpHeld, 1);
  KeyUp(VK_PRIOR);
  EXPECT_EQ(PageUpHeld, 0);
}

TEST_F(WindowMessages, ArrowsMoveTheCameraOnlyWithoutADialog) {
  KeyDown(VK_UP);
  EXPECT_EQ(ArrowHeld[0], 1);
  KeyUp(VK_UP);
  EXPECT_EQ(ArrowHeld[0], 0);
  // The dialog takes only the camera movement away: ArrowHeld stays 0, but the key state is set
  // and the key is still delivered. Index 3 is left, in the same order as entries 256 to 259.
  ModalDialogOpen = 1;
  KeyDown(VK_LEFT);
  EXPECT_EQ(ArrowHeld[3], 0);
  EXPECT_EQ(KeyState[259], 1);
  EXPECT_EQ(keys.back(), KEY_LEFT);
}

TEST_F(WindowMessages, ControlCombinations) {
  CfgScreenOptions = 0;
  KeyDown(VK_CONTROL);
  KeyDown(VK_INSERT);
  KeyDown('V');
  // Gives CTRL+H something to remove; the count of 0 below would otherwise prove nothing.
  AddMessage("old line", &Palette[7], -1);
  KeyDown('H');
  EXPECT_EQ(Messages.count, 0);
  KeyDown(VK_TAB);
  // CTRL+TAB toggles this single bit, and because the options start at 0 the whole value can be
  // compared. The second press clears it and adds the second message.
  EXPECT_EQ(CfgScreenOptions, 0x800);
  KeyDown(VK_TAB);
  KeyUp(VK_CONTROL);
  KeyDown(VK_SHIFT);
  KeyDown(VK_INSERT);
  KeyUp(VK_SHIFT);
  EXPECT_EQ(keys, (std::vector<int32_t>{KEY_COPY, KEY_PASTE, KEY_PASTE}));
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"CTRL+TAB - show results", "CTRL+TAB - hide results"}));
  EXPECT_EQ(Messages.visible[0].colour, &Palette[16]);
  // Letters used in a CTRL combination must not appear as held keys as well.
  EXPECT_EQ(KeyState['V'], 0);
  EXPECT_EQ(KeyState['H'], 0);
}

TEST_F(WindowMessages, PlainLetterKeysOnlySetTheirKeyState) {
  for (int vk : {int('C'), int('H'), int('V'), int('A'), VK_SPACE, VK_F1 + 5}) {
    // F6 alone would stand for its stored message. With SHIFT it has no such use and only sets its
    // key state, like the letters.
    if (vk == VK_F1 + 5) KeyDown(VK_SHIFT);
    KeyDown(vk);
    EXPECT_EQ(KeyState[vk], 1) << vk;
    KeyUp(vk);
    EXPECT_EQ(KeyState[vk], 0) << vk;
    KeyUp(VK_SHIFT);
  }
  EXPECT_TRUE(keys.empty());
}

TEST_F(WindowMessages, CtrlCTogglesTheMouseClipOfThePresentMode) {
  // Windowed and full-screen play each have their own clip bit, and CTRL+C toggles the one that
  // belongs to the present mode.
  struct Case {
    int32_t windowed;
    int32_t bit;
    const char* where;
  } cases[] = {{1, 0x100, "window"}, {0, 0x200, "full screen"}};
  for (const Case& c : cases) {
    std::memset(&Messages, 0, sizeof Messages);
    CfgStartWindowed = c.windowed;
    CfgScreenOptions = 0;
    KeyDown(VK_CONTROL);
    KeyDown('C');
    EXPECT_EQ(CfgScreenOptions, c.bit);
    KeyDown('C');
    KeyUp(VK_CONTROL);
    EXPECT_EQ(CfgScreenOptions, 0);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{std::string("CTRL+C - mouse clipped to ") + c.where,
                                                        std::string("CTRL+C - free mouse when in ") + c.where}));
    EXPECT_EQ(Messages.visible[0].colour, &Palette[18]);
  }
  // In a dialog CTRL+C copies instead.
  ModalDialogOpen = 1;
  KeyDown(VK_CONTROL);
  KeyDown('C');
  EXPECT_EQ(CfgScreenOptions, 0);
  // The vector has not been cleared since the start of the test, so this also shows that the
  // toggles above delivered no key.
  EXPECT_EQ(keys, std::vector<int32_t>{KEY_COPY});
}

TEST_F(WindowMessages, ShiftF8FlipsTheNetworkDebugFlag) {
  NetworkDebug = 0;
  KeyDown(VK_SHIFT);
  KeyDown(VK_F1 + 7);
  // Two presses bring the flag back to 0, so the two messages are what proves that it was on in
  // between.
  KeyDown(VK_F1 + 7);
  EXPECT_EQ(NetworkDebug, 0);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"SHIFT+F8 - network debug - On",
                                                      "SHIFT+F8 - network debug - Off"}));
  EXPECT_EQ(Messages.visible[0].colour, &Palette[15]);
}

TEST_F(WindowMessages, CharactersAboveTheCodePageAreReportedAndDropped) {
  Char('x');
  // 937 does not fit in one byte, so it goes to the message list as a number and not to the
  // screen.
  Char(937);
  EXPECT_EQ(keys, std::vector<int32_t>{'x'});
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Unknown key 937"});
  EXPECT_EQ(Messages.visible[0].colour, &Palette[11]);
}

TEST_F(WindowMessages, TranslatedFormatWithOtherConversionsIsNotUsed) {
  const char* saved = TXT_3a_unknownk;
  // A translation is used only if its one conversion is a single %d; a literal %% is allowed.
  // Anything else falls back to the English text, since %s or a second %d would make the
  // formatting read an argument that does not match.
  struct Case {
    const char* translation;
    const char* shown;
  } cases[] = {{"Taste %d unbekannt", "Taste 300 unbekannt"},
               {"Taste %s", "Unknown key 300"},
               {"%d %d", "Unknown key 300"},
               {"100%% %d", "100% 300"},
               {"keine Zahl", "Unknown key 300"}};
  for (const Case& c : cases) {
    std::memset(&Messages, 0, sizeof Messages);
    TXT_3a_unknownk = c.translation;
    // 300 is above 255, so it takes the unknown-key path that uses the format.
    Char(300);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.shown}) << c.translation;
  }
  TXT_3a_unknownk = saved;
}

TEST_F(WindowMessages, DoubleClickNeedsTheSameButtonPlaceAndUnder200Ms) {
  // Each press is measured against the one before it. 1150 comes 150 ms after 1000 and counts;
  // 1350 comes exactly 200 ms later and does not; 1400 is one pixel off; 1450 is another button;
  // 1500 repeats that one and gives 2, the code for the right button.
  struct Press {
    UINT message;
    int x, y;
    int32_t tick;
    int32_t doubleClick;
  } presses[] = {{WM_LBUTTONDOWN, 10, 10, 1000, 0}, {WM_LBUTTONDOWN, 10, 10, 1150, 1},
                 {WM_LBUTTONDOWN, 10, 10, 1350, 0}, {WM_LBUTTONDOWN, 11, 10, 1400, 0},
                 {WM_RBUTTONDOWN, 11, 10, 1450, 0}, {WM_RBUTTONDOWN, 11, 10, 1500, 2}};
  for (const Press& p : presses) {
    FrameTick = p.tick;
    MouseMessage(p.message, p.message == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, p.x, p.y);
    EXPECT_EQ(mice.back().doubleClick, p.doubleClick) << p.tick;
  }
}

TEST_F(WindowMessages, PressAndReleaseCodes) {
  // The press code is 1 for left or 2 for right, plus 4 with CTRL and 8 with SHIFT: left with both
  // gives 1 + 4 + 8 = 13. Moving with a button held reports the button as down but no new press.
  struct Case {
    int32_t ctrl, shift;
    UINT message;
    WPARAM buttons;
    int32_t press, release, left, right;
  } cases[] = {{0, 0, WM_LBUTTONDOWN, MK_LBUTTON, 1, 0, 1, 0}, {1, 0, WM_LBUTTONDOWN, MK_LBUTTON, 5, 0, 1, 0},
               {0, 1, WM_RBUTTONDOWN, MK_RBUTTON, 10, 0, 0, 1}, {1, 1, WM_LBUTTONDOWN, MK_LBUTTON, 13, 0, 1, 0},
               {0, 0, WM_LBUTTONUP, 0, 0, 1, 0, 0},             {0, 0, WM_RBUTTONUP, 0, 0, 2, 0, 0},
               {0, 0, WM_MOUSEMOVE, MK_LBUTTON, 0, 0, 1, 0}};
  for (const Case& c : cases) {
    // The modifiers are set in the globals and not in the button mask, so a code such as 5 can
    // only come from CtrlHeld.
    CtrlHeld = c.ctrl;
    ShiftHeld = c.shift;
    MouseMessage(c.message, c.buttons, 40, 30);
    const MouseState& m = mice.back();
    EXPECT_EQ(m.press, c.press) << c.message;
    EXPECT_EQ(m.release, c.release) << c.message;
    EXPECT_EQ(m.leftDown, c.left) << c.message;
    EXPECT_EQ(m.rightDown, c.right) << c.message;
  }
}

TEST_F(WindowMessages, MovementGivesDifferencesAndCaptureFollowsTheButtons) {
  // Sets the reference position; the next event at 90, 70 is then 10 to the left and 20 down.
  MouseMessage(WM_MOUSEMOVE, 0, 100, 50);
  MouseMessage(WM_LBUTTONDOWN, MK_LBUTTON, 90, 70);
  EXPECT_EQ(mice.back().dx, -10);
  EXPECT_EQ(mice.back().dy, 20);
  EXPECT_EQ(MouseCaptureWindow(), nullptr);  // no window here; capture is by window
  EXPECT_EQ(KeyState[1], 1);
  MouseMessage(WM_LBUTTONUP, 0, 90, 70);
  EXPECT_EQ(KeyState[1], 0);
  // Coordinates outside the client area are signed.
  MouseMessage(WM_MOUSEMOVE, 0, -5, -7);
  // MakeLParam keeps 16 bits for each coordinate, so reading -5 without its sign would give 65531.
  EXPECT_EQ(mice.back().x, -5);
  EXPECT_EQ(mice.back().y, -7);
}

TEST_F(WindowMessages, WheelStepKeepsThePositionAndSetsItsKeyState) {
  MouseMessage(WM_MOUSEMOVE, 0, 100, 50);
  MouseMessage(WM_MOUSEMOVE, 0, 103, 54);
  // The wheel step sits in the upper half of wParam. The position 900, 900 must be ignored: the
  // event repeats the last known place and its difference of 3.
  WindowProc(nullptr, WM_MOUSEWHEEL, static_cast<WPARAM>(WHEEL_DELTA) << 16, MakeLParam(900, 900));
  EXPECT_EQ(mice.back().wheel, 1);
  EXPECT_EQ(mice.back().x, 103);
  EXPECT_EQ(mice.back().dx, 3);
  EXPECT_EQ(KeyState[4], 1);
  // The cast to 16 bits keeps the sign of the negative step from spreading into the bits above it.
  // Turning back is reported as 2 with key state 5, against 1 and 4 for forward.
  WindowProc(nullptr, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-WHEEL_DELTA)) << 16, 0);
  EXPECT_EQ(mice.back().wheel, 2);
  EXPECT_EQ(KeyState[5], 1);
  size_t seen = mice.size();
  WindowProc(nullptr, WM_MOUSEWHEEL, 0, 0);  // a zero step is dropped
  EXPECT_EQ(mice.size(), seen);
  MouseMessage(WM_MOUSEMOVE, 0, 103, 54);
  // The step belongs to one event only, so the next movement reports none.
  EXPECT_EQ(mice.back().wheel, 0);
}

TEST_F(WindowMessages, MiddleButtonIsOnlySeenInTheKeyState) {
  MouseMessage(WM_MBUTTONDOWN, MK_MBUTTON, 5, 5);
  // The entry is 3 and not VK_MBUTTON, which is 4, because the wheel uses entry 4.
  EXPECT_EQ(KeyState[3], 1);
  MouseMessage(WM_MBUTTONUP, 0, 5, 5);
  EXPECT_EQ(KeyState[3], 0);
  EXPECT_TRUE(mice.empty());
}

TEST_F(WindowMessages, ConsoleModesSendKeysToTheHostConsoleAndMiceToTheScreen) {
  ConsoleInit();
  for (int mode : {MODE_NOGFX, MODE_INVISIBLE}) {
    ProgramMode = mode;
    Char('k');
    KeyDown(VK_END);  // KEY_END is not a character the console takes
    // Escape empties the command line; without that the line would read "ko". The second Escape
    // leaves it empty for the next mode.
    Char(27);
    Char('o');
    EXPECT_STREQ(ConsoleCommandLine(), "o");
    Char(27);
    MouseMessage(WM_MOUSEMOVE, 0, 1, 2);
  }
  EXPECT_TRUE(keys.empty());
  // One mouse event for each of the two modes: only keys are diverted to the console.
  EXPECT_EQ(mice.size(), 2u);
}

TEST_F(WindowMessages, KeysWithoutAnActiveScreenGoNowhere) {
  ActiveScreen = nullptr;
  Char('a');
  MouseMessage(WM_LBUTTONDOWN, MK_LBUTTON, 1, 1);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(mice.empty());
}

TEST_F(WindowMessages, DeactivationClearsTheModifiersAndDestroyQuits) {
  KeyDown(VK_SHIFT);
  KeyDown(VK_CONTROL);
  KeyDown(VK_MENU);
  // A window that loses the focus may never see the keys go up, so modifiers left set would stick
  // when the user comes back.
  WindowProc(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(ShiftHeld + CtrlHeld + AltHeld, 0);
  WindowProc(nullptr, WM_ACTIVATE, WA_CLICKACTIVE, 0);
  QuitRequested = 0;
  WindowProc(nullptr, WM_DESTROY, 0, 0);
  EXPECT_EQ(QuitRequested, 1);
  // Cleared again so that no later test finds a pending quit request.
  QuitRequested = 0;
}

int extraCalls = 0;
LRESULT Extra(HWND, UINT, WPARAM, LPARAM) {
  ++extraCalls;
  // 7 differs from the 0 that WindowProc gives for a message without a handler, so the result
  // shows whether Extra ran.
  return 7;
}

TEST_F(WindowMessages, HandlerTableHoldsAtMost64AndTheFirstMatchWins) {
  EXPECT_EQ(MessageHandlerCount(), 19);
  EXPECT_EQ(AddMessageHandler(WM_KEYDOWN, Extra), 1);  // behind the registered one
  KeyDown('A');
  EXPECT_EQ(extraCalls, 0);
  // 20 entries are taken, so only 44 of these 60 fit, for messages 0x400 to 0x400 + 43. The call
  // returns 1 even for those that did not fit, so its result does not show whether a handler was
  // stored.
  for (int i = 0; i < 60; ++i) EXPECT_EQ(AddMessageHandler(0x400 + i, Extra), 1);
  EXPECT_EQ(MessageHandlerCount(), 64);
  EXPECT_EQ(WindowProc(nullptr, 0x400 + 43, 0, 0), 7);  // the 64th
  EXPECT_EQ(WindowProc(nullptr, 0x400 + 44, 0, 0), 0);  // did not fit
  EXPECT_EQ(extraCalls, 1);
}

}  // namespace
