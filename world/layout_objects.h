// Layout objects: the cones, tyres and markers a user places on a track
// for an autocross, kept as model objects at the end of the world's object
// array, and their 8-byte record as it travels in layout files, replays and
// the layout packets.
#pragma once
#include <cstdint>

#include "base/binary_file.h"
#include "base/fixed_math.h"

class ModelObject;

constexpr int LAYOUT_FILE_VERSION = 247;
// Files of this version and older keep a height of 1/16 m and no marker flags.
constexpr int LAYOUT_OLD_VERSION = 245;
constexpr int LAYOUT_BLOCK_RECORDS = 16;
constexpr int LAYOUT_EDIT_SIZE = 12;    // type 46: type, operation, 0, 0, record
constexpr int LAYOUT_BLOCK_SIZE = 132;  // type 47: type, count, last flag, 0, 16 records
constexpr uint8_t LAYOUT_MARKER = 0x80;

enum LayoutEditOperation : int32_t { LAYOUT_ADD = 0, LAYOUT_REMOVE = 1, LAYOUT_CLEAR = 2 };

// One layout object (8 bytes, little-endian, in files and packets alike).
struct LayoutObject {
  int16_t x;            // 1/16 m
  int16_t y;            // 1/16 m
  uint8_t z;            // 1/4 m, a hint: the height is found again from the ground
  uint8_t markerFlags;  // 0, or 0x80 | half width << 2 | checkpoint number
  uint8_t model;        // model table index (0 for markers)
  uint8_t heading;      // (radians + pi) x 256 / 2 pi
};
static_assert(sizeof(LayoutObject) == 8, "a layout object is 8 bytes");

// What the loaded or edited layout is, beside its objects.
struct LayoutState {
  FixedVec startPosition;    // 16.16 m
  float startHeading;        // radians
  int32_t hasStartPosition;
  int32_t loadedState;       // 0 none; 1 saved or loaded as the default; 2 loaded otherwise
  char layoutName[32];       // the name last loaded or saved
};
extern LayoutState Layout;

// The race's side of a layout change; nothing while not plugged in.
struct LayoutRaceHooks {
  void (*markerAdded)() = nullptr;    // the qualifying length becomes 0
  void (*layoutCleared)() = nullptr;  // the race results are cleared
};
void PlugLayoutRaceHooks(const LayoutRaceHooks& hooks);

// The record of a layout model object.
void PackLayoutObject(LayoutObject* out, const ModelObject* object);
// Position (x, y; z the height), heading, pitch and roll of a record: the
// height found on the ground from 2 m above the stored height down to 4 m
// below it, else from 6 m above; without graphics the stored height, on
// the level. False when no ground was found.
bool UnpackLayoutObject(const LayoutObject& record, FixedVec* position, float* height, float* heading,
                        float* pitch, float* roll);
// Adds the record to the current world's layout; 1 when added. Refused
// without a world, with 512 layout objects or a full object array, a model
// outside the table or not usable as a layout object, a second marker of a
// kind, no ground, or (checkOverlap) an overlap with a placed movable
// model. update: a marker sets the qualifying length to 0 and the markers
// are checked again.
int AddLayoutObject(const LayoutObject& record, int checkOverlap, int update);
// 1 start position, 2 finish, 3 to 5 checkpoints 1 to 3, 0 otherwise.
int LayoutMarkerKind(const ModelObject* object);
bool LayoutHasMarkerKind(int kind);
bool LayoutHasStartPosition();

// A type-46 packet: adds (with the overlap test; a refusal sounds, except
// on a guest), removes the first layout object whose record equals all 8
// bytes, or clears the layout; the bodies are made again and the race cars
// put back.
void ApplyLayoutEdit(const uint8_t* packet);
// A type-47 packet: its records (a count above 16 is taken as 16) added
// without the overlap test; after the last block the bodies are made again.
void ReceiveLayoutChunk(const uint8_t* packet);

// Fills the layout's start and checkpoint lines from its markers and checks
// them, reporting what is wrong (or the checkpoint count) when asked.
void CheckAutocrossMarkers(int report);
void ClearAutocrossInfo();

// The layout body of a file or replay: s16 count, u8 laps, u8 0, records.
void WriteLayoutObjects(BinaryFile* file, int laps);
// One record as the version stores it.
void ReadLayoutRecord(BinaryFile* file, int version, LayoutObject* out);
// Reads the count, laps and 0 of a layout body: -1 when the count is
// negative or more than the records the file holds, else the count.
int ReadLayoutBodyHead(BinaryFile* file, int version, int* laps);
// Reads a layout body (a replay's): with add, each record (the first 512)
// joins the layout (the caller checks the markers and makes the bodies).
// The count read, or -1 when the body is broken.
int ReadLayoutObjects(BinaryFile* file, int version, int add);
