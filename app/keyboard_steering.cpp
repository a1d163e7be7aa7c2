/*
 * Stores eight float settings in a named binary file and reads them back, both in the order of one
 * shared table. Saving writes a temporary file and then moves it over the real one, so a failed
 * write leaves the earlier file as it was. Loading changes the settings only after all eight
 * values have been read.
 */
#include "app/keyboard_steering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/binary_file.h"
#include "app/input_pending.h"
#include "platform/files.h"

namespace {

struct KbsValue {
  float* setting;
  float low, high;  // clamp on reading
};

// The row order is the file's layout: swapping two rows would load existing files into the wrong
// settings.
const KbsValue KBS_VALUES[8] = {
    {&ThrBrkRate, 2.0f, 6.0f},           {&KBSteerRate, 0.0f, 1.0f},
    {&KBReturnRate, 0.0f, 1.0f},         {&KBFastMul, 1.0f, 3.0f},
    {&KBSlowMul, 0.0f, 1.0f},            {&KBLimitMul, 0.4f, 1.2f},
    {&SpeedSteerReductionKB, 0.0f, 1.0f}, {&HalfReduceSpeedKB, 10.0f, 200.0f},
};

// The name must stay a file name inside "data\misc".
bool PlainName(const char* name) {
  if (!name || !name[0]) return false;
  if (std::strpbrk(name, "\\/:")) return false;
  return std::strstr(name, "..") == nullptr;
}

std::string KbsPath(const char* name) { return std::string("data\\misc\\") + name + ".kbs"; }

}  // namespace

int SaveKbs(const char* name) {
  if (!PlainName(name)) return 0;
  std::string path = KbsPath(name);
  std::string temp = path + ".tmp";
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, temp.c_str(), "ZOVKBS", 0, 0);
  if (!f.file) return 0;
  for (const KbsValue& v : KBS_VALUES) WriteFloat(&f, *v.setting);
  // Flushing first makes a buffered write failure, such as a full disk, show while the temporary
  // file can still be dropped.
  bool written = std::fflush(f.file) == 0 && !std::ferror(f.file);
  CloseBinaryFile(&f);
  if (!written || !MoveFileReplacing(temp.c_str(), path.c_str())) {
    DeleteFileA(temp.c_str());
    return 0;
  }
  return 1;
}

int LoadKbs(const char* name) {
  if (!PlainName(name)) return 0;
  std::string path = KbsPath(name);
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, path.c_str(), "ZOVKBS", &extra, &version, 0);
  if (!f.file) return 0;
  float values[8];
  for (float& v : values) v = ReadFloat(&f);
  // The end-of-file mark is set by reading past the end, so a short file is refused before any
  // setting changes.
  bool complete = !std::feof(f.file) && !std::ferror(f.file);
  CloseBinaryFile(&f);
  if (!complete) return 0;
  for (int i = 0; i < 8; ++i) {
    const KbsValue& v = KBS_VALUES[i];
    // A value that is not a number takes the low end of its range.
    float x = std::isnan(values[i]) ? v.low : values[i];
    *v.setting = std::clamp(x, v.low, v.high);
  }
  return 1;
}
