/*
 * Keeps one car model's in-car view settings in memory and moves them to and from a small binary
 * file named after its two-character code. LoadCameraViews sets the code that SaveCameraViews
 * later writes under, so a load must come first. Both sides use the same field order, which has to
 * change together with the version number.
 */
#include "gfx/view_mode_camera_views.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "base/replacing_file.h"

CameraViewSettings CameraViews = {1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
char CameraViewsCode[3];

namespace {

const char kMagic[] = "ZOVCVW";

bool CodeIsSafe(const char* code) {
  for (int i = 0; i < 2; ++i) {
    char c = code[i];
    if (c == '/' || c == '\\' || c == ':' || c == '.') return false;
  }
  return true;
}

std::string ViewsPath(const char* code) { return std::string("data\\misc\\") + code + ".cvw"; }

// Measures from the current position and returns there, so the reads that follow still start at
// the body.
long BytesLeft(FILE* file) {
  long start = std::ftell(file);
  std::fseek(file, 0, SEEK_END);
  long length = std::ftell(file);
  std::fseek(file, start, SEEK_SET);
  return length - start;
}

}  // namespace

// Tells only that a code is set; the file may have been missing and the settings may be defaults.
int HaveCameraViews() { return CameraViewsCode[0] != 0; }

void ResetCameraViews() { CameraViews = {1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}; }

void LoadCameraViews(const char* code) {
  if (!code || !code[0] || !code[1]) return;
  CameraViewsCode[0] = code[0];
  CameraViewsCode[1] = code[1];
  CameraViewsCode[2] = 0;
  // Defaults are set before the first check that can fail, so each early return below leaves them
  // in place under the new code instead of the previous car's views.
  ResetCameraViews();
  if (!CodeIsSafe(CameraViewsCode)) return;
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, ViewsPath(CameraViewsCode).c_str(), kMagic, &extra, &version,
                 CAMERA_VIEWS_VERSION);
  if (!f.file) return;
  // Four bytes per value: 4 + 7 x 4 = 32, or 4 + 5 x 4 = 24 for version 0.
  long needed = version >= 1 ? 32 : 24;  // the int and seven floats, or five
  if (BytesLeft(f.file) < needed) {
    CloseBinaryFile(&f);
    return;
  }
  // Zeroed first, so the two driver values are 0 when a version 0 file does not hold them.
  CameraViewSettings v = {};
  v.customViewKind = ReadInt(&f);
  v.customEyeX = ReadFloat(&f);
  v.customEyeForward = ReadFloat(&f);
  v.customEyeHeight = ReadFloat(&f);
  v.customViewPitch = ReadFloat(&f);
  v.customViewHeadingOffset = ReadFloat(&f);
  if (version >= 1) {
    v.driverViewPitch = ReadFloat(&f);
    v.driverViewHeadingOffset = ReadFloat(&f);
  }
  CloseBinaryFile(&f);
  CameraViews = v;
}

int SaveCameraViews() {
  if (!HaveCameraViews() || !CodeIsSafe(CameraViewsCode)) return 0;
  std::string path = ViewsPath(CameraViewsCode);
  ReplacingFile out;
  if (!BeginReplacingFile(&out, nullptr, path.c_str(), kMagic, 0, CAMERA_VIEWS_VERSION)) return 0;
  const CameraViewSettings& v = CameraViews;
  WriteInt(&out.file, v.customViewKind);
  WriteFloat(&out.file, v.customEyeX);
  WriteFloat(&out.file, v.customEyeForward);
  WriteFloat(&out.file, v.customEyeHeight);
  WriteFloat(&out.file, v.customViewPitch);
  WriteFloat(&out.file, v.customViewHeadingOffset);
  WriteFloat(&out.file, v.driverViewPitch);
  WriteFloat(&out.file, v.driverViewHeadingOffset);
  return FinishReplacingFile(&out);
}
