#include "gfx/glyph_font.h"

int LoadGlyphs() { return 1; }

void FreeGlyphs() {}
