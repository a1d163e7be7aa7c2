#include "screens/menu_pictures.h"

#include "base/game_clock.h"
#include "gfx/engine/material.h"
#include "gfx/engine/texture.h"
#include "gfx/special_textures.h"

const char* const MenuPictures[MENU_PICTURE_COUNT] = {
    "menu_01.jpg", "menu_02.jpg", "menu_03.jpg", "menu_04.jpg", "menu_05.jpg", "menu_06.jpg", "menu_07.jpg",
    "menu_08.jpg", "menu_09.jpg", "menu_10.jpg", "menu_11.jpg", "menu_12.jpg", "menu_13.jpg", "menu_14.jpg"};

int NextMenuPictureIndex() {
  RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
  return (RandomSeed >> 8) % MENU_PICTURE_COUNT;
}

Material* LoadMenuPicture(int index) {
  if (index < 0 || index >= MENU_PICTURE_COUNT) return nullptr;
  Material* material = GetNamedMaterial(MenuPictures[index]);
  // Every picture that failed shares the one material of the empty
  // texture; it belongs to nobody here.
  if (!material || !material->texture || material->texture == NullTexture) return nullptr;
  return material;
}
