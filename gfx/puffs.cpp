#include "gfx/puffs.h"

void ClearPuffs() {}
