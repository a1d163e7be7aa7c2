// Number plates: sixteen reference-counted slots holding the 8-character
// plate texts of the cars.
//
// Four slots share one plate texture: slots 4k..4k+3 are drawn in the four
// bands of plate texture k (slot s in band s mod 4). A car asks for a slot
// with its plate text when its model is built and gives it back when the
// model is freed. A released slot keeps its text, so the same plate asked
// for again comes back to the same slot without being drawn again.
#pragma once
#include <cstdint>

constexpr int PLATE_SLOTS = 16;
constexpr int PLATE_TEXTURES = 4;
constexpr int PLATE_TEXT_SIZE = 8;

struct PlateSlot {
  int32_t count;               // cars holding this slot; 0 = free
  char text[PLATE_TEXT_SIZE];  // plate text, not terminated; compared as 8 bytes
};

extern PlateSlot PlateSlots[PLATE_SLOTS];
// 1 while plate texture k must be drawn again (UpdatePlateTextures).
extern uint8_t PlateTextureDirty[PLATE_TEXTURES];

// Empties every slot and clears the dirty flags.
void ClearPlateSlots();

// The slot for an 8-byte plate text: the slot already holding the same 8
// bytes (in use or not) with its count raised; else the first free slot,
// which takes the text and marks its texture dirty. With every slot in use
// "GetPlateHandle failed" is shown and slot 0 is shared (its count raised,
// 0 returned).
int GetPlateHandle(const char* text);

// Gives a slot back: its count falls by one. A slot already at 0 shows
// "ReleasePlateHandle failed" and stays at 0; a slot outside 0..15 is
// ignored. The text stays in the slot.
void ReleasePlateHandle(int slot);

// The v offset (texels) of a plate in its plate texture: the four plates
// of a texture are stacked from the bottom, 48 - 16 x (handle mod 4), the
// remainder taken as for a non-negative handle (handle 5 gives 32).
int PlateVOffset(int handle);

// Where a plate text is drawn in band b (0..3) of its plate texture, in the
// glyph font's screen units: the character size 0.46875, or smaller so that
// a text wider than 1.9 is exactly 1.9 wide; the text centred (x starts at
// minus half its width); its top at -0.94 + 0.5 b. The glyphs must be
// loaded.
struct PlateTextPlace {
  float size;   // character size
  float width;  // text width at that size, at most 1.9
  float x;      // left end
  float topY;   // top of the characters
};
PlateTextPlace PlaceOnPlate(const char* text, int band);
