/*
 * Reads and writes car setups, alone in a file or as part of a stream opened elsewhere, and loads
 * the setup and colours selected for a car. Reading goes by the file's version: older layouts are
 * converted to the present fields, and Sanitise runs last. Writing knows the present layout only,
 * so its calls must keep the same order as the reading branch for SETUP_FILE_VERSION. The
 * selection loaders build a path from car code and name, and leave zeroed data when no file is
 * loaded.
 */
#include "vehicle/car_setup.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/binary_file.h"
#include "base/replacing_file.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "gfx/colour_config.h"

namespace {

// Versions at which the body gained its present fields.
constexpr int kHandbrakeVersion = 234;     // handbrake torque and parallel steer stored
constexpr int kPassengerVersion = 236;     // passengers and the three spare bytes stored
constexpr int kNamedSetupVersion = 220;    // built-in setups carry a name

// A real value scaled to 16-bit units, rounded and clamped into 0..65534
// before the conversion (a value from an old file may be anything).
uint16_t ToUnits(float value) {
  // A NaN would pass both comparisons below and reach the cast, so it is caught here; infinities
  // give 0 too, not the upper limit.
  if (!std::isfinite(value)) return 0;
  float v = std::nearbyint(value);
  if (v < 0.0f) v = 0.0f;
  if (v > 65534.0f) v = 65534.0f;
  return static_cast<uint16_t>(v);
}

// The integer tyre type sits between floats, so this order must match WriteAxle field for field.
void ReadAxle(BinaryFile* f, SetupAxle* a) {
  a->rideHeight = ReadFloat(f);
  a->springStiffness = ReadFloat(f);
  a->compressionDamping = ReadFloat(f);
  a->reboundDamping = ReadFloat(f);
  a->antiRoll = ReadFloat(f);
  a->track = ReadFloat(f);
  a->toeIn = ReadFloat(f);
  a->camber = ReadFloat(f);
  a->diffSlipLimit = ReadFloat(f);
  a->tyreType = ReadInt(f);
  a->tyrePressure = ReadFloat(f);
}

void WriteAxle(BinaryFile* f, const SetupAxle& a) {
  for (float v : {a.rideHeight, a.springStiffness, a.compressionDamping, a.reboundDamping, a.antiRoll, a.track,
                  a.toeIn, a.camber, a.diffSlipLimit})
    WriteFloat(f, v);
  WriteInt(f, a.tyreType);
  WriteFloat(f, a.tyrePressure);
}

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
float NotNegative(float v) { return std::isfinite(v) && v >= 0.0f ? v : 0.0f; }

// Ride height, toe-in and camber may be negative and lose only non-finite values; for the other
// floats a negative value becomes 0 as well.
void SanitiseAxle(SetupAxle* a) {
  a->rideHeight = Finite(a->rideHeight);
  a->toeIn = Finite(a->toeIn);
  a->camber = Finite(a->camber);
  a->springStiffness = NotNegative(a->springStiffness);
  a->compressionDamping = NotNegative(a->compressionDamping);
  a->reboundDamping = NotNegative(a->reboundDamping);
  a->antiRoll = NotNegative(a->antiRoll);
  a->track = NotNegative(a->track);
  a->diffSlipLimit = NotNegative(a->diffSlipLimit);
  a->tyrePressure = NotNegative(a->tyrePressure);
  if (a->tyreType < 0) a->tyreType = 0;
  if (a->tyreType > 7) a->tyreType = 7;
}

}  // namespace

void CarSetup::Write(BinaryFile* f) const {
  WriteFloat(f, brakeTorque);
  WriteFloat(f, handbrakeTorque);
  for (uint16_t v : {brakeBalance, undertray, rearWing, frontWing}) WriteShort(f, v);
  for (float v : {maxLock, caster, scrubRadius, inclination, parallelSteer, centreDiffSlipLimit}) WriteFloat(f, v);
  WriteShort(f, frontTorqueSplit);
  WriteShort(f, finalDrive);
  for (uint16_t g : gears) WriteShort(f, g);
  WriteByte(f, passengers);
  for (uint8_t b : spare) WriteByte(f, b);
  WriteAxle(f, rear);
  WriteAxle(f, front);
}

void CarSetup::Read(BinaryFile* f, int version) {
  brakeTorque = ReadFloat(f);
  // The present layout has the handbrake torque before the brake balance and stores 16-bit units;
  // the older one has them the other way round, with the balance and wing values as fractions.
  if (version >= SETUP_FILE_VERSION) {
    handbrakeTorque = ReadFloat(f);
    brakeBalance = static_cast<uint16_t>(ReadShort(f));
    undertray = static_cast<uint16_t>(ReadShort(f));
    rearWing = static_cast<uint16_t>(ReadShort(f));
    frontWing = static_cast<uint16_t>(ReadShort(f));
  } else {
    // A stored fraction of 0.5 becomes 32767 units.
    brakeBalance = ToUnits(ReadFloat(f) * 65534.0f);
    // Files before kHandbrakeVersion have no such field. Reading one anyway would shift all later
    // fields, so the brake torque read above stands in.
    handbrakeTorque = version >= kHandbrakeVersion ? ReadFloat(f) : brakeTorque;
    undertray = ToUnits(ReadFloat(f) * 65534.0f);
    rearWing = ToUnits(ReadFloat(f) * 65534.0f);
    frontWing = ToUnits(ReadFloat(f) * 65534.0f);
  }
  maxLock = ReadFloat(f);
  caster = ReadFloat(f);
  scrubRadius = ReadFloat(f);
  inclination = ReadFloat(f);
  parallelSteer = version >= kHandbrakeVersion ? ReadFloat(f) : 0.0f;
  centreDiffSlipLimit = ReadFloat(f);
  if (version >= SETUP_FILE_VERSION) {
    frontTorqueSplit = static_cast<uint16_t>(ReadShort(f));
    finalDrive = static_cast<uint16_t>(ReadShort(f));
    for (uint16_t& g : gears) g = static_cast<uint16_t>(ReadShort(f));
  } else {
    float split = ReadFloat(f);
    float drive = ReadFloat(f);
    frontTorqueSplit = ToUnits(split * 65534.0f);
    // Drives from 0.5 to 7.5 span the units 0 to 65534: 4.0 gives 3.5 * 65534 / 7 = 32767.
    // Anything outside is clamped to the nearer end.
    finalDrive = ToUnits((drive - 0.5f) * 65534.0f / 7.0f);
    // The older layout holds no gears, so nothing is read and each one is marked unset.
    for (uint16_t& g : gears) g = SETUP_GEARS_UNSET;
  }
  if (version >= kPassengerVersion) {
    passengers = static_cast<uint8_t>(ReadByte(f));
    for (uint8_t& b : spare) b = static_cast<uint8_t>(ReadByte(f));
  } else {
    passengers = 0;
    spare[0] = spare[1] = spare[2] = 0;
  }
  ReadAxle(f, &rear);
  ReadAxle(f, &front);
  Sanitise();
}

// Covers the floats and tyre types only; the 16-bit fields and the passenger byte stay as read.
void CarSetup::Sanitise() {
  brakeTorque = NotNegative(brakeTorque);
  handbrakeTorque = NotNegative(handbrakeTorque);
  maxLock = NotNegative(maxLock);
  caster = NotNegative(caster);
  scrubRadius = Finite(scrubRadius);
  inclination = NotNegative(inclination);
  parallelSteer = NotNegative(parallelSteer);
  centreDiffSlipLimit = NotNegative(centreDiffSlipLimit);
  SanitiseAxle(&rear);
  SanitiseAxle(&front);
}

// Compares raw bytes, so the spare bytes count and 0.0 differs from -0.0.
int CarSetup::Differs(const CarSetup* a, const CarSetup* b) {
  return std::memcmp(a, b, sizeof(CarSetup)) != 0 ? 1 : 0;
}

int CarSetup::Save(const CarSetup* setup, const char* path) {
  ReplacingFile out;
  if (!BeginReplacingFile(&out, nullptr, path, "KVSETT", 0, SETUP_FILE_VERSION)) return 0;
  setup->Write(&out.file);
  return FinishReplacingFile(&out);
}

int CarSetup::Load(CarSetup* setup, const char* path) {
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, path, "KVSETT", &extra, &version, SETUP_FILE_VERSION);
  if (!f.file) return 0;
  // Reading goes into a local copy, and a file that does not open leaves the caller's setup
  // untouched.
  CarSetup read{};
  read.Read(&f, version);
  CloseBinaryFile(&f);
  *setup = read;
  return 1;
}

void NamedSetup::Read(BinaryFile* f, int version) {
  // Zeroed first because the copy of "[default]" below takes its nine characters without a
  // terminator.
  std::memset(name, 0, sizeof(name));
  if (version >= kNamedSetupVersion)
    ReadBytes(f, name, SETUP_NAME_SIZE);
  else
    std::memcpy(name, "[default]", 9);
  setup.Read(f, version);
}

void SetupFilePath(char* out, int size, const char* carCode, const char* setupName) {
  std::snprintf(out, size, "data\\settings\\%s_%s.set", carCode, setupName);
}

// An index of -1 selects a setup file by name. If it cannot be loaded, an error message is added,
// the index becomes 0, the name is emptied and the setup zeroed. An empty car code does the same
// without a message; any other index is kept, with name and setup cleared.
void LoadSelectedSetup(CarSetup* out, const char* carCode, char (&setupName)[SETUP_NAME_SIZE], int32_t* setupIndex) {
  if (*setupIndex == -1 && carCode[0]) {
    char path[96];
    SetupFilePath(path, sizeof(path), carCode, setupName);
    if (CarSetup::Load(out, path)) return;
    AddErrorMessage(TXT_3a_cnlsetdf);
  }
  if (*setupIndex == -1) *setupIndex = 0;
  setupName[0] = 0;
  std::memset(out, 0, sizeof(CarSetup));
}

// Follows the same rules as LoadSelectedSetup, for the colour file.
void LoadSelectedColours(ColourConfig* out, const char* carCode, char (&coloursName)[SETUP_NAME_SIZE],
                         int32_t* coloursIndex) {
  if (*coloursIndex == -1 && carCode[0]) {
    char path[96];
    std::snprintf(path, sizeof(path), "data\\settings\\%s_%s.col", carCode, coloursName);
    if (out->Load(path)) return;
    AddErrorMessage(TXT_3a_cnlcoldf);
  }
  if (*coloursIndex == -1) *coloursIndex = 0;
  coloursName[0] = 0;
  // Also wipes anything a failed Load may have put into the struct.
  std::memset(out, 0, sizeof(ColourConfig));
}
