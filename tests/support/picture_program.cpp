/*
 * Readies a test process for drawing by running a few start-up steps in a fixed order.
 */
#include "support/picture_program.h"

#include "base/config.h"
#include "support/fixed_math_ready.h"
#include "base/language.h"
#include "gfx/palette.h"
#include "vehicle/car_class_presets.h"

void PrepareProgramForPictures() {
  PrepareFixedMath();
  InitCarClasses();
  BindLanguageSlots();
  SetupPalette();
  ReadConfig();
  // Set after ReadConfig, so that a value from the settings cannot replace it.
  CfgMaxTexRes = 4096;
}
