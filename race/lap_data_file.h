// The lap data file: one lap of a car written for analysis outside the
// program, which never reads it back.
//
// "data\raf\<name>.raf", little-endian, floats 32-bit IEEE: a 1024-byte
// header, then one 192-byte frame per physics step of the lap.
//
// Header: "ZOVRAF", 0, version 246, format 2, 3 zeros; at 12 the header,
// frame and wheel block sizes and the offset of the first wheel block in a
// frame (four u16: 1024, 192, 32, 64); at 20 the frame count (s32, 0 until
// the lap is finished); 4 zeros; at 28 the lap length (float, the distance
// of the driving path's finish node; s32 0 without one); at 32 the player
// name without colour codes (32), car code (32), track name (32),
// configuration name (16; on a reversed track its first 11 characters and
// "_REV"), light scheme name (16) and program version text (8); at 168 the
// low byte of the player flags, the wheel count, the hot-lap validity of
// the lap (0 until the finish) and the checkpoint count of a lap; at 172
// the four lap times in ms (split times and lap time; 0 until the finish);
// at 188 the car's mass, its mass without the wheels, the anti-roll
// stiffness of the front and of the rear axle and the final drive ratio
// (floats); at 208 the forward gear count (u8) and 3 zeros; at 212 the
// ratios of forward gears 1 to 6 (floats, 0 past the car's gears); zeros to
// 512; at 512 four wheel descriptions of 128 bytes, zero for missing
// wheels.
//
// Wheel description: mass, rotational inertia, forward distance from the
// centre of mass (m), the axle's tyre radius and tyre width (m), the
// suspension travel (m), 4 zeros; u8 0, u8 the axle's tyre type, u8 0,
// u8 0; then spring stiffness (N/m), bump and rebound damping (N s/m) and
// maximum brake torque (N m), each truncated to s32; 80 zeros.
//
// Frame: throttle, brake, the steering asked for (rad), clutch engagement
// and handbrake (floats, pedals 0 to 1); at 20 the gear slot (u8) and 3
// zeros; at 24 the speed (m/s), the distance driven since the last lap
// line (m); at 32 the position (three s32, 1/65536 m); at 44 the engine
// speed (rad/s); at 48 the distance along the lap (m); at 52 the first two
// columns of the orientation matrix (six s16, each element x 32767); at 64
// four wheel blocks of 32 bytes, zero for missing wheels.
//
// Wheel block: suspension compression (m), wheel spin (rad/s), the tyre's
// force on the car in the car's own axes (three floats, N), the vertical
// load (N), the camber angle (rad, the arcsine of the camber sine), 4 zeros.
#pragma once
#include <cstdint>

class Car;
struct GameSession;
struct Race;
class World;

constexpr int LAP_DATA_HEADER_SIZE = 1024;
constexpr int LAP_DATA_FRAME_SIZE = 192;
constexpr int LAP_DATA_WHEEL_BLOCK_SIZE = 32;
constexpr int LAP_DATA_WHEEL_OFFSET = 64;
constexpr int LAP_DATA_WHEEL_DESCRIPTION_SIZE = 128;
constexpr int LAP_DATA_WHEELS = 4;
constexpr int LAP_DATA_VERSION = 246;
constexpr int LAP_DATA_FORMAT = 2;
// Offsets of the header fields written at the finish.
constexpr int LAP_DATA_FRAME_COUNT_AT = 20;
constexpr int LAP_DATA_HOT_LAP_AT = 170;
constexpr int LAP_DATA_TIMES_AT = 172;

// The whole 1024-byte header of the car's file as the start writes it (the
// first 8 bytes are the file header of CreateBinaryFile). playerName and
// playerFlags are those of the race slot that holds the car; the world may
// be null (no track fields then).
void FillLapDataHeader(const Car& car, World* world, const char* playerName, int playerFlags,
                       uint8_t header[LAP_DATA_HEADER_SIZE]);

// One frame of the car's present state.
void FillLapDataFrame(const Car& car, uint8_t frame[LAP_DATA_FRAME_SIZE]);

// At a lap line while the car's output is armed: creates the file of the
// car's name (cut to its field, forbidden characters removed) and writes the
// header. "Output : Could not open file" and 0 when it cannot be created;
// when no slot of the race holds the car the header is written, the file is
// closed with "Output : Could not find car's player" and 0 is returned.
// Otherwise the frame count is 0, "Output : Started lap" is shown and 1 is
// returned (the car then writes). A file still open is finished first.
int StartLapDataFile(Car* car);

// Each step while writing: appends one frame and counts it.
void WriteLapDataFrame(Car* car);

// At the next lap line, and when the car is released or its race restarts:
// while writing, "Output : Finished", the frame count, the hot-lap
// validity and the four times of the lap (ms) go into the header and the
// file is closed. The car's output is off afterwards in every case.
void FinishLapDataFile(Car* car);

// The result of the entry "Name of next lap data file" for the viewed car
// of the session: "no cars in race" without one; "Already outputting lap
// data" while it writes (the name unchanged); otherwise the name is kept
// (cut to its field, forbidden characters removed) and, when not empty,
// "Next lap data output to file %s.raf" arms the output for the next lap,
// while an empty name gives "No data will be output to file" and switches
// it off.
void SetLapDataFileName(GameSession* session, const char* name);

