// The button list, reduced to what the frame loop and the screens need
// until the buttons themselves are built: the list is emptied before every
// screen update, mouse events are offered to it, and a value drag can be
// cancelled. It holds no buttons yet.
#pragma once
#include <cstdint>

struct Screen;
struct MouseState;

constexpr int MAX_BUTTONS = 640;

// Number of buttons added this frame.
extern int32_t ButtonCount;

// Empties the list (count 0). Called by the frame loop before each update.
void ClearButtons();

// Offers a mouse event to the buttons of the last frame; non-zero when it
// was used. No button takes it yet, so 0.
int HandleButtonMouse(Screen* screen, MouseState* mouse);

// Puts a dragged value back where the drag started; 1 when a drag was
// cancelled, else 0. No drag can be under way yet, so 0.
int CancelDrag();
