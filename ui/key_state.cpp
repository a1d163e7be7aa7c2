/*
 * Storage for the shared input state, all zero at the start: nothing held.
 */
#include "ui/key_state.h"

MouseState Mouse;
int32_t ShiftHeld = 0, CtrlHeld = 0, AltHeld = 0, PageUpHeld = 0, PageDownHeld = 0;
int32_t ArrowHeld[4] = {0, 0, 0, 0};
int32_t PendingFunctionKey = 0;
uint8_t KeyState[KEY_STATE_SIZE];
