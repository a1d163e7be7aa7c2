// The font atlases: the glyph outlines rasterised in software into up to
// five alpha textures "FONT0ALPHA" .. "FONT4ALPHA", from which text is drawn
// as one textured quad per character.
#pragma once

class Material;

constexpr int FONT_ATLASES = 5;
constexpr int FONT_ATLAS_SIZE = 512;  // pixels of the software image

// The atlas materials; null where absent (text from that atlas shows
// nothing).
extern Material* FontAtlas[FONT_ATLASES];

// The atlas of the batch text is being added to; -1 when none is open.
// Shared by 2D and 3D text.
extern int CurrentFontAtlas;

// Empties the five material slots (the materials themselves belong to the
// material set).
void ClearFontAtlases();

// Rasterises every glyph into the atlases, gives each glyph its atlas and
// cell, and makes the materials. Called whenever the special textures are
// made. An atlas that cannot be made adds "Can't create :" and its name to
// the message list in light red; its slot stays null.
void BuildFontAtlas();
