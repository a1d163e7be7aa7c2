#include "support/picture_program.h"

#include "app/config.h"
#include "app/fixed_math_ready.h"
#include "app/language.h"
#include "gfx/palette.h"
#include "race/car_class_presets.h"

void PrepareProgramForPictures() {
  PrepareFixedMath();
  InitCarClasses();
  BindLanguageSlots();
  SetupPalette();
  ReadConfig();
  CfgMaxTexRes = 4096;
}
