/*
 * Shares plate slots between equal texts and works out where a plate lies in its texture. Each
 * handle from GetPlateHandle needs one ReleasePlateHandle call. Only a newly stored text sets the
 * dirty byte.
 */
#include "gfx/number_plate.h"

#include <cstring>

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "gfx/glyph_font.h"
#include "gfx/special_textures.h"

PlateSlot PlateSlots[PLATE_SLOTS];
uint8_t PlateTextureDirty[PLATE_TEXTURES];

void ClearPlateSlots() {
  memset(PlateSlots, 0, sizeof PlateSlots);
  memset(PlateTextureDirty, 0, sizeof PlateTextureDirty);
}

int GetPlateHandle(const char* text) {
  for (int s = 0; s < PLATE_SLOTS; ++s) {
    // All eight bytes count, even those after a terminator, so callers must pad equal texts alike.
    if (memcmp(PlateSlots[s].text, text, PLATE_TEXT_SIZE) == 0) {
      MakePlateMaterial(s / 4);
      ++PlateSlots[s].count;
      return s;
    }
  }
  for (int s = 0; s < PLATE_SLOTS; ++s) {
    if (PlateSlots[s].count == 0) {
      memcpy(PlateSlots[s].text, text, PLATE_TEXT_SIZE);
      PlateTextureDirty[s / 4] = 1;
      MakePlateMaterial(s / 4);
      PlateSlots[s].count = 1;
      return s;
    }
  }
  AddErrorMessage(TXT_3a_getplate);
  ++PlateSlots[0].count;
  return 0;
}

void ReleasePlateHandle(int slot) {
  if (slot < 0 || slot >= PLATE_SLOTS) return;
  if (PlateSlots[slot].count > 0) {
    --PlateSlots[slot].count;
  } else {
    AddErrorMessage(TXT_3a_relplate);
  }
}

int PlateVOffset(int handle) {
  int band = handle % 4;
  // The remainder takes the handle's sign: -1 gives -1, which becomes band 3 and offset 0.
  if (band < 0) band += 4;
  return 48 - 16 * band;
}

PlateTextPlace PlaceOnPlate(const char* text, int band) {
  char terminated[PLATE_TEXT_SIZE + 1] = {};
  memcpy(terminated, text, strnlen(text, PLATE_TEXT_SIZE));
  PlateTextPlace p;
  p.size = 0.46875f;
  p.width = GetTextWidth(terminated, p.size);
  if (p.width > 1.9f) {
    // Width is taken as proportional to size, and 0.890625 is 0.46875 x 1.9. A text 3.8 wide gets
    // size 0.234375.
    p.size = 0.890625f / p.width;
    p.width = 1.9f;
  }
  p.x = -p.width / 2.0f;
  p.topY = -0.94f + 0.5f * static_cast<float>(band);
  return p;
}
