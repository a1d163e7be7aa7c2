/*
 * Writes one lap of a car to a binary file. SetLapDataFileName keeps the name and arms the car,
 * StartLapDataFile creates the file with its header, WriteLapDataFrame appends the frames, and
 * FinishLapDataFile goes back to fill in the header fields known only at the end. The car carries
 * the state, file, name and frame count between these calls. StartLapDataFile does not set the
 * writing state itself; frames are accepted only once its caller has done so.
 */
#include "race/lap_data_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "base/le_bytes.h"
#include "base/string_helpers.h"
#include "race/game_session.h"
#include "race/race.h"
#include "race/spr_replay.h"
#include "ui/message_list.h"
#include "vehicle/car.h"
#include "vehicle/car_step_hooks.h"
#include "world/track_path.h"
#include "world/world.h"

namespace {

constexpr const char* kMagic = "ZOVRAF";
constexpr int kField = 32;
constexpr int kShortField = 16;
constexpr int kWheelDescriptionsAt = 512;
constexpr int kReversedConfigKept = 11;

// Adds no terminator and relies on the buffer being zeroed beforehand; a text that fills its field
// has no zero after it.
void PutText(uint8_t* at, const char* text, int size) {
  const size_t n = std::min(std::strlen(text), static_cast<size_t>(size));
  std::memcpy(at, text, n);
}

// The s16 of an orientation element, x 32767 and kept in range.
uint32_t OrientationShort(float v) {
  // Without the clamp an element slightly over 1 could wrap to a negative s16: 1.0001 x 32767 is
  // already 32770.
  const float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
  return static_cast<uint32_t>(static_cast<int32_t>(scaled));
}

int32_t Truncated(float v) {
  // Converting a float outside the s32 range is undefined, so such values become 0. The negated
  // test catches NaN as well.
  if (!(v > -2147483520.0f && v < 2147483520.0f)) return 0;
  return static_cast<int32_t>(v);
}

void FillWheelDescription(const Car& car, const Wheel& w, uint8_t* at) {
  // The front axle is index 1 of the car's axles, the other one index 0.
  const Axle& axle = car.axles[w.axleIndex == WHEEL_FRONT_AXLE ? 1 : 0];
  PutLeFloat(at + 0, w.mass);
  PutLeFloat(at + 4, w.rotationalInertia);
  PutLeFloat(at + 8, w.centreOfMassOffset.y);
  PutLeFloat(at + 12, axle.tyreRadius);
  PutLeFloat(at + 16, axle.tyreWidth);
  PutLeFloat(at + 20, w.maximumTravel);
  at[29] = static_cast<uint8_t>(axle.tyreType);
  PutLe32(at + 32, static_cast<uint32_t>(Truncated(w.suspensionStiffness)));
  PutLe32(at + 36, static_cast<uint32_t>(Truncated(w.bumpDamping)));
  PutLe32(at + 40, static_cast<uint32_t>(Truncated(w.reboundDamping)));
  PutLe32(at + 44, static_cast<uint32_t>(Truncated(w.maximumBrakeTorque)));
}

// The configuration name as the header holds it: a reversed track's name
// cut to 11 characters with "_REV" after it.
void ConfigurationField(World* world, char out[kShortField + 1]) {
  std::memset(out, 0, kShortField + 1);
  if (!world) return;
  const char* name = world->GetConfigName();
  // Eleven characters and the four of "_REV" make 15, so the mark survives a long name in the
  // field of 16.
  if (world->reversed)
    std::snprintf(out, kShortField + 1, "%.*s_REV", kReversedConfigKept, name);
  else
    std::snprintf(out, kShortField + 1, "%.*s", kShortField, name);
}

// The race slot that holds the car, or null.
const PlayerSlot* SlotOfCar(const Car* car) {
  const Race* race = CurrentRace;
  if (!race) return nullptr;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i)
    if (race->slots[i].car == car) return &race->slots[i];
  return nullptr;
}

// The name as the car keeps it: cut so that ".raf" still fits the field,
// without the characters a file name may not hold.
void KeepName(Car* car, const char* name) {
  std::snprintf(car->lapDataName, sizeof car->lapDataName, "%.*s", LAP_DATA_NAME_MAX, name ? name : "");
  SanitiseFileName(car->lapDataName);
}

}  // namespace

void FillLapDataHeader(const Car& car, World* world, const char* playerName, int playerFlags,
                       uint8_t h[LAP_DATA_HEADER_SIZE]) {
  // Fields that are skipped below, or filled in only at the finish, rely on this zeroing.
  std::memset(h, 0, LAP_DATA_HEADER_SIZE);
  std::memcpy(h, kMagic, 6);
  h[7] = LAP_DATA_VERSION;
  h[8] = LAP_DATA_FORMAT;
  PutLe16(h + 12, LAP_DATA_HEADER_SIZE);
  PutLe16(h + 14, LAP_DATA_FRAME_SIZE);
  PutLe16(h + 16, LAP_DATA_WHEEL_BLOCK_SIZE);
  PutLe16(h + 18, LAP_DATA_WHEEL_OFFSET);
  const TrackPath* path = world ? world->drivingPath : nullptr;
  if (path && path->finishNode >= 0 && path->finishNode < path->nodeCount)
    PutLeFloat(h + 28, path->nodes[path->finishNode].distance);
  char name[kField + 1];
  StripColourCodes(name, playerName ? playerName : "", sizeof name);
  PutText(h + 32, name, kField);
  PutText(h + 64, car.carCode, kField);
  if (world) {
    PutText(h + 96, world->trackName, kField);
    char config[kShortField + 1];
    ConfigurationField(world, config);
    PutText(h + 128, config, kShortField);
    if (const LightScheme* scheme = world->GetLightScheme()) {
      // The scheme's name may fill all 16 bytes without a terminator; the extra zero byte here
      // ends it for PutText.
      char schemeName[kShortField + 1] = {};
      std::memcpy(schemeName, scheme->name, kShortField);
      PutText(h + 144, schemeName, kShortField);
    }
    h[171] = static_cast<uint8_t>(world->GetCheckpointCount());
  }
  PutText(h + 160, PROGRAM_VERSION_TEXT, 8);
  h[168] = static_cast<uint8_t>(playerFlags);
  // The header has room for four wheel descriptions, while the count byte and the mass sum use the
  // car's whole wheel count.
  const int wheels = std::clamp(car.wheelCount, 0, LAP_DATA_WHEELS);
  h[169] = static_cast<uint8_t>(car.wheelCount);
  float wheelMass = 0.0f;
  for (int i = 0; i < car.wheelCount; ++i) wheelMass += car.wheels[i].mass;
  PutLeFloat(h + 188, car.mass);
  PutLeFloat(h + 192, car.mass - wheelMass);
  PutLeFloat(h + 196, car.setup.front.antiRoll);
  PutLeFloat(h + 200, car.setup.rear.antiRoll);
  PutLeFloat(h + 204, car.finalDrive);
  h[208] = static_cast<uint8_t>(std::max(0, car.gearSlotCount - 2));
  for (int g = 0; g < 6; ++g) {
    const int slot = g + 2;
    // Forward gear 1 sits in slot 2. With 7 slots, gears 1 to 5 come from slots 2 to 6 and gear 6
    // is written as 0.
    PutLeFloat(h + 212 + 4 * g, slot < car.gearSlotCount && slot < CAR_GEAR_SLOTS ? car.gearRatios[slot] : 0.0f);
  }
  for (int i = 0; i < wheels; ++i)
    FillWheelDescription(car, car.wheels[i], h + kWheelDescriptionsAt + LAP_DATA_WHEEL_DESCRIPTION_SIZE * i);
}

void FillLapDataFrame(const Car& car, uint8_t f[LAP_DATA_FRAME_SIZE]) {
  std::memset(f, 0, LAP_DATA_FRAME_SIZE);
  const auto pedal = [&car](int item) { return static_cast<float>(car.controls.item[item]) / 65535.0f; };
  PutLeFloat(f + 0, pedal(CC_THROTTLE));
  PutLeFloat(f + 4, pedal(CC_BRAKE));
  PutLeFloat(f + 8, car.steerFilter);
  PutLeFloat(f + 12, car.engine.clutchEngagement);
  PutLeFloat(f + 16, pedal(CC_HANDBRAKE));
  f[20] = static_cast<uint8_t>(car.gear);
  PutLeFloat(f + 24, car.speed);
  PutLeFloat(f + 28, car.lapDistance);
  PutLe32(f + 32, static_cast<uint32_t>(car.position.x));
  PutLe32(f + 36, static_cast<uint32_t>(car.position.y));
  PutLe32(f + 40, static_cast<uint32_t>(car.position.z));
  PutLeFloat(f + 44, car.engine.speed);
  PutLeFloat(f + 48, car.pathDistance);
  const float* m = car.orientation.m;
  for (int row = 0; row < 3; ++row) {
    // The matrix is stored by rows, so elements 0, 3, 6 go to offsets 52 to 56 and 1, 4, 7 to 58
    // to 62, ending just before the wheel blocks.
    PutLe16(f + 52 + 2 * row, OrientationShort(m[3 * row]));
    PutLe16(f + 58 + 2 * row, OrientationShort(m[3 * row + 1]));
  }
  // The wheel forces are in world axes; the file gives them in the car's.
  FloatMatrix inverse{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  inverse.SetInverse(&car.orientation);
  const int wheels = std::clamp(car.wheelCount, 0, LAP_DATA_WHEELS);
  for (int i = 0; i < wheels; ++i) {
    const Wheel& w = car.wheels[i];
    uint8_t* b = f + LAP_DATA_WHEEL_OFFSET + LAP_DATA_WHEEL_BLOCK_SIZE * i;
    FloatVec force;
    inverse.Transform(&w.force, &force);
    PutLeFloat(b + 0, w.compression);
    PutLeFloat(b + 4, w.angularVelocity);
    PutLeFloat(b + 8, force.x);
    PutLeFloat(b + 12, force.y);
    PutLeFloat(b + 16, force.z);
    PutLeFloat(b + 20, w.verticalLoad);
    // Rounding can push the sine just past 1, where asin would give NaN.
    PutLeFloat(b + 24, std::asin(std::clamp(w.camberSine, -1.0f, 1.0f)));
  }
}

int StartLapDataFile(Car* car) {
  if (!car) return 0;
  // The file object is reused below, so an unfinished lap must be closed first or its handle and
  // final header fields would be lost.
  if (car->lapDataState == LAP_DATA_WRITING) FinishLapDataFile(car);
  char name[LAP_DATA_NAME_SIZE];
  std::snprintf(name, sizeof name, "%.*s", LAP_DATA_NAME_MAX, car->lapDataName);
  SanitiseFileName(name);
  char path[64];
  std::snprintf(path, sizeof path, "data\\raf\\%s.raf", name);
  BinaryFile* file = &car->lapDataFile;
  CreateBinaryFile(file, nullptr, path, kMagic, 0, LAP_DATA_VERSION);
  if (!file->file) {
    AddErrorMessage(TXT_3a_outcnopn);
    return 0;
  }
  const PlayerSlot* slot = SlotOfCar(car);
  uint8_t header[LAP_DATA_HEADER_SIZE];
  FillLapDataHeader(*car, CurrentWorld, slot ? slot->info.name : "", slot ? slot->info.flags : 0, header);
  // CreateBinaryFile has already written the first 8 bytes. Skipping them keeps the header offsets
  // equal to the file positions that FinishLapDataFile seeks to.
  WriteBytes(file, header + 8, LAP_DATA_HEADER_SIZE - 8);
  if (!slot) {
    AddErrorMessage(TXT_3d_outnoply);
    CloseBinaryFile(file);
    return 0;
  }
  car->lapDataFrames = 0;
  AddSystemMessage(TXT_3d_outstart);
  return 1;
}

void WriteLapDataFrame(Car* car) {
  if (!car || car->lapDataState != LAP_DATA_WRITING || !car->lapDataFile.file) return;
  uint8_t frame[LAP_DATA_FRAME_SIZE];
  FillLapDataFrame(*car, frame);
  WriteBytes(&car->lapDataFile, frame, LAP_DATA_FRAME_SIZE);
  ++car->lapDataFrames;
}

void FinishLapDataFile(Car* car) {
  if (!car) return;
  if (car->lapDataState == LAP_DATA_WRITING && car->lapDataFile.file) {
    AddSystemMessage(TXT_3d_outfinis);
    BinaryFile* file = &car->lapDataFile;
    std::fseek(file->file, LAP_DATA_FRAME_COUNT_AT, SEEK_SET);
    WriteInt(file, car->lapDataFrames);
    std::fseek(file->file, LAP_DATA_HOT_LAP_AT, SEEK_SET);
    WriteByte(file, car->lapHotLapState);
    // The byte at 170 leaves the position at 171, the checkpoint count, which this seek steps
    // over.
    std::fseek(file->file, LAP_DATA_TIMES_AT, SEEK_SET);
    // The splits are kept in hundredths of a second: 9012 becomes 90120 ms.
    for (int i = 0; i < CAR_SPLIT_COUNT; ++i) WriteInt(file, car->splits[i] * 10);
    CloseBinaryFile(file);
  }
  car->lapDataState = LAP_DATA_OFF;
}

void SetLapDataFileName(GameSession* session, const char* name) {
  Car* car = session ? session->viewedCar : nullptr;
  if (!car) {
    AddErrorMessage(TXT_3a_nocarsin);
    return;
  }
  // Arming the car in mid-lap would replace the writing state: no more frames would be added, and
  // FinishLapDataFile would neither complete the header nor close the file.
  if (car->lapDataState == LAP_DATA_WRITING) {
    AddErrorMessage(TXT_3a_alrdylpd);
    return;
  }
  KeepName(car, name);
  // Tested after KeepName, so a name left empty once its forbidden characters are gone also
  // switches the output off.
  if (car->lapDataName[0]) {
    char text[MESSAGE_TEXT_SIZE];
    std::snprintf(text, sizeof text, TXT_3a_nextlpdf, car->lapDataName);
    AddSystemMessage(text);
    car->lapDataState = LAP_DATA_ARMED;
  } else {
    AddSystemMessage(TXT_3a_nodataop);
    car->lapDataState = LAP_DATA_OFF;
  }
}

