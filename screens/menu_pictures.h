// The 14 pictures of the main menu and the closing screen ("data\pic\").
#pragma once

constexpr int MENU_PICTURE_COUNT = 14;
extern const char* const MenuPictures[MENU_PICTURE_COUNT];

// The next picture index: advances the shared RandomSeed (seed x 5 + 1,
// 16 bits) and returns (seed >> 8) mod 14.
int NextMenuPictureIndex();

class Material;

// The material of menu picture index (0..13), or null when its picture
// could not be loaded (no graphics, or no such file): a failed picture
// is skipped, never drawn or deleted.
Material* LoadMenuPicture(int index);
