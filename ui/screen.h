// Screens and the screen chain.
//
// Every menu, option page, editor, dialog and race view is a Screen. The
// frame loop holds the root screen; each screen may have one child (a
// sub-screen or a modal dialog), which may have its own. A screen works
// through two callbacks: its update runs once per frame, rebuilds its
// buttons, draws it, runs its child and returns the screen to keep in its
// place next frame (itself, a replacement, or null when it has ended); its
// input callback receives keys and mouse events while it is the active
// screen. Screens that need more state embed Screen as their first member.
#pragma once
#include <cstdint>

struct Screen;

typedef Screen* (*ScreenUpdateFn)(Screen* screen);
typedef void (*ScreenInputFn)(Screen* screen, int32_t type, void* data);

struct Screen {
  Screen* parent;        // the screen that opened this one; null for the first root
  Screen* child;         // the running child screen or dialog; null when none
  int32_t alive;         // 1 from creation until the screen closes, then 0
  ScreenUpdateFn update; // once per frame
  ScreenInputFn input;   // one input event while this is the active screen
};

// Input types: the data pointer addresses an int32_t key code (INPUT_KEY)
// or the MouseState record (INPUT_MOUSE).
constexpr int32_t INPUT_KEY = 1;
constexpr int32_t INPUT_MOUSE = 2;

// The screen whose input callback receives keys and mouse events; null
// before the first screen exists.
extern Screen* ActiveScreen;

// 1 while a modal dialog or the host console owns the keyboard.
extern int32_t ModalDialogOpen;

// Sets parent, child = null, alive = 1 and the callbacks; returns the
// screen. Does not make it active.
Screen* InitScreen(Screen* screen, Screen* parent, ScreenUpdateFn update, ScreenInputFn input);

// Makes the screen the active screen; returns it.
Screen* SetActiveScreen(Screen* screen);

// Stores a non-null new screen as the screen's child; returns the new
// screen. A null new screen (a creation that failed) keeps the old child.
Screen* OpenChildScreen(Screen* screen, Screen* newScreen);

// Runs the child's update and stores its result as the new child; returns
// that result, or null (changing nothing) when there is no child.
Screen* UpdateChildScreen(Screen* screen);

// Makes the parent active and clears alive. The screen's next update sees
// alive = 0, frees what it owns and returns null.
void CloseScreen(Screen* screen);

// Takes control back from a child: child = null, ModalDialogOpen cleared,
// the screen made active; returns it.
Screen* ReactivateScreen(Screen* screen);

// The default input callback. Mouse events go to the button list. Keys,
// compared in upper case: Enter, Esc, "Q" and "X" close the screen; "/"
// opens the chat entry with "/" typed, "T" opens it empty; "H" toggles the
// message history. Everything else is ignored.
void HandleDefaultKeys(Screen* screen, int32_t type, void* data);

// An input callback for screens that only close: Esc, "Q" and "X" (either
// case) close the screen; mouse events go to the button list.
void HandleCloseKeys(Screen* screen, int32_t type, void* data);
