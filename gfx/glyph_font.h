// The glyph font, reduced to what start-up needs until text drawing is
// built: loading always succeeds and nothing is held.
#pragma once

// Loads "data\abc\abc.abc"; 1 on success.
int LoadGlyphs();

// Frees the font.
void FreeGlyphs();
