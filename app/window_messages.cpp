/*
 * Turns window messages into key codes, held-key flags and the mouse record, and passes them to
 * the active screen or the host console. RegisterMessageHandlers fills a table that WindowProc
 * searches for each message. OnKeyDown keeps the held-key state and runs the program-wide keys,
 * while OnChar takes characters; both send codes on through DeliverKey. OnMouse updates Mouse and
 * calls the active screen directly. OnKeyDown, OnChar and OnKeyUp share AltHeld and the ALT
 * digits, so a character code typed with ALT held is delivered when ALT is released.
 */
#include "app/window_messages.h"

#include <cstdio>
#include <initializer_list>

#include "ui/button_list.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "app/main_window.h"
#include "ui/message_list.h"
#include "ui/screen.h"
#include "app/slash_command.h"
#include "app/startup.h"
#include "app/startup_display_mode.h"
#include "app/command_line.h"
#include "base/config.h"
#include "base/fixed_math.h"
#include "base/language.h"
#include "sound/sound_samples.h"
#include "gfx/engine/display_setup.h"
#include "gfx/palette.h"
#include "net/host_console.h"
#include "net/network_debug.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "race/game_state.h"
#include "world/fkey_messages.h"
#include "world/world.h"

MouseState Mouse;
int32_t ShiftHeld = 0, CtrlHeld = 0, AltHeld = 0, PageUpHeld = 0, PageDownHeld = 0;
// Indexed by code - KEY_UP, so the four arrow key codes must be consecutive, starting at KEY_UP.
int32_t ArrowHeld[4] = {0, 0, 0, 0};
// Function key 1 to 12 pressed while a modal dialog was open; 0 means none.
int32_t PendingFunctionKey = 0;

namespace {

struct HandlerEntry {
  UINT message;
  MessageHandler handler;
};

HandlerEntry handlers[MAX_MESSAGE_HANDLERS];
int handlerCount = 0;

// ASCII digits without a terminator; altDigitCount tells how many are valid.
char altDigits[3];
int altDigitCount = 0;

bool fkeyMessageSent = false;  // no function-key message yet
uint32_t lastFKeyMessageTick = 0;

// While this is false the last-press values below mean nothing.
bool havePress = false;
int32_t lastPressButton = 0, lastPressX = 0, lastPressY = 0, lastPressTick = 0;

LRESULT OnSize(HWND, UINT, WPARAM, LPARAM) { return OnWindowSized(); }

bool DisplayMaySwitch() {
  return (ProgramMode == MODE_NORMAL || ProgramMode == MODE_DEDICATED) && !(CurrentWorld && CurrentWorld->IsLoading());
}

void ErrorBeep() { StartSound(13, 0.5f, 0.5f); }

// A translated message format is used only when it holds exactly the one
// conversion of the English text ("%s" or "%d"), so a language file cannot
// make the formatting read arguments that are not there.
const char* CheckedFormat(const char* format, char conversion, const char* english) {
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    // "%%" prints a percent sign and reads no argument, so "100%% %d" still counts as one
    // conversion.
    if (p[1] == '%') {
      ++p;
      continue;
    }
    // Only the bare conversion passes. "%5d" falls back to English because p[1] is '5', and so
    // does a '%' at the very end, where p[1] is the zero byte.
    if (p[1] != conversion) return english;
    ++conversions;
    ++p;
  }
  return conversions == 1 ? format : english;
}

}  // namespace

int AddMessageHandler(UINT message, MessageHandler handler) {
  if (handlerCount < MAX_MESSAGE_HANDLERS) handlers[handlerCount++] = HandlerEntry{message, handler};
  return 1;
}

int MessageHandlerCount() { return handlerCount; }

void RegisterMessageHandlers() {
  // Starting from zero drops handlers added earlier, so extra ones must be added after this call.
  // The entries below take 19 of the 64 places.
  handlerCount = 0;
  AddMessageHandler(WM_ACTIVATE, OnActivate);
  AddMessageHandler(WM_PAINT, OnPaint);
  AddMessageHandler(WM_DESTROY, OnDestroy);
  AddMessageHandler(WM_KEYDOWN, OnKeyDown);
  AddMessageHandler(WM_SYSKEYDOWN, OnKeyDown);
  AddMessageHandler(WM_KEYUP, OnKeyUp);
  AddMessageHandler(WM_SYSKEYUP, OnKeyUp);
  AddMessageHandler(WM_CHAR, OnChar);
  AddMessageHandler(WM_SYSCHAR, OnChar);
  for (UINT m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP,
                 WM_MBUTTONUP, WM_MOUSEWHEEL})
    AddMessageHandler(m, OnMouse);
  AddMessageHandler(WM_EXITSIZEMOVE, OnSize);
  AddMessageHandler(WM_SIZE, OnSize);
  Mouse.x = 0;
  Mouse.y = 0;
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The search stops at the first match, so a later entry for the same message is not reached.
  for (int i = 0; i < handlerCount; ++i)
    if (handlers[i].message == message) return handlers[i].handler(window, message, wParam, lParam);
  return DefWindowProc(window, message, wParam, lParam);
}

void ResetInputState() {
  altDigitCount = 0;
  fkeyMessageSent = false;
  // Enough to forget the last press: OnMouse tests this flag before it looks at the button, place
  // and tick.
  havePress = false;
  Mouse = MouseState{};
  ShiftHeld = CtrlHeld = AltHeld = PageUpHeld = PageDownHeld = 0;
  for (int32_t& a : ArrowHeld) a = 0;
  PendingFunctionKey = 0;
}

void DeliverKey(int32_t code) {
  // A key that cancels a drag is used up here and reaches neither the console nor the screen.
  if (CancelDrag()) return;
  if (ProgramMode == MODE_NOGFX || ProgramMode == MODE_INVISIBLE) {
    ConsoleKey(code);
    return;
  }
  // The screen gets a pointer to this local parameter, which is valid only during the call.
  if (ActiveScreen && ActiveScreen->input) ActiveScreen->input(ActiveScreen, INPUT_KEY, &code);
}

LRESULT OnActivate(HWND, UINT, WPARAM wParam, LPARAM) {
  // The low word holds the activation state and the high word the minimised flag, so the high word
  // is masked off.
  if ((wParam & 0xFFFF) != WA_INACTIVE) {
    StartControllers();
  } else {
    // After the focus is lost the key releases go to another window, so a modifier left set here
    // would stay held on return.
    CtrlHeld = 0;
    ShiftHeld = 0;
    AltHeld = 0;
    StopControllers();
  }
  return 0;
}

LRESULT OnPaint(HWND, UINT, WPARAM, LPARAM) {
  if (ProgramMode == MODE_NOGFX) ConsolePaint();
  return 0;
}

LRESULT OnDestroy(HWND window, UINT, WPARAM, LPARAM) {
  // The graphics device draws into this window: it goes first, while the
  // window still exists (shutdown's own stop then finds nothing to do).
  if (window == MainWindow) StopGraphics();
  RequestQuit();
  return 0;
}

LRESULT OnKeyDown(HWND, UINT, WPARAM wParam, LPARAM) {
  int v = static_cast<int>(wParam);
  bool replay = MprPlayback || GameState == GAME_REPLAY;

  // Function keys without SHIFT are handled here. With SHIFT they go on to the switch, where F4
  // and above have their own actions.
  if (v >= VK_F1 && v <= VK_F12 && !ShiftHeld) {
    int n = v - VK_F1 + 1;
    if (AltHeld) {
      // View modes count from 0, so ALT+F1 selects mode 0 and ALT+F12 mode 11.
      SelectViewMode(n - 1);
      return 0;
    }
    if (replay) {
      if (n > 3) return 0;
      // F1 to F3 reach the screen as keys below.
    } else {
      if (ModalDialogOpen) {
        PendingFunctionKey = n;
        return 0;
      }
      uint32_t now = GetTickCount();
      // The unsigned subtraction stays right when the tick count wraps. A refused key leaves the
      // time alone, so repeated presses do not extend the 500 ms wait.
      if (!fkeyMessageSent || now - lastFKeyMessageTick > 500) {
        DoSlashCommand(FKeyMessages[n - 1]);
        fkeyMessageSent = true;
        lastFKeyMessageTick = now;
      } else {
        ErrorBeep();
      }
      return 0;
    }
  } else if (AltHeld) {
    // With ALT held no other key gets past this point. That includes the auto-repeat of ALT
    // itself, which would otherwise clear the digits typed so far.
    return 0;
  }

  bool maySwitch = DisplayMaySwitch();
  switch (v) {
    case VK_BACK:
      break;
    case VK_TAB:
      if (CtrlHeld) {
        CfgScreenOptions ^= 0x800;
        AddMessage((CfgScreenOptions & 0x800) ? TXT_3a_ctabshwr : TXT_3a_ctabhidr, &Palette[16], -1);
      }
      break;
    case VK_SHIFT:
      ShiftHeld = 1;
      break;
    case VK_CONTROL:
      CtrlHeld = 1;
      break;
    case VK_MENU:
      AltHeld = 1;
      // Each new press of ALT starts a new character code.
      altDigitCount = 0;
      break;
    case VK_PRIOR:
    case VK_NEXT:
      (v == VK_PRIOR ? PageUpHeld : PageDownHeld) = 1;
      DeliverKey(v);
      break;
    case VK_END:
      DeliverKey(KEY_END);
      break;
    case VK_HOME:
      DeliverKey(KEY_HOME);
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_RIGHT:
    case VK_LEFT: {
      int32_t code = v == VK_UP ? KEY_UP : v == VK_DOWN ? KEY_DOWN : v == VK_RIGHT ? KEY_RIGHT : KEY_LEFT;
      // A modal dialog keeps the arrows out of ArrowHeld, but KeyState and the delivered code
      // still follow the key.
      if (!ModalDialogOpen) ArrowHeld[code - KEY_UP] = 1;
      KeyState[code] = 1;
      DeliverKey(code);
      break;
    }
    case VK_INSERT:
      DeliverKey(CtrlHeld ? KEY_COPY : ShiftHeld ? KEY_PASTE : KEY_INSERT);
      break;
    case VK_DELETE:
      KeyState[VK_DELETE] = 1;
      DeliverKey(KEY_DELETE);
      break;
    case 'C':
      if (!CtrlHeld) KeyState['C'] = 1;
      else if (ModalDialogOpen) DeliverKey(KEY_COPY);
      else ToggleMouseClip();
      break;
    case 'H':
      if (CtrlHeld) ClearMessages();
      else KeyState['H'] = 1;
      break;
    case 'V':
      if (CtrlHeld) DeliverKey(KEY_PASTE);
      else KeyState['V'] = 1;
      break;
    case VK_F1:
    case VK_F1 + 1:
    case VK_F1 + 2:
      DeliverKey(KEY_F1 + (v - VK_F1));
      break;
    case VK_F1 + 3:
      if (maySwitch) {
        // The same key goes both ways: CfgStartWindowed decides between the current display mode
        // and the window.
        if (CfgStartWindowed) SelectDisplayMode(DisplayModeIndex);
        else SelectWindowedMode();
      }
      break;
    case VK_F1 + 4:
      BindLanguageSlots();
      // ApplyLanguageRules stores English as an empty name, and then no language file is loaded.
      if (CfgLanguage[0]) LoadLanguage(CfgLanguage);
      break;
    case VK_F1 + 7: {
      NetworkDebug = !NetworkDebug;
      char text[64];
      std::snprintf(text, sizeof text, CheckedFormat(TXT_3a_shf8nwdb, 's', "SHIFT+F8 - network debug - %s"), NetworkDebug ? TXT_3a_on_buttn : TXT_3a_off_butt);
      AddMessage(text, &Palette[15], -1);
      break;
    }
    case VK_F1 + 8:
    case VK_F1 + 9:
    case VK_F1 + 10:
    case VK_F1 + 11:
      // F9 to F12 give the indices 0 to 3.
      if (maySwitch) SelectQuickMode(QuickModeIndex[v - (VK_F1 + 8)]);
      break;
    default:
      if (v >= 0 && v < 256) KeyState[v] = 1;
      break;
  }
  return 0;
}

LRESULT OnKeyUp(HWND, UINT, WPARAM wParam, LPARAM) {
  int v = static_cast<int>(wParam);
  switch (v) {
    case VK_SHIFT:
      ShiftHeld = 0;
      break;
    case VK_CONTROL:
      CtrlHeld = 0;
      break;
    case VK_MENU: {
      AltHeld = 0;
      if (altDigitCount > 0) {
        int code = 0;
        // The digits are read as decimal: '2', '3', '3' gives 2, 23, then 233.
        for (int i = 0; i < altDigitCount; ++i) code = code * 10 + (altDigits[i] - '0');
        altDigitCount = 0;
        // Control codes, 127 and values above 255 are dropped, so 999 delivers nothing.
        if ((code >= 32 && code <= 126) || (code >= 128 && code <= 255)) DeliverKey(code);
      }
      break;
    }
    case VK_PRIOR:
      PageUpHeld = 0;
      break;
    case VK_NEXT:
      PageDownHeld = 0;
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_RIGHT:
    case VK_LEFT: {
      int32_t code = v == VK_UP ? KEY_UP : v == VK_DOWN ? KEY_DOWN : v == VK_RIGHT ? KEY_RIGHT : KEY_LEFT;
      ArrowHeld[code - KEY_UP] = 0;
      KeyState[code] = 0;
      break;
    }
    default:
      if (v >= 0 && v < 256) KeyState[v] = 0;
      break;
  }
  return 0;
}

LRESULT OnChar(HWND, UINT, WPARAM wParam, LPARAM) {
  if (wParam > 255) {
    char text[48];
    // Masking the top bit keeps the number from printing as negative.
    std::snprintf(text, sizeof text, CheckedFormat(TXT_3a_unknownk, 'd', "Unknown key %d"), static_cast<int>(wParam & 0x7FFFFFFF));
    AddMessage(text, &Palette[11], -1);
    return 0;
  }
  int c = static_cast<int>(wParam);
  if (AltHeld && c >= '0' && c <= '9') {
    // A fourth digit only beeps; the first three stay and are delivered on release.
    if (altDigitCount < 3) altDigits[altDigitCount++] = static_cast<char>(c);
    else ErrorBeep();
    return 0;
  }
  DeliverKey(c);
  return 0;
}

LRESULT OnMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Mouse.wheel = 0;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // Capture lets the button release arrive here even when the pointer has left the window.
      SetMouseCapture(window);
      KeyState[message == WM_LBUTTONDOWN ? 1 : 2] = 1;
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      ReleaseMouseCapture();
      KeyState[message == WM_LBUTTONUP ? 1 : 2] = 0;
      break;
    case WM_MBUTTONDOWN:
      KeyState[3] = 1;
      SetMouseCapture(window);
      // The middle button returns before the mouse record is updated, so it shows only in KeyState
      // and the screen is not called.
      return 0;
    case WM_MBUTTONUP:
      KeyState[3] = 0;
      ReleaseMouseCapture();
      return 0;
    case WM_MOUSEWHEEL: {
      // The wheel movement is the signed high word of wParam; only its direction is used, however
      // large it is.
      int steps = HighSigned(static_cast<LPARAM>(wParam));
      if (steps > 0) {
        KeyState[4] = 1;
        Mouse.wheel = 1;
      } else if (steps < 0) {
        KeyState[5] = 1;
        Mouse.wheel = 2;
      } else {
        return 0;
      }
      break;
    }
    default:
      break;
  }

  // Wheel messages carry screen coordinates, not window ones, so they must not overwrite the
  // position.
  if (message != WM_MOUSEWHEEL) {
    int x = LowSigned(lParam), y = HighSigned(lParam);
    Mouse.dx = x - Mouse.x;
    Mouse.dy = y - Mouse.y;
    Mouse.x = x;
    Mouse.y = y;
  }

  Mouse.leftDown = (wParam & MK_LBUTTON) ? 1 : 0;
  Mouse.rightDown = (wParam & MK_RBUTTON) ? 1 : 0;
  Mouse.press = 0;
  Mouse.doubleClick = 0;
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
    int32_t button = message == WM_LBUTTONDOWN ? 1 : 2;
    // The modifiers are added to the button number: left with CTRL gives 5, right with CTRL and
    // SHIFT gives 14.
    Mouse.press = button + (CtrlHeld ? 4 : 0) + (ShiftHeld ? 8 : 0);
    // A double click needs the same button at exactly the same position within fewer than 200
    // units of FrameTick. Every press is then remembered, so a quick third press counts as a
    // double click too.
    if (havePress && lastPressButton == button && lastPressX == Mouse.x && lastPressY == Mouse.y &&
        FrameTick - lastPressTick < 200)
      Mouse.doubleClick = button;
    havePress = true;
    lastPressButton = button;
    lastPressX = Mouse.x;
    lastPressY = Mouse.y;
    lastPressTick = FrameTick;
  }
  Mouse.release = message == WM_LBUTTONUP ? 1 : message == WM_RBUTTONUP ? 2 : 0;

  if (ActiveScreen && ActiveScreen->input) ActiveScreen->input(ActiveScreen, INPUT_MOUSE, &Mouse);
  return 0;
}
