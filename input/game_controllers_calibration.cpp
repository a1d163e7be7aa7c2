// "data\misc\cfg.clb": the calibration mode and the 64 axis ranges.
//
//   0   6    magic "KVCALI"
//   6   1    0
//   7   1    version 246
//   8   4    s32 calibration mode
//   12  256  64 pairs of s16 min, s16 max, in axis index order
#include <cstdio>
#include <string>

#include "base/binary_file.h"
#include "input/game_controllers.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "base/replacing_file.h"

namespace {

const char* const CALIBRATION_PATH = "data\\misc\\cfg.clb";
constexpr int CALIBRATION_VERSION = 246;

}  // namespace

void SaveCalibration() {
  ReplacingFile out;
  if (!BeginReplacingFile(&out, nullptr, CALIBRATION_PATH, "KVCALI", 0, CALIBRATION_VERSION)) return;
  WriteInt(&out.file, CalibrationLock);
  for (const AxisRecord& a : Axes) {
    WriteShort(&out.file, a.min);
    WriteShort(&out.file, a.max);
  }
  FinishReplacingFile(&out);
}

namespace {

// "<text> data\misc\cfg.clb" in the message lines: there is no screen to
// show a message box on when the controllers start.
void ReportBadFile(const char* text) {
  std::string line = std::string(text) + " " + CALIBRATION_PATH;
  AddErrorMessage(line.c_str());
}

}  // namespace

void LoadCalibration() {
  if (!FileExists(CALIBRATION_PATH)) return;  // never calibrated: learning
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, CALIBRATION_PATH, "KVCALI", &extra, &version, 255);
  if (!f.file) {
    ReportBadFile(TXT_3a_filenohc);
    return;
  }
  if (version > CALIBRATION_VERSION) {
    CloseBinaryFile(&f);
    ReportBadFile(TXT_3a_latervfl);
    return;
  }
  int32_t mode = ReadInt(&f);
  int16_t pairs[MAX_AXES][2];
  for (auto& pair : pairs) {
    pair[0] = static_cast<int16_t>(ReadShort(&f));
    pair[1] = static_cast<int16_t>(ReadShort(&f));
  }
  bool complete = !std::feof(f.file) && !std::ferror(f.file);
  CloseBinaryFile(&f);
  if (!complete) {
    ReportBadFile(TXT_3a_shortfil);
    return;
  }
  CalibrationLock = mode;
  for (int i = 0; i < MAX_AXES; ++i) {
    bool known = pairs[i][0] < pairs[i][1];
    Axes[i].min = known ? pairs[i][0] : 1000;
    Axes[i].max = known ? pairs[i][1] : -1000;
  }
}
