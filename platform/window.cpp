/*
 * Offers a Win32-style window and message interface on top of SDL. TranslateEvent turns SDL events
 * into messages on one queue, PeekWindowMessage hands them out in order, and DispatchWindowMessage
 * passes them to the one registered window procedure. Modifier and button state is tracked from
 * the events as they are translated. The Push functions put made-up events into SDL's own queue,
 * so they take the same path as real input. Window calls check a handle against the list of live
 * windows before SDL sees it.
 */
#include "platform/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/text_encoding.h"

namespace {

// One procedure serves all windows; while it is null, dispatched messages are answered with 0.
WNDPROC windowProcedure = nullptr;
// The window created last. Translated events are addressed to it, whichever window SDL names.
SDL_Window* theWindow = nullptr;
// Belongs to theWindow; an OpenGL window must not be drawn through an SDL window surface.
bool windowHasGl = false;
HWND captureWindow = nullptr;
bool cursorClipped = false;
RECT cursorClip = {0, 0, 0, 0};
// Translated events and posted messages share this queue, so they are read in the order they were
// added.
std::deque<MSG> queue;
// A volatile sig_atomic_t is a type that a signal handler may write.
volatile std::sig_atomic_t quitSignal = 0;
// Not cleared again, so repeated signals lead to one WM_QUIT.
bool quitSignalPosted = false;
// The open, locked file while this process holds the instance lock; -1 otherwise.
int lockDescriptor = -1;
// Modifier keys as the last key event left them (SDL_Keymod bits). Taken
// from the events themselves, so events a test pushes count as typed.
Uint16 keyMods = 0;
// Mouse buttons held, as SDL_BUTTON_*MASK bits, likewise from the events.
Uint32 mouseButtons = 0;

// Sets a flag and no more, since the queue allocates memory and must not be touched from a signal
// handler. PeekWindowMessage makes the message.
void OnQuitSignal(int) { quitSignal = 1; }

// Windows created here and not yet destroyed. A handle that is not among
// them (null, or a window already destroyed) is ignored by every call, so a
// handle kept after WM_DESTROY cannot reach freed memory.
std::vector<SDL_Window*> liveWindows;

// Compares pointers without following them, so a handle to a destroyed window can be tested.
bool Live(HWND window) {
  for (SDL_Window* w : liveWindows)
    if (w == window) return true;
  return false;
}

SDL_Window* Sdl(HWND window) { return static_cast<SDL_Window*>(window); }

void Post(UINT message, WPARAM wParam, LPARAM lParam) {
  queue.push_back(MSG{static_cast<HWND>(theWindow), message, wParam, lParam});
}

// The keys with a virtual-key code of their own, outside the runs of
// letters, digits, function keys and keypad digits. Where two keys share a
// code (the two Enter keys, left and right SHIFT ...) the main one comes first.
struct NamedKey {
  SDL_Keycode key;
  int virtualKey;
};
// Order matters: KeyOfVirtualKey takes the first match, so VK_RETURN gives the main Enter key and
// not the keypad's.
const NamedKey kNamedKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},      {SDLK_TAB, VK_TAB},           {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},     {SDLK_LSHIFT, VK_SHIFT},      {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},       {SDLK_RCTRL, VK_CONTROL},     {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},           {SDLK_PAUSE, VK_PAUSE},       {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},       {SDLK_SPACE, VK_SPACE},       {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},       {SDLK_END, VK_END},           {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},           {SDLK_UP, VK_UP},             {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},           {SDLK_INSERT, VK_INSERT},     {SDLK_DELETE, VK_DELETE},
    {SDLK_KP_0, VK_NUMPAD0},        {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},   {SDLK_KP_PERIOD, VK_DECIMAL}, {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_SCROLLLOCK, VK_SCROLL}, {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},     {SDLK_COMMA, VK_OEM_COMMA},   {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},   {SDLK_SLASH, VK_OEM_2},       {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},   {SDLK_BACKSLASH, VK_OEM_5},   {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

// SDL key to Windows virtual-key code; 0 for keys the program has no code for.
int VirtualKey(SDL_Keycode key) {
  // SDL numbers the keys of these runs consecutively, so an offset is enough: F5 gives VK_F1 + 4.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  // Keypad 0 comes after keypad 9 in SDL's numbering, so it stands in the table instead.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
  for (const NamedKey& k : kNamedKeys)
    if (k.key == key) return k.virtualKey;
  return 0;
}

// The SDL key that gives the virtual-key code (the main one of a shared
// code); SDLK_UNKNOWN for a code no key gives.
SDL_Keycode KeyOfVirtualKey(int virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return SDLK_a + (virtualKey - 'A');
  if (virtualKey >= '0' && virtualKey <= '9') return SDLK_0 + (virtualKey - '0');
  if (virtualKey >= VK_F1 && virtualKey <= VK_F12) return SDLK_F1 + (virtualKey - VK_F1);
  if (virtualKey >= VK_NUMPAD0 + 1 && virtualKey <= VK_NUMPAD0 + 9) return SDLK_KP_1 + (virtualKey - VK_NUMPAD0 - 1);
  // Reached by the codes outside the runs, among them keypad 0.
  for (const NamedKey& k : kNamedKeys)
    if (k.virtualKey == virtualKey) return k.key;
  return SDLK_UNKNOWN;
}

// The digit a key types while ALT is held (top row or keypad), or -1.
int AltDigit(SDL_Keycode key) {
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return '1' + (key - SDLK_KP_1);
  if (key == SDLK_KP_0) return '0';
  return -1;
}

// The control character a key press types, or -1: Enter 13, Esc 27,
// Backspace 8 (127 with CTRL), Tab 9, CTRL + letter 1 to 26.
int ControlCharacter(SDL_Keycode key, Uint16 mod) {
  bool ctrl = (mod & KMOD_CTRL) != 0;
  switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_BACKSPACE: return ctrl ? 127 : 8;
    case SDLK_TAB: return 9;
    default: break;
  }
  // CTRL + C gives 3. With ALT held as well no control character is made.
  if (ctrl && !(mod & KMOD_ALT) && key >= SDLK_a && key <= SDLK_z) return 1 + (key - SDLK_a);
  return -1;
}

// Characters of typed UTF-8 text: the Windows-1252 code, or the Unicode
// code point when Windows-1252 has none (the handlers report those).
void PostTypedText(const char* utf8, bool altHeld) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    uint32_t cp = *p;
    // The number of continuation bytes, read from the lead byte.
    int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
    const unsigned char* start = p;
    // Keeps the payload bits of the lead byte: E2 82 AC starts with 2 and ends as 0x20AC.
    cp &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
    ++p;
    // Stops at the first byte that is no continuation, the terminator included, so a cut sequence
    // does not run past the end.
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) cp = (cp << 6) | (*p & 0x3F);
    // Digits typed with ALT held already came as WM_SYSCHAR from the key.
    if (altHeld && cp >= '0' && cp <= '9') continue;
    std::string one(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
    std::string code = Utf8ToCp1252(one);
    // A '?' may be the typed character or the sign for no code, and cp tells which. The euro sign
    // posts 0x80; U+03B1, which has no code, posts 0x3B1.
    WPARAM c = (code.size() == 1 && (code[0] != '?' || cp == '?')) ? static_cast<unsigned char>(code[0]) : cp;
    Post(altHeld ? WM_SYSCHAR : WM_CHAR, c, 1);
  }
}

// The low word of the mouse messages: held buttons together with SHIFT and CTRL from the last key
// event.
WPARAM ButtonBits(Uint32 buttons) {
  Uint16 mod = keyMods;
  WPARAM bits = 0;
  if (buttons & SDL_BUTTON_LMASK) bits |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) bits |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) bits |= MK_MBUTTON;
  if (mod & KMOD_SHIFT) bits |= MK_SHIFT;
  if (mod & KMOD_CTRL) bits |= MK_CONTROL;
  return bits;
}

// The modifier bit of a modifier key itself; 0 for the other keys.
Uint16 ModifierOfKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LALT: return KMOD_LALT;
    case SDLK_RALT: return KMOD_RALT;
    case SDLK_LCTRL: return KMOD_LCTRL;
    case SDLK_RCTRL: return KMOD_RCTRL;
    case SDLK_LSHIFT: return KMOD_LSHIFT;
    case SDLK_RSHIFT: return KMOD_RSHIFT;
    default: return 0;
  }
}

void TranslateEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      Post(WM_QUIT, 0, 0);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      SDL_Keycode key = e.key.keysym.sym;
      Uint16 mod = e.key.keysym.mod;
      bool down = e.type == SDL_KEYDOWN;
      Uint16 own = ModifierOfKey(key);
      // Gives the state just after this event, whether or not the event's own field already counts
      // the key. Left and right keys have separate bits, so releasing one SHIFT keeps the other.
      mod = down ? (mod | own) : (mod & ~own);
      keyMods = mod;
      // Releasing ALT has just cleared its bit, yet that release must still go out as WM_SYSKEYUP,
      // so the key itself counts too.
      bool alt = (mod & KMOD_ALT) != 0 || own == KMOD_LALT || own == KMOD_RALT;
      int vk = VirtualKey(key);
      if (vk) {
        UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        // Repeat count 1; bit 30 the previous state, bit 31 set on release.
        LPARAM lp = 1 | (e.key.repeat || !down ? (1 << 30) : 0) | (down ? 0 : (LPARAM(1) << 31));
        // A first press carries 1, a repeat 0x40000001 and a release 0xC0000001.
        Post(message, static_cast<WPARAM>(vk), lp);
      }
      // Characters come from presses alone.
      if (!down) break;
      int digit = (mod & KMOD_ALT) ? AltDigit(key) : -1;
      // ALT digits are posted from the key; PostTypedText skips the same digits when they come as
      // text, so they are not posted twice.
      if (digit >= 0) {
        Post(WM_SYSCHAR, static_cast<WPARAM>(digit), 1);
        break;
      }
      // Printable characters arrive separately as SDL_TEXTINPUT. Control characters are made here,
      // right behind their key message.
      int control = ControlCharacter(key, mod);
      if (control >= 0) Post(WM_CHAR, static_cast<WPARAM>(control), 1);
      break;
    }
    case SDL_TEXTINPUT:
      // A text event has no modifier field, so ALT is taken from the last key event.
      PostTypedText(e.text.text, (keyMods & KMOD_ALT) != 0);
      break;
    case SDL_MOUSEMOTION:
      // The event's own state replaces the tracked one, which corrects it if a button event was
      // missed.
      mouseButtons = e.motion.state;
      Post(WM_MOUSEMOVE, ButtonBits(mouseButtons), MakeLParam(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      UINT message;
      if (e.button.button == SDL_BUTTON_LEFT) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      else if (e.button.button == SDL_BUTTON_RIGHT) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      else if (e.button.button == SDL_BUTTON_MIDDLE) message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      else break;
      Uint32 mask = SDL_BUTTON(e.button.button);
      // Updated before the message is built, so a press counts its own button as held and a
      // release does not. Other buttons have left above and do not change the mask.
      mouseButtons = down ? (mouseButtons | mask) : (mouseButtons & ~mask);
      Post(message, ButtonBits(mouseButtons), MakeLParam(e.button.x, e.button.y));
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports reversed amounts; negating them gives the usual direction back.
      int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      int x = 0, y = 0;
      // The wheel message carries screen coordinates, unlike the move and button messages, which
      // use the event's window coordinates.
      SDL_GetGlobalMouseState(&x, &y);
      // The amount is the signed high word. The cast to 16 bits keeps the sign from spreading
      // upwards: with a WHEEL_DELTA of 120, one step back is 0xFF88.
      WPARAM wp = (static_cast<WPARAM>(static_cast<uint16_t>(steps * WHEEL_DELTA)) << 16) |
                  ButtonBits(mouseButtons);
      Post(WM_MOUSEWHEEL, wp, MakeLParam(x, y));
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // SDL sends this event for size changes made by the program as well as by the user.
          Post(WM_SIZE, SIZE_RESTORED, MakeLParam(e.window.data1, e.window.data2));
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          Post(WM_SIZE, SIZE_MINIMIZED, 0);
          break;
        case SDL_WINDOWEVENT_MOVED:
          Post(WM_MOVE, 0, MakeLParam(e.window.data1, e.window.data2));
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Post(WM_ACTIVATE, WA_ACTIVE, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Post(WM_ACTIVATE, WA_INACTIVE, 0);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          Post(WM_PAINT, 0, 0);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          Post(WM_CLOSE, 0, 0);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

// The override comes first, then the user's runtime folder. The fallback in /tmp has the user
// number in its name, so different users get different locks.
std::string LockPath() {
  if (const char* path = std::getenv("DROVENTA_INSTANCE_LOCK"); path && *path) return path;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return std::string(runtime) + "/droventa.lock";
  return "/tmp/droventa-" + std::to_string(getuid()) + ".lock";
}

}  // namespace

int InitWindowSystem() {
  // Makes repeated calls harmless: SDL counts starts of a subsystem, and the count stays at one.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return 1;
  // The program handles SIGINT and SIGTERM itself (InstallQuitSignals).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The hint has to be set before this call, because SDL installs its handlers while starting.
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? 1 : 0;
}

void SetWindowProcedure(WNDPROC procedure) { windowProcedure = procedure; }

HWND CreatePlatformWindow(const char* title, int x, int y, int width, int height, bool opengl) {
  if (!InitWindowSystem()) return nullptr;
  // Created hidden; ShowPlatformWindow brings it up once the caller has finished setting it up.
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | (opengl ? SDL_WINDOW_OPENGL : 0);
  std::string utf8 = Cp1252ToUtf8(title ? title : "");
  // Width and height are raised to at least 1.
  SDL_Window* w = SDL_CreateWindow(utf8.c_str(), x, y, width > 0 ? width : 1, height > 0 ? height : 1, flags);
  if (!w) return nullptr;
  liveWindows.push_back(w);
  theWindow = w;
  windowHasGl = opengl;
  // SDL sends SDL_TEXTINPUT while text input is started, and WM_CHAR for printable characters
  // depends on it.
  SDL_StartTextInput();
  return static_cast<HWND>(w);
}

void DestroyPlatformWindow(HWND window) {
  if (!Live(window)) return;
  // Called directly, not queued, while the window is still live, so the handler can use the handle
  // one last time.
  if (windowProcedure) windowProcedure(window, WM_DESTROY, 0, 0);
  if (captureWindow == window) ReleaseMouseCapture();
  // Off the list before SDL frees it, so later calls with this handle are ignored.
  std::erase(liveWindows, Sdl(window));
  SDL_DestroyWindow(Sdl(window));
  // Compares the address without using the freed window.
  if (Sdl(window) == theWindow) theWindow = nullptr;
}

void ShowPlatformWindow(HWND window, bool show) {
  if (!Live(window)) return;
  if (show) {
    SDL_ShowWindow(Sdl(window));
    SDL_RaiseWindow(Sdl(window));
  } else {
    SDL_HideWindow(Sdl(window));
  }
}

void SetWindowFramed(HWND window, bool framed) {
  if (Live(window)) SDL_SetWindowBordered(Sdl(window), framed ? SDL_TRUE : SDL_FALSE);
}

void SetWindowPosition(HWND window, int x, int y) {
  if (Live(window)) SDL_SetWindowPosition(Sdl(window), x, y);
}

void SetWindowClientSize(HWND window, int width, int height) {
  if (Live(window)) SDL_SetWindowSize(Sdl(window), width > 0 ? width : 1, height > 0 ? height : 1);
}

void GetClientRect(HWND window, RECT* out) {
  int w = 0, h = 0;
  // A window that is not live gives an empty rectangle.
  if (Live(window)) SDL_GetWindowSize(Sdl(window), &w, &h);
  *out = RECT{0, 0, w, h};
}

// SDL reports the client area, so the borders are added outwards. A client area of 800 x 600 at
// 100,100 with a top border of 30 and others of 5 gives 95, 70, 905, 705.
void GetWindowRect(HWND window, RECT* out) {
  int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
  if (Live(window)) {
    SDL_GetWindowPosition(Sdl(window), &x, &y);
    SDL_GetWindowSize(Sdl(window), &w, &h);
    SDL_GetWindowBordersSize(Sdl(window), &top, &left, &bottom, &right);  // 0s when unknown
  }
  *out = RECT{x - left, y - top, x + w + right, y + h + bottom};
}

void GetDesktopSize(int* width, int* height) {
  SDL_DisplayMode mode;
  // Asks for the first display. If that fails or gives no size, 1024 x 768 stands in, so callers
  // can divide by the result.
  if (InitWindowSystem() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    *width = mode.w;
    *height = mode.h;
  } else {
    *width = 1024;
    *height = 768;
  }
}

namespace {
void (*messageReadHook)(void* argument) = nullptr;
void* messageReadHookArgument = nullptr;
bool readingMessages = false;  // between the first peek of a round and the one that finds the queue empty
}  // namespace

void SetMessageReadHook(void (*hook)(void* argument), void* argument) {
  messageReadHook = hook;
  messageReadHookArgument = argument;
}

int PeekWindowMessage(MSG* out) {
  if (!readingMessages) {
    // Set before the hook runs, so a hook that peeks messages itself does not start the hook
    // again.
    readingMessages = true;
    if (messageReadHook) messageReadHook(messageReadHookArgument);
  }
  // Turns the signal handler's flag into a message at a point where the queue may be changed.
  if (quitSignal && !quitSignalPosted) {
    quitSignalPosted = true;
    // No window is named, so this works before one exists and after it is gone.
    queue.push_back(MSG{nullptr, WM_QUIT, 0, 0});
  }
  // SDL is asked when the queue has run dry. The loop goes on past events that give no message and
  // stops at the first that gives one or more, such as a key press with its character.
  if (queue.empty() && SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_Event e;
    while (queue.empty() && SDL_PollEvent(&e)) TranslateEvent(e);
  }
  if (queue.empty()) {
    // Ends the round; the next peek calls the hook again.
    readingMessages = false;
    return 0;
  }
  *out = queue.front();
  queue.pop_front();
  return 1;
}

LRESULT DispatchWindowMessage(const MSG* message) {
  if (!windowProcedure) return 0;
  return windowProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM, LPARAM) {
  // Closing destroys the window unless the window procedure handles WM_CLOSE without passing it on
  // to here.
  if (message == WM_CLOSE) DestroyPlatformWindow(window);
  return 0;
}

void PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Joins the queue behind what is already there, but is read before any input SDL still holds,
  // since SDL is polled once the queue is empty.
  queue.push_back(MSG{window, message, wParam, lParam});
}

void SetMouseCapture(HWND window) {
  captureWindow = window;
  SDL_CaptureMouse(SDL_TRUE);  // not every video driver can; the record above still holds
}

void ReleaseMouseCapture() {
  // SDL's capture is undone if one was recorded; calling this without a capture does nothing.
  if (captureWindow) SDL_CaptureMouse(SDL_FALSE);
  captureWindow = nullptr;
}

HWND MouseCaptureWindow() { return captureWindow; }

void ClipCursorToRect(const RECT* rect) {
  // Recorded even without a window, so GetCursorClip still answers.
  cursorClipped = rect != nullptr;
  if (rect) cursorClip = *rect;
  if (!theWindow) return;
  if (rect) {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(theWindow, &wx, &wy);
    // SDL wants the rectangle relative to the window: with the window at 100,50, the screen
    // rectangle 110, 60, 310, 260 becomes 10, 10 with size 200 x 200. It is worked out from the
    // present position, so a moved window needs a new call.
    SDL_Rect r{rect->left - wx, rect->top - wy, rect->right - rect->left, rect->bottom - rect->top};
    SDL_SetWindowMouseRect(theWindow, &r);
  } else {
    SDL_SetWindowMouseRect(theWindow, nullptr);
  }
}

bool GetCursorClip(RECT* out) {
  // Copies the rectangle while a clip is set; otherwise out is left alone. A null out just asks
  // whether there is one.
  if (cursorClipped && out) *out = cursorClip;
  return cursorClipped;
}

void SetCursorPosition(int x, int y) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_WarpMouseGlobal(x, y);
}

namespace {
// Kept here so that the answer does not depend on SDL being started.
bool cursorShown = true;
}  // namespace

void ShowSystemCursor(bool show) {
  cursorShown = show;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool IsSystemCursorShown() { return cursorShown; }

void InstallQuitSignals() {
  // Zeroed, so SA_RESTART is not set and a signal may end a blocking call with EINTR. The socket
  // calls in platform/net.cpp retry for that reason.
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int AcquireInstanceLock() {
  // Already held by this process; a second open would conflict with its own lock.
  if (lockDescriptor >= 0) return 1;
  // O_NOFOLLOW: a link planted at the lock's name is not followed.
  int fd = open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A lock file that cannot be opened counts as success, so the program still starts where the
  // folder is not writable.
  if (fd < 0) return 1;
  // LOCK_NB returns at once instead of waiting for the other instance to end.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return 0;
  }
  // Kept open for as long as the lock is wanted. The system drops the lock when the process ends,
  // even by a crash, so a file left behind blocks nobody.
  lockDescriptor = fd;
  return 1;
}

void ReleaseInstanceLock() {
  if (lockDescriptor < 0) return;
  // The file stays on disk; the lock on it counts, not its existence.
  flock(lockDescriptor, LOCK_UN);
  close(lockDescriptor);
  lockDescriptor = -1;
}

void FillWindowSurface(HWND window, int r, int g, int b) {
  // SDL does not allow a window surface on a window that uses OpenGL.
  if (!Live(window) || (Sdl(window) == theWindow && windowHasGl)) return;
  SDL_Surface* surface = SDL_GetWindowSurface(Sdl(window));
  if (!surface) return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, Uint8(r), Uint8(g), Uint8(b)));
  SDL_UpdateWindowSurface(Sdl(window));
}

namespace {

// Null for a dead or OpenGL window, which turns the pixel calls below into no-ops. SDL owns the
// surface, so callers must not free it.
SDL_Surface* ConsoleSurface(HWND window) {
  if (!Live(window) || (Sdl(window) == theWindow && windowHasGl)) return nullptr;
  return SDL_GetWindowSurface(Sdl(window));
}

}  // namespace

void SetWindowPixel(HWND window, int x, int y, uint32_t colour) {
  SDL_Surface* surface = ConsoleSurface(window);
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return;
  // Red is the lowest byte, then green, then blue: 0x0000FF is pure red.
  Uint32 pixel = SDL_MapRGB(surface->format, Uint8(colour), Uint8(colour >> 8), Uint8(colour >> 16));
  SDL_Rect r = {x, y, 1, 1};
  // Changes the surface alone; the screen shows it after ShowWindowSurface.
  SDL_FillRect(surface, &r, pixel);
}

uint32_t GetWindowPixel(HWND window, int x, int y) {
  SDL_Surface* surface = ConsoleSurface(window);
  // Outside the surface the result is 0, the same as black.
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  // Rows are pitch bytes apart, which may be more than width times pixel size.
  const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
  // Zeroed first, because a format of 2 or 3 bytes fills just a part of it.
  Uint32 pixel = 0;
  int bpp = surface->format->BytesPerPixel;
  std::memcpy(&pixel, row + x * bpp, bpp > 4 ? 4 : bpp);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  Uint8 r, g, b;
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  // The same byte order that SetWindowPixel takes.
  return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

void ShowWindowSurface(HWND window) {
  if (ConsoleSurface(window)) SDL_UpdateWindowSurface(Sdl(window));
}

namespace {

// What the pushed events have held down so far, so that each event carries
// the modifier and button state a real one would.
Uint16 pushedMods = 0;
Uint32 pushedButtons = 0;

Uint32 PushedWindowId() { return theWindow ? SDL_GetWindowID(theWindow) : 0; }

Uint8 SdlButton(int button) {
  // Here 2 is right and 3 is middle, while SDL counts middle as 2 and right as 3. Other numbers
  // give 0, which PushMouseButtonEvent refuses.
  return button == 1 ? SDL_BUTTON_LEFT : button == 2 ? SDL_BUTTON_RIGHT : button == 3 ? SDL_BUTTON_MIDDLE : 0;
}

}  // namespace

int PushKeyEvent(int virtualKey, bool down) {
  SDL_Keycode key = KeyOfVirtualKey(virtualKey);
  if (key == SDLK_UNKNOWN || !SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  Uint16 own = ModifierOfKey(key);
  // Changed before the event is built, so a press of SHIFT already carries its own bit and keys
  // pushed after it carry it too.
  pushedMods = down ? (pushedMods | own) : (pushedMods & ~own);
  SDL_Event e = {};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = PushedWindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = pushedMods;
  // SDL returns 0 for a filtered event and a negative number for a failure; both become 0.
  return SDL_PushEvent(&e) == 1 ? 1 : 0;
}

int PushTextEvent(const char* utf8) {
  if (!utf8 || !SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  SDL_Event e = {};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = PushedWindowId();
  // Cuts text that is longer than the event's fixed field, terminator included.
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  return SDL_PushEvent(&e) == 1 ? 1 : 0;
}

int PushMouseMotionEvent(int x, int y, int dx, int dy) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  SDL_Event e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = PushedWindowId();
  // Buttons pushed down earlier count as held, so a press followed by motion reads as a drag.
  e.motion.state = pushedButtons;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return SDL_PushEvent(&e) == 1 ? 1 : 0;
}

int PushMouseButtonEvent(int button, bool down, int x, int y) {
  Uint8 b = SdlButton(button);
  if (!b || !SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  // SDL_BUTTON turns a number into its mask bit: right is 3 and gives 1 << 2 = 4.
  pushedButtons = down ? (pushedButtons | SDL_BUTTON(b)) : (pushedButtons & ~SDL_BUTTON(b));
  SDL_Event e = {};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = PushedWindowId();
  e.button.button = b;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return SDL_PushEvent(&e) == 1 ? 1 : 0;
}
