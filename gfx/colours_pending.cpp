#include "gfx/colours_pending.h"
