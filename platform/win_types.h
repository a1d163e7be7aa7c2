// The few plain types of the operating-system interfaces that the program's
// own code passes around. A window handle is our platform window (an
// SDL_Window underneath), opaque to everything outside platform/.
#pragma once
#include <cstdint>

typedef void* HWND;        // a window of platform/window; null for none
typedef void* HINSTANCE;   // the program instance (unused on this platform)
typedef uint32_t UINT;
typedef uint32_t DWORD;
typedef int32_t BOOL;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

struct RECT {
  int32_t left, top, right, bottom;
};

struct POINT {
  int32_t x, y;
};
