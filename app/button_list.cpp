/*
 * Keeps the shared button count; the mouse and drag handlers do nothing.
 */
#include "app/button_list.h"

int32_t ButtonCount = 0;

void ClearButtons() { ButtonCount = 0; }

int HandleButtonMouse(Screen*, MouseState*) { return 0; }

int CancelDrag() { return 0; }
