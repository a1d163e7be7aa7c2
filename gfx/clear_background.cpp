#include "gfx/clear_background.h"

void ClearBackground() {}
