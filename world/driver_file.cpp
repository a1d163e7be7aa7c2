/*
 * Turns an AI driver's five tuning floats into a small file and back. SaveParams builds the path
 * from the driver's name with DriverFileName, while LoadParams takes its path from the caller.
 * Both deal with the container and its version and leave the values to WriteParams and ReadParams,
 * which must keep the same field order.
 */
#include "world/driver_file.h"

#include <cmath>
#include <cstdio>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"
#include "base/replacing_file.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "world/ai_driver.h"

namespace {

constexpr int OBSOLETE_VERSION = 196;  // and older

}  // namespace

bool DriverFileName(char* out, int size, const char* name) {
  if (size <= 0) return false;
  out[0] = 0;
  char clean[AI_NAME_FIELD + 1];
  CopyBounded(clean, name, sizeof clean);
  StripColourCodes(clean);
  SanitiseFileName(clean);
  // Cut only after the codes are stripped, so removed characters do not count towards the limit.
  clean[DRIVER_NAME_LIMIT] = 0;
  // A name of dots only would leave a name that is no name of a file.
  bool named = false;
  for (const char* p = clean; *p; ++p)
    if (*p != '.' && *p != ' ') named = true;
  if (!named) return false;
  // At most 9 + 23 + 4 = 36 characters, which fits DRIVER_FILE_NAME_SIZE with its terminator.
  std::snprintf(out, static_cast<size_t>(size), "data\\drv\\%s.drv", clean);
  return true;
}

void AiDriver::WriteParams(BinaryFile* f) const {
  WriteFloat(f, params.targetSlip);
  WriteFloat(f, params.learnRateUp);
  WriteFloat(f, params.third);
  WriteFloat(f, params.learnRateDown);
  WriteFloat(f, params.fifth);
}

void AiDriver::ReadParams(BinaryFile* f, int version) {
  // The extra integer is read and dropped so that the floats line up.
  if (version >= 207 && version <= 211) ReadInt(f);
  const float slip = ReadFloat(f);
  // Read only to step past the stored rate; both rates are set from the defaults below.
  ReadFloat(f);
  const float third = ReadFloat(f);
  ReadFloat(f);
  const float fifth = ReadFloat(f);
  // A value that is not a finite number keeps the present one.
  if (std::isfinite(slip)) params.targetSlip = slip;
  if (std::isfinite(third)) params.third = third;
  if (std::isfinite(fifth)) params.fifth = fifth;
  params.learnRateUp = AI_DEFAULT_PARAMS[1];
  params.learnRateDown = AI_DEFAULT_PARAMS[3];
}

void AiDriver::SaveParams() {
  char path[DRIVER_FILE_NAME_SIZE];
  ReplacingFile r;
  if (!DriverFileName(path, sizeof path, name) ||
      !BeginReplacingFile(&r, nullptr, path, "KVDRVR", 0, DRIVER_FILE_VERSION)) {
    AddMessage(TXT_3a_drvnosav, &Palette[9], MESSAGE_LOCAL);
    return;
  }
  WriteParams(&r.file);
  if (!FinishReplacingFile(&r)) AddMessage(TXT_3a_drvnosav, &Palette[9], MESSAGE_LOCAL);
}

void AiDriver::LoadParams(const char* path, Screen* screen) {
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, screen, path, "KVDRVR", &extra, &version, DRIVER_FILE_VERSION);
  if (!f.file) return;
  if (version <= OBSOLETE_VERSION) {
    CloseBinaryFile(&f);
    ShowMessage(screen, TXT_3a_drvobsol);
    return;
  }
  // Five 4-byte floats, plus the integer of versions 207 to 211. A shorter file leaves the
  // parameters as they were.
  const long need = (version >= 207 && version <= 211 ? 24 : 20);
  if (BytesLeft(&f) >= need) ReadParams(&f, version);
  CloseBinaryFile(&f);
}
