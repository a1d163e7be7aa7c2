// The program's top-level window and its message queue.
//
// One window at a time, made of an SDL window underneath (HWND is an opaque
// pointer to it). Everything that happens to the window arrives as a
// message with the operating-system message number the program's handlers
// expect: key messages carry Windows virtual-key codes, character messages
// Windows-1252 codes, mouse messages client coordinates packed into the
// low and high 16 bits of lParam. Messages are taken one at a time without
// waiting (PeekWindowMessage) and handed to the window procedure
// (DispatchWindowMessage).
//
// The same queue works with no window at all (the windowless host): it
// then holds only posted messages and the quit that a SIGINT or SIGTERM
// asks for.
#pragma once
#include <cstdint>

#include "platform/win_types.h"

// Message numbers.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;          // lParam: client x | y << 16
constexpr UINT WM_SIZE = 0x0005;          // wParam: SIZE_*; lParam: width | height << 16
constexpr UINT WM_ACTIVATE = 0x0006;      // wParam: WA_*
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;       // wParam: virtual-key code
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;          // wParam: character code
constexpr UINT WM_SYSKEYDOWN = 0x0104;    // a key while ALT is held
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;       // a character while ALT is held
constexpr UINT WM_MOUSEMOVE = 0x0200;     // wParam: MK_* buttons; lParam: x | y << 16
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;    // high word of wParam: signed steps x 120
constexpr UINT WM_EXITSIZEMOVE = 0x0232;

// WM_ACTIVATE states.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;

// Mouse button bits of wParam.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

constexpr int WHEEL_DELTA = 120;

// Windows virtual-key codes. Letters and digits are their upper-case
// character codes ('A' 65 ... 'Z' 90, '0' 48 ... '9' 57).
constexpr int VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
              VK_PAUSE = 19, VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34,
              VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
              VK_INSERT = 45, VK_DELETE = 46, VK_NUMPAD0 = 96, VK_MULTIPLY = 106, VK_ADD = 107,
              VK_SUBTRACT = 109, VK_DECIMAL = 110, VK_DIVIDE = 111, VK_F1 = 112, VK_F12 = 123,
              VK_NUMLOCK = 144, VK_SCROLL = 145, VK_OEM_1 = 186, VK_OEM_PLUS = 187, VK_OEM_COMMA = 188,
              VK_OEM_MINUS = 189, VK_OEM_PERIOD = 190, VK_OEM_2 = 191, VK_OEM_3 = 192, VK_OEM_4 = 219,
              VK_OEM_5 = 220, VK_OEM_6 = 221, VK_OEM_7 = 222;

// Packs and unpacks the two signed 16-bit halves of lParam.
inline LPARAM MakeLParam(int low, int high) {
  return static_cast<LPARAM>(static_cast<uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
inline int LowSigned(LPARAM v) { return static_cast<int16_t>(v & 0xFFFF); }
inline int HighSigned(LPARAM v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }

// One message of the queue.
struct MSG {
  HWND hwnd;       // the window it is for; null for a message of the program
  UINT message;    // WM_*
  WPARAM wParam;
  LPARAM lParam;
};

// The window procedure that receives every dispatched message.
typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Starts the video side of SDL once; 1 on success, 0 when no video driver
// works. CreatePlatformWindow calls it itself.
int InitWindowSystem();

// Sets the procedure that DispatchWindowMessage and the window's own
// messages (WM_DESTROY) go to.
void SetWindowProcedure(WNDPROC procedure);

// Creates the window, hidden, with its client area at (x, y) of the screen
// and of the given client size (a size of 0 becomes 1). With opengl the
// window can carry an OpenGL context; without it, it is a plain window
// drawn through its software surface (the host console). Null on failure.
HWND CreatePlatformWindow(const char* title, int x, int y, int width, int height, bool opengl);

// Sends WM_DESTROY to the procedure, then destroys the window.
void DestroyPlatformWindow(HWND window);

// Shows or hides the window; a shown window is raised and given the focus.
void ShowPlatformWindow(HWND window, bool show);

// With a frame and title bar (windowed) or without any frame (full screen).
void SetWindowFramed(HWND window, bool framed);

// Moves the client area's top left corner to (x, y) of the screen.
void SetWindowPosition(HWND window, int x, int y);

// Resizes the client area.
void SetWindowClientSize(HWND window, int width, int height);

// Client rectangle: left and top 0, right and bottom the client size.
void GetClientRect(HWND window, RECT* out);

// The window's rectangle on the screen, frame included.
void GetWindowRect(HWND window, RECT* out);

// The size of the desktop (the first display) in pixels; 1024 x 768 when
// no display can be asked.
void GetDesktopSize(int* width, int* height);

// Takes the next message without waiting; returns 1 with the message in
// out, or 0 when the queue is empty. Key presses are already translated:
// a key that types a character is followed by its WM_CHAR (WM_SYSCHAR for
// digits typed while ALT is held).
int PeekWindowMessage(MSG* out);

// Calls the window procedure with the message; returns its result (0 when
// no procedure is set).
LRESULT DispatchWindowMessage(const MSG* message);

// What the program does with a message its handlers leave: WM_CLOSE
// destroys the window (which sends WM_DESTROY); everything else returns 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Appends a message to the queue.
void PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Sends the mouse to the window even outside it, until released.
void SetMouseCapture(HWND window);
void ReleaseMouseCapture();
// The window holding the capture, or null.
HWND MouseCaptureWindow();

// Keeps the cursor inside the rectangle (screen coordinates); null frees
// it. The rectangle in force can be read back (false when free).
void ClipCursorToRect(const RECT* rect);
bool GetCursorClip(RECT* out);

// Puts the cursor at a point of the screen.
void SetCursorPosition(int x, int y);

// Shows or hides the mouse cursor over the window. The state last asked
// for can be read back (shown at start), also without a display.
void ShowSystemCursor(bool show);
bool IsSystemCursorShown();

// Makes SIGINT and SIGTERM put one WM_QUIT into the queue, so a terminal's
// CTRL+C ends the program in its own order.
void InstallQuitSignals();

// The second-instance check. Takes a lock file that stays held while the
// program runs; returns 1 when this is the only running copy, 0 when
// another copy holds the lock. The file is "$DROVENTA_INSTANCE_LOCK" when
// that is set, else "droventa.lock" in $XDG_RUNTIME_DIR, else
// "/tmp/droventa-<uid>.lock". A lock that cannot be opened counts as no
// other copy.
int AcquireInstanceLock();
void ReleaseInstanceLock();

// Input as the operating system gives it, for harnesses that use the
// program as a person does: each call puts one event into the queue that
// the window's events come from, so it is translated like a pressed key, a
// typed text or a moved mouse (virtual-key code, WM_CHAR, button bits).
// The modifier keys and mouse buttons held by earlier pushes go with each
// event. Positions are client pixels. 1 when queued; 0 without the video
// system or for a virtual-key code no key gives.
int PushKeyEvent(int virtualKey, bool down);
int PushTextEvent(const char* utf8);
// dx, dy: the movement since the previous position, in pixels.
int PushMouseMotionEvent(int x, int y, int dx, int dy);
// button: 1 left, 2 right, 3 middle.
int PushMouseButtonEvent(int button, bool down, int x, int y);

// For the same harnesses: the hook runs each time the program begins a
// round of reading its messages (the first PeekWindowMessage after one
// that found the queue empty), before anything is taken; what it pushes is
// read in that round. Null removes it.
void SetMessageReadHook(void (*hook)(void* argument), void* argument);

// The console window's software surface: fills its client area with one
// colour and shows it. Nothing for an OpenGL window.
void FillWindowSurface(HWND window, int r, int g, int b);

// One pixel of the console window's software surface: colour is a Windows
// colour value (red in the low byte, then green, then blue). Nothing outside
// the surface or for an OpenGL window; shown by the next ShowWindowSurface.
void SetWindowPixel(HWND window, int x, int y, uint32_t colour);
// The pixel as the same kind of value; 0 outside the surface.
uint32_t GetWindowPixel(HWND window, int x, int y);
// Shows what was painted into the console window's surface.
void ShowWindowSurface(HWND window);
