// Engine::FormatInfo: the engine, torque and power lines of the car
// information screen, through the language table.
#include <cstdio>

#include "base/language_texts.h"
#include "vehicle/engine.h"

namespace {

// The cylinder word for the counts 0 to 12.
const char* CylinderWord(int cylinders) {
  switch (cylinders) {
    case 1: return TXT_3a_etn_1cyl;
    case 2: return TXT_3a_etn_2cyl;
    case 3: return TXT_3a_etn_3cyl;
    case 4: return TXT_3a_etn_4cyl;
    case 5: return TXT_3a_etn_5cyl;
    case 6: return TXT_3a_etn_6cyl;
    case 8: return TXT_3a_etn_8cyl;
    case 10: return TXT_3a_etn10cyl;
    case 12: return TXT_3a_etn12cyl;
    default: return TXT_3a_etn_qcyl;  // 0, 7, 9, 11 and anything the class did not limit
  }
}

// The layout word; the layout byte is not limited by the data, so it is
// held to the three known layouts before it picks a word.
const char* LayoutWord(int layout) {
  if (layout <= ENGINE_LAYOUT_INLINE) return TXT_3a_etl_inli;
  if (layout == ENGINE_LAYOUT_FLAT) return TXT_3a_etl_flat;
  return TXT_3a_etl_veng;
}

}  // namespace

void Engine::FormatInfo(char* engineLine, char* torqueLine, char* powerLine) const {
  const char* turbo = (flags & ENGINE_FLAG_TURBO) ? TXT_3a_trbochrg : "";
  const char* layoutWord = cylinders == 1 ? "" : LayoutWord(layout);
  const char* cylinderWord = CylinderWord(cylinders);
  if (displacement < 1000.0f) {
    snprintf(engineLine, ENGINE_INFO_SIZE, TXT_3a_engccfmt, static_cast<double>(displacement), turbo,
             layoutWord, cylinderWord);
  } else {
    snprintf(engineLine, ENGINE_INFO_SIZE, TXT_3a_engltfmt, static_cast<double>(displacement) * 0.001,
             turbo, layoutWord, cylinderWord);
  }
  const double toRpm = 60.0 / (2.0 * 3.14159265358979323846);
  snprintf(torqueLine, ENGINE_INFO_SIZE, TXT_3a_trqnmlbr, static_cast<double>(maximumTorque),
           static_cast<double>(maximumTorque) * 0.7358352, static_cast<double>(maximumTorqueSpeed) * toRpm);
  snprintf(powerLine, ENGINE_INFO_SIZE, TXT_3a_pwrkwbhr, static_cast<double>(maximumPower) * 0.001,
           static_cast<double>(maximumPower) * 0.0013413, static_cast<double>(maximumPowerSpeed) * toRpm);
}
