/*
 * Saves and loads eight steering settings through one table, KBS_VALUES, which pairs each setting
 * with its limits. Both functions check the name before building a path from it. Loading reads
 * into a local array first and touches the settings only when all eight values have arrived.
 */
#include "input/keyboard_steering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "base/config.h"
#include "base/replacing_file.h"
#include "base/config.h"

namespace {

struct KbsValue {
  float* setting;
  float low, high;  // clamp on reading
};

// The row order is the order of the floats in the file, so moving a row would load existing files
// into the wrong settings.
const KbsValue KBS_VALUES[8] = {
    {&CfgThrBrkRate, 2.0f, 6.0f},           {&CfgKBSteerRate, 0.0f, 1.0f},
    {&CfgKBReturnRate, 0.0f, 1.0f},         {&CfgKBFastMul, 1.0f, 3.0f},
    {&CfgKBSlowMul, 0.0f, 1.0f},            {&CfgKBLimitMul, 0.4f, 1.2f},
    {&CfgSpeedSteerReductionKB, 0.0f, 1.0f}, {&CfgHalfReduceSpeedKB, 10.0f, 200.0f},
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
  ReplacingFile out;
  if (!BeginReplacingFile(&out, nullptr, path.c_str(), "ZOVKBS", 0, 0)) return 0;
  for (const KbsValue& v : KBS_VALUES) WriteFloat(&out.file, *v.setting);
  return FinishReplacingFile(&out);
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
  bool complete = !std::feof(f.file) && !std::ferror(f.file);
  CloseBinaryFile(&f);
  if (!complete) return 0;
  for (int i = 0; i < 8; ++i) {
    // std::clamp would return a NaN unchanged, hence the test before it. A stored 9.0 in the first
    // row becomes 6.0, and a NaN there becomes 2.0.
    const KbsValue& v = KBS_VALUES[i];
    // A value that is not a number takes the low end of its range.
    float x = std::isnan(values[i]) ? v.low : values[i];
    *v.setting = std::clamp(x, v.low, v.high);
  }
  return 1;
}
