// The platform window under SDL's offscreen driver: SDL events pushed by
// the test come out of the queue as the program's messages.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window.h"
#include "support/temp_folder.h"

namespace {

// Collects the WM_DESTROY messages handed to RecordDestroy. It is a global because the window
// procedure is a plain function with no context pointer.
std::vector<MSG> destroyed;

LRESULT RecordDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) destroyed.push_back(MSG{window, message, wParam, lParam});
  return 0;
}

// Gives each test an OpenGL window of 320 by 240 and an empty message queue. The Push methods put
// raw SDL events for that window into SDL's queue, and Drain or DrainInput reads back the messages
// made from them.
class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    SetWindowProcedure(RecordDestroy);
    // Destroying the previous test's window in TearDown may have recorded a message, so the list
    // is emptied here.
    destroyed.clear();
    window = CreatePlatformWindow("Droventa", 64, 32, 320, 240, true);
    ASSERT_NE(window, nullptr);
    // Creating the window makes messages of its own; they are dropped so that a test sees only
    // what it causes.
    Drain();
  }
  void TearDown() override {
    // The pointer is null when creation failed or when the test has destroyed the window itself.
    if (window) DestroyPlatformWindow(window);
    Drain();
  }

  std::vector<MSG> Drain() {
    std::vector<MSG> out;
    MSG m;
    while (PeekWindowMessage(&m)) out.push_back(m);
    return out;
  }

  // Messages other than those SDL makes on its own (paint, activate, size).
  std::vector<MSG> DrainInput() {
    std::vector<MSG> out;
    for (const MSG& m : Drain())
      if (m.message != WM_PAINT && m.message != WM_ACTIVATE && m.message != WM_SIZE && m.message != WM_MOVE)
        out.push_back(m);
    return out;
  }

  // The window handle is the SDL_Window pointer in another type. SDL events name their window by
  // this number, not by the pointer.
  Uint32 Id() const { return SDL_GetWindowID(static_cast<SDL_Window*>(window)); }

  void PushKey(bool down, SDL_Keycode key, Uint16 mod = 0) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = Id();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    // The scancode is looked up from the key, so both fields of the event describe the same key.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }

  void PushText(const char* utf8) {
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = Id();
    // The event holds a fixed array; SDL_strlcpy cuts longer text to fit and always terminates it.
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
  }

  void PushButton(bool down, Uint8 button, int x, int y) {
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = Id();
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }

  void PushWindowEvent(Uint8 event, int a = 0, int b = 0) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = Id();
    e.window.event = event;
    e.window.data1 = a;
    e.window.data2 = b;
    SDL_PushEvent(&e);
  }

  HWND window = nullptr;
};

TEST_F(WindowEvents, WindowHasTheProgramTitleAndClientSize) {
  EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(window)), "Droventa");
  EXPECT_TRUE(SDL_GetWindowFlags(static_cast<SDL_Window*>(window)) & SDL_WINDOW_OPENGL);
  // The client area leaves out the frame, so right and bottom are compared with the very sizes
  // asked for.
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240);
  SetWindowClientSize(window, 640, 480);
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
}

TEST_F(WindowEvents, KeysArriveAsVirtualKeyCodes) {
  // Letters and digits use the code of their upper-case character (c gives 67, 7 gives 55), and
  // keypad digits count from 96, so keypad 3 gives 99. Left and right SHIFT or CONTROL are not
  // told apart: the left SHIFT gives 16 and the right CONTROL gives 17.
  struct Case {
    SDL_Keycode key;
    int vk;
  } cases[] = {{SDLK_DELETE, 46}, {SDLK_c, 67},     {SDLK_PAGEUP, 33},  {SDLK_PAGEDOWN, 34}, {SDLK_F1, 112},
               {SDLK_F12, 123},   {SDLK_UP, 38},    {SDLK_LEFT, 37},    {SDLK_LSHIFT, 16},   {SDLK_RCTRL, 17},
               {SDLK_INSERT, 45}, {SDLK_HOME, 36},  {SDLK_END, 35},     {SDLK_7, 55},        {SDLK_KP_3, 99},
               {SDLK_TAB, 9},     {SDLK_SPACE, 32}, {SDLK_ESCAPE, 27},  {SDLK_MINUS, 189},   {SDLK_SLASH, 191}};
  for (const Case& c : cases) {
    PushKey(true, c.key);
    PushKey(false, c.key);
    std::vector<MSG> got = DrainInput();
    // Keys such as TAB and ESCAPE also produce a WM_CHAR, so only the key messages are kept for
    // the count.
    std::vector<MSG> keys;
    for (const MSG& m : got)
      if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) keys.push_back(m);
    ASSERT_EQ(keys.size(), 2u) << "key " << c.key;
    EXPECT_EQ(keys[0].message, WM_KEYDOWN);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(c.vk)) << "key " << c.key;
    EXPECT_EQ(keys[1].message, WM_KEYUP);
    EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>(c.vk));
  }
}

TEST_F(WindowEvents, TypedCharactersArriveAsWindows1252Codes) {
  // These keys give their character from the key press alone, with no text event. CONTROL with a
  // letter gives the letter's place in the alphabet, so c gives 3, and CONTROL turns BACKSPACE
  // from 8 into 127.
  struct KeyCase {
    SDL_Keycode key;
    Uint16 mod;
    WPARAM character;
  } keys[] = {{SDLK_RETURN, 0, 13}, {SDLK_ESCAPE, 0, 27}, {SDLK_BACKSPACE, 0, 8},
              {SDLK_BACKSPACE, KMOD_LCTRL, 127}, {SDLK_TAB, 0, 9}, {SDLK_c, KMOD_LCTRL, 3}};
  for (const KeyCase& c : keys) {
    PushKey(true, c.key, c.mod);
    std::vector<MSG> chars;
    for (const MSG& m : DrainInput())
      if (m.message == WM_CHAR) chars.push_back(m);
    ASSERT_EQ(chars.size(), 1u) << "key " << c.key;
    EXPECT_EQ(chars[0].wParam, c.character);
    // The release and its messages are cleared away so that the next round counts only its own
    // character.
    PushKey(false, c.key);
    DrainInput();
  }
  // The UTF-8 bytes C3 A9 (é) become the single code 0xE9, and the euro sign becomes 0x80 as in
  // Windows-1252. Omega falls back to its Unicode number 937, so a WM_CHAR value can exceed 255.
  struct TextCase {
    const char* utf8;
    std::vector<WPARAM> codes;
  } texts[] = {{"a", {97}}, {"Az", {65, 122}}, {"\xC3\xA9", {0xE9}}, {"\xE2\x82\xAC", {0x80}},
               {"?", {63}}, {"\xCE\xA9", {937}}};  // Omega has no Windows-1252 code
  for (const TextCase& c : texts) {
    PushText(c.utf8);
    std::vector<WPARAM> got;
    for (const MSG& m : DrainInput())
      if (m.message == WM_CHAR) got.push_back(m.wParam);
    EXPECT_EQ(got, c.codes) << c.utf8;
  }
}

TEST_F(WindowEvents, DigitsTypedWithAltHeldArriveAsSystemCharacters) {
  PushKey(true, SDLK_LALT, 0);
  // The press itself yields both WM_SYSKEYDOWN 54 and WM_SYSCHAR '6', which is why the text event
  // that follows must add nothing.
  PushKey(true, SDLK_6, KMOD_LALT);
  PushText("6");  // the text SDL may add for the same key is not doubled
  PushKey(false, SDLK_6, KMOD_LALT);
  // Keypad 5 has the code 101, which is 96 + 5. Its release is not pushed, so no WM_SYSKEYUP 101
  // is expected.
  PushKey(true, SDLK_KP_5, KMOD_LALT);
  PushKey(false, SDLK_LALT, KMOD_LALT);
  std::vector<MSG> got = DrainInput();
  std::vector<std::pair<UINT, WPARAM>> seen;
  for (const MSG& m : got) seen.emplace_back(m.message, m.wParam);
  std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_SYSKEYDOWN, 18}, {WM_SYSKEYDOWN, 54}, {WM_SYSCHAR, '6'}, {WM_SYSKEYUP, 54},
      {WM_SYSKEYDOWN, 101}, {WM_SYSCHAR, '5'}, {WM_SYSKEYUP, 18}};
  EXPECT_EQ(seen, expected);
}

TEST_F(WindowEvents, MouseButtonsPositionsAndWheelSign) {
  PushButton(true, SDL_BUTTON_LEFT, 10, 20);
  PushButton(false, SDL_BUTTON_LEFT, 11, 21);
  PushButton(true, SDL_BUTTON_RIGHT, 5, 6);
  PushButton(true, SDL_BUTTON_MIDDLE, 7, 8);
  PushButton(false, SDL_BUTTON_MIDDLE, 7, 8);
  PushButton(false, SDL_BUTTON_RIGHT, 5, 6);
  std::vector<MSG> got = DrainInput();
  // The right button is held while the middle one is clicked, and the six messages must keep the
  // order of the pushes.
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
  // The position is packed into lParam, with x in the low half and y in the high half, both read
  // as signed numbers.
  EXPECT_EQ(LowSigned(got[0].lParam), 10);
  EXPECT_EQ(HighSigned(got[0].lParam), 20);
  // The flags in wParam describe the buttons after the event: the left bit is set on the press and
  // already gone on the release.
  EXPECT_TRUE(got[0].wParam & MK_LBUTTON);
  EXPECT_EQ(got[1].message, WM_LBUTTONUP);
  EXPECT_FALSE(got[1].wParam & MK_LBUTTON);
  EXPECT_EQ(got[2].message, WM_RBUTTONDOWN);
  EXPECT_TRUE(got[2].wParam & MK_RBUTTON);
  EXPECT_EQ(got[3].message, WM_MBUTTONDOWN);
  EXPECT_EQ(got[4].message, WM_MBUTTONUP);
  EXPECT_EQ(got[5].message, WM_RBUTTONUP);

  // A flipped direction reverses the sign, so y = 1 then counts as a turn the other way. The size
  // of the turn must be a whole multiple of WHEEL_DELTA.
  struct WheelCase {
    int y;
    Uint32 direction;
    int sign;
  } wheels[] = {{1, SDL_MOUSEWHEEL_NORMAL, 1}, {-2, SDL_MOUSEWHEEL_NORMAL, -1}, {1, SDL_MOUSEWHEEL_FLIPPED, -1}};
  for (const WheelCase& c : wheels) {
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = Id();
    e.wheel.y = c.y;
    e.wheel.direction = c.direction;
    SDL_PushEvent(&e);
    std::vector<MSG> w = DrainInput();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].message, WM_MOUSEWHEEL);
    // The turn sits in the high half of wParam. HighSigned keeps its sign, where a plain unsigned
    // shift would turn a negative value into a large positive one.
    int delta = HighSigned(static_cast<LPARAM>(w[0].wParam));
    EXPECT_EQ(delta > 0 ? 1 : -1, c.sign);
    EXPECT_EQ(std::abs(delta) % WHEEL_DELTA, 0);
  }
}

TEST_F(WindowEvents, SizeMoveActivateAndClose) {
  PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
  PushWindowEvent(SDL_WINDOWEVENT_MOVED, 100, 50);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  // Drain is used here because DrainInput would remove the very messages under test.
  std::vector<MSG> got = Drain();
  bool sized = false, moved = false;
  std::vector<WPARAM> activations;
  // SDL may add size and move messages of its own, so the loop looks for the pushed values instead
  // of counting messages.
  for (const MSG& m : got) {
    if (m.message == WM_SIZE && LowSigned(m.lParam) == 800 && HighSigned(m.lParam) == 600) sized = true;
    if (m.message == WM_MOVE && LowSigned(m.lParam) == 100 && HighSigned(m.lParam) == 50) moved = true;
    if (m.message == WM_ACTIVATE) activations.push_back(m.wParam);
  }
  EXPECT_TRUE(sized);
  EXPECT_TRUE(moved);
  ASSERT_GE(activations.size(), 2u);
  // Only the last two activations belong to the pushed focus events; earlier ones may come from
  // SDL.
  EXPECT_EQ(activations[activations.size() - 2], WA_INACTIVE);
  EXPECT_EQ(activations.back(), WA_ACTIVE);

  // Closing: WM_CLOSE, whose default handling destroys the window.
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  // Starts with message 0, so the assertion below fails if no WM_CLOSE arrived.
  MSG close{};
  for (const MSG& m : Drain())
    if (m.message == WM_CLOSE) close = m;
  ASSERT_EQ(close.message, WM_CLOSE);
  // Reading WM_CLOSE does not destroy the window; the default handling does. WM_DESTROY reaches
  // the window procedure during this call, so it is recorded without another drain.
  DefWindowProc(close.hwnd, close.message, close.wParam, close.lParam);
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0].hwnd, window);
  // The handle kept after WM_DESTROY is ignored from now on.
  RECT client = {1, 1, 1, 1};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 0);
  SetWindowClientSize(window, 5, 5);
  ShowPlatformWindow(window, true);
  DestroyPlatformWindow(window);
  // Still 1: destroying the same handle again must not send a second WM_DESTROY.
  EXPECT_EQ(destroyed.size(), 1u);
  // Keeps TearDown from destroying the window once more.
  window = nullptr;
}

TEST_F(WindowEvents, CaptureAndCursorClipAreKept) {
  SetMouseCapture(window);
  EXPECT_EQ(MouseCaptureWindow(), window);
  ReleaseMouseCapture();
  EXPECT_EQ(MouseCaptureWindow(), nullptr);

  // The rectangle matches the area of the fixture's window: 64 + 320 = 384 and 32 + 240 = 272.
  RECT clip = {64, 32, 384, 272}, read = {};
  ClipCursorToRect(&clip);
  ASSERT_TRUE(GetCursorClip(&read));
  EXPECT_EQ(read.left, 64);
  EXPECT_EQ(read.bottom, 272);
  // A null rectangle lifts the clip, after which GetCursorClip reports that there is none.
  ClipCursorToRect(nullptr);
  EXPECT_FALSE(GetCursorClip(&read));

  int w = 0, h = 0;
  GetDesktopSize(&w, &h);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
}

TEST_F(WindowEvents, PostedMessagesComeFirstInOrder) {
  // The values 1 and 2 tell this WM_PAINT from one that SDL causes. Messages are peeked one by
  // one, since DrainInput would drop WM_PAINT.
  PostWindowMessage(window, WM_PAINT, 1, 2);
  PostWindowMessage(window, WM_NULL, 3, 4);
  MSG m;
  ASSERT_TRUE(PeekWindowMessage(&m));
  EXPECT_EQ(m.message, WM_PAINT);
  EXPECT_EQ(m.wParam, 1u);
  ASSERT_TRUE(PeekWindowMessage(&m));
  EXPECT_EQ(m.message, WM_NULL);
  EXPECT_EQ(m.lParam, 4);
}

// The harness's own pushes travel the road of real events: every virtual-key
// code comes back as itself, typed text as characters, and the keys and
// buttons still held go with the later events.
TEST_F(WindowEvents, PushedInputComesBackAsTheMessagesOfARealKeyboardAndMouse) {
  const int codes[] = {'A', 'Z', '0', '9', VK_F1, VK_F12, VK_NUMPAD0 + 1, VK_NUMPAD0 + 9, VK_NUMPAD0,
                       VK_RETURN, VK_ESCAPE, VK_SPACE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_SHIFT,
                       VK_CONTROL, VK_DELETE, VK_OEM_2, VK_OEM_7};
  for (int vk : codes) {
    ASSERT_EQ(PushKeyEvent(vk, true), 1) << vk;
    // The release is pushed before anything is read, so both messages come out of a single drain.
    ASSERT_EQ(PushKeyEvent(vk, false), 1) << vk;
    std::vector<MSG> keys;
    for (const MSG& m : DrainInput())
      if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) keys.push_back(m);
    ASSERT_EQ(keys.size(), 2u) << vk;
    EXPECT_EQ(keys[0].message, WM_KEYDOWN) << vk;
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(vk));
    EXPECT_EQ(keys[1].message, WM_KEYUP) << vk;
    EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>(vk));
  }
  EXPECT_EQ(PushKeyEvent(0xE0, true), 0) << "no key gives that code";

  // Escape types its character; a letter's character is its text.
  PushKeyEvent(VK_ESCAPE, true);
  // The Q key gives no character by itself, so the text event leads to one q and not two.
  PushKeyEvent('Q', true);
  PushTextEvent("q");
  std::vector<WPARAM> chars;
  for (const MSG& m : DrainInput())
    if (m.message == WM_CHAR) chars.push_back(m.wParam);
  EXPECT_EQ(chars, (std::vector<WPARAM>{27, 'q'}));
  // The two releases stay queued until the next drain, where the filter for mouse messages leaves
  // them out.
  PushKeyEvent('Q', false);
  PushKeyEvent(VK_ESCAPE, false);

  // SHIFT held, the left button down: the click and the drag carry both.
  PushKeyEvent(VK_SHIFT, true);
  // The whole sequence is queued before any of it is read. Each message must therefore carry the
  // keys and buttons held at its own place in the sequence, not those held when it is read.
  PushMouseButtonEvent(1, true, 30, 40);
  PushMouseMotionEvent(35, 41, 5, 1);
  PushMouseButtonEvent(1, false, 35, 41);
  PushKeyEvent(VK_SHIFT, false);
  PushMouseMotionEvent(36, 42, 1, 1);
  // Button 2 is the right one in this call, unlike SDL's own numbering, where 2 is the middle
  // button and 3 the right.
  PushMouseButtonEvent(2, true, 36, 42);
  PushMouseButtonEvent(2, false, 36, 42);
  std::vector<MSG> mouse;
  // The move and button messages have consecutive numbers, so a range check picks them;
  // WM_MOUSEWHEEL lies above it.
  for (const MSG& m : DrainInput())
    if (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONUP) mouse.push_back(m);
  ASSERT_EQ(mouse.size(), 6u);
  EXPECT_EQ(mouse[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(mouse[0].wParam, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(LowSigned(mouse[0].lParam), 30);
  EXPECT_EQ(HighSigned(mouse[0].lParam), 40);
  EXPECT_EQ(mouse[1].message, WM_MOUSEMOVE);
  EXPECT_EQ(mouse[1].wParam, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(LowSigned(mouse[1].lParam), 35);
  EXPECT_EQ(mouse[2].message, WM_LBUTTONUP);
  // The left button is gone from the flags of its own release, while SHIFT is still held.
  EXPECT_EQ(mouse[2].wParam, MK_SHIFT);
  EXPECT_EQ(mouse[3].message, WM_MOUSEMOVE);
  EXPECT_EQ(mouse[3].wParam, 0u) << "nothing held any more";
  EXPECT_EQ(mouse[4].message, WM_RBUTTONDOWN);
  EXPECT_EQ(mouse[4].wParam, MK_RBUTTON);
  EXPECT_EQ(mouse[5].message, WM_RBUTTONUP);
  EXPECT_EQ(mouse[5].wParam, 0u);
}

// The hook runs once at the start of each round of reading, and what it
// pushes is read in that round.
TEST_F(WindowEvents, TheMessageReadHookRunsOnceARoundBeforeTheFirstMessage) {
  // Static so that the lambda, which must be a plain function pointer, can reach it without a
  // capture. It is set to 0 separately, because a static keeps its value when the test is repeated
  // in one process.
  static int calls;
  calls = 0;
  // Only the first call pushes a key; otherwise each round would bring another one and the second
  // drain would not be empty.
  SetMessageReadHook([](void*) { if (++calls == 1) PushKeyEvent('A', true); }, nullptr);
  // One drain is one round: it reads until the queue is empty, and the hook must not run again for
  // the second peek.
  std::vector<MSG> first = DrainInput();
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].message, WM_KEYDOWN);
  EXPECT_EQ(first[0].wParam, static_cast<WPARAM>('A'));
  EXPECT_TRUE(DrainInput().empty());
  EXPECT_EQ(calls, 2) << "a new round";
  // The hook belongs to the process and not to the window, so it is removed before later tests
  // read messages.
  SetMessageReadHook(nullptr, nullptr);
  // Releases the key that the hook pressed, so that it does not count as held later on.
  PushKeyEvent('A', false);
  Drain();
  EXPECT_EQ(calls, 2) << "removed";
}

TEST(WindowConsole, ConsoleWindowHasNoOpenGl) {
  HWND console = CreatePlatformWindow("Droventa", 64, 32, 200, 352, false);
  ASSERT_NE(console, nullptr);
  // The last argument of CreatePlatformWindow decides about OpenGL; the console draws through
  // SDL's window surface instead.
  EXPECT_FALSE(SDL_GetWindowFlags(static_cast<SDL_Window*>(console)) & SDL_WINDOW_OPENGL);
  FillWindowSurface(console, 0, 0, 0);  // a software surface exists and can be shown
  EXPECT_NE(SDL_GetWindowSurface(static_cast<SDL_Window*>(console)), nullptr);
  DestroyPlatformWindow(console);
}

TEST(WindowQuitSignal, SigintAndSigtermBecomeOneQuitMessage) {
  InstallQuitSignals();
  // raise returns after the handler has run. Without the handlers the first signal would end the
  // test process.
  std::raise(SIGTERM);
  std::raise(SIGINT);
  int quits = 0;
  MSG m;
  // Both signals came before the first peek, so they are merged into one WM_QUIT.
  while (PeekWindowMessage(&m))
    if (m.message == WM_QUIT) ++quits;
  EXPECT_EQ(quits, 1);
}

TEST(WindowInstanceLock, SecondHolderIsRefusedUntilTheFirstReleases) {
  TempFolder dir;
  std::string path = dir.path() + "/instance.lock";
  setenv("DROVENTA_INSTANCE_LOCK", path.c_str(), 1);
  // Another copy of the program holds the lock.
  int other = open(path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(other, 0);
  // flock ties a lock to the open file and not to the process, so a second open here conflicts
  // just as another process would.
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(AcquireInstanceLock(), 0);
  // Closing the descriptor drops its lock; the file itself stays and can be locked again.
  close(other);
  EXPECT_EQ(AcquireInstanceLock(), 1);
  // While held by us, another holder is refused.
  int third = open(path.c_str(), O_RDWR);
  // LOCK_NB makes the attempt fail at once instead of waiting for the holder.
  EXPECT_NE(flock(third, LOCK_EX | LOCK_NB), 0);
  ReleaseInstanceLock();
  EXPECT_EQ(flock(third, LOCK_EX | LOCK_NB), 0);
  close(third);
  unsetenv("DROVENTA_INSTANCE_LOCK");
}

TEST(WindowInstanceLock, LinkAtTheLockNameIsNotFollowed) {
  TempFolder dir;
  std::string target = dir.path() + "/elsewhere";
  std::string path = dir.path() + "/instance.lock";
  // The link's target does not exist, so an open that followed the link with permission to create
  // would make the file.
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  setenv("DROVENTA_INSTANCE_LOCK", path.c_str(), 1);
  EXPECT_EQ(AcquireInstanceLock(), 1);  // counts as no other copy
  EXPECT_NE(access(target.c_str(), F_OK), 0);  // nothing created through the link
  ReleaseInstanceLock();
  unsetenv("DROVENTA_INSTANCE_LOCK");
}

}  // namespace
