// CarSetup: the adjustable values of a car that the player tunes in the
// garage, and the setup file that stores one.
//
// One 148-byte record, little-endian and packed without gaps, travels
// unchanged in setup files, in the built-in setups of a car definition and
// in the car choice of packets and replays. Every copy that comes from
// outside the program is read through CarSetup::Read, which sanitises it.
//
// Units of the 16-bit fields: "ratio units" v stand for 0.5 + 7 x v / 65534
// (0.5 to 7.5); "fraction units" v stand for v / 65534.
//
// Setup file "data\settings\<car>_<name>.set": header "KVSETT", extra 0,
// version 247, then the 148-byte body in field order (156 bytes in all).
// Older versions are converted when read.
#pragma once
#include <cstdint>

struct BinaryFile;
struct ColourConfig;

constexpr int SETUP_FILE_VERSION = 247;
constexpr int SETUP_GEAR_COUNT = 6;
constexpr uint16_t SETUP_GEARS_UNSET = 0xFFFF;  // in the first gear: the gears are not set
constexpr int SETUP_NAME_SIZE = 16;

struct SetupAxle {
  float rideHeight;        // m
  float springStiffness;   // N/m
  float compressionDamping;  // N s/m
  float reboundDamping;    // N s/m
  float antiRoll;          // N/m
  float track;             // m
  float toeIn;             // radians
  float camber;            // radians
  float diffSlipLimit;     // differential slip limit
  int32_t tyreType;        // 0..7
  float tyrePressure;      // N/m^2
};

struct CarSetup {
  float brakeTorque;       // maximum brake torque per wheel, N m
  float handbrakeTorque;   // handbrake torque per wheel, N m
  uint16_t brakeBalance;   // fraction units: front share (32767 = even)
  uint16_t undertray;      // fraction units of the undertray downforce
  uint16_t rearWing;       // fraction units
  uint16_t frontWing;      // fraction units
  float maxLock;           // steering lock, radians
  float caster;            // radians
  float scrubRadius;       // m
  float inclination;       // steering axis inclination, radians
  float parallelSteer;     // 0..1
  float centreDiffSlipLimit;
  uint16_t frontTorqueSplit;  // fraction units (four-wheel drive)
  uint16_t finalDrive;     // ratio units
  uint16_t gears[SETUP_GEAR_COUNT];  // ratio units of gears 1 to 6; SETUP_GEARS_UNSET in the first: not set
  uint8_t passengers;      // 2 bits per seat, seat 1 in bits 0-1: 0 empty, 1 or 3 male, 2 female
  uint8_t spare[3];        // kept and written unchanged
  SetupAxle rear;
  SetupAxle front;

  // Writes the setup file (through a temporary file renamed over the old
  // one). 1 on success, 0 when the file cannot be written.
  static int Save(const CarSetup* setup, const char* path);

  // Reads a setup file of version 247 or older. 0, with the setup
  // unchanged, when the file cannot be opened or fails its header check
  // (a later version counts as failing); else the body is read and
  // sanitised and 1 is returned.
  static int Load(CarSetup* setup, const char* path);

  // The 148-byte body of version 247 into a file opened for writing.
  void Write(BinaryFile* file) const;

  // The body of the given version (older versions converted), then Sanitise.
  void Read(BinaryFile* file, int version);

  // Every float that is not finite becomes 0; brake and handbrake torque,
  // maximum lock, caster, inclination, parallel steer, centre slip limit
  // and per axle spring, both dampings, anti-roll, track, differential slip
  // limit and pressure become 0 when negative; tyre type clamped to 0..7.
  void Sanitise();

  // 1 when any of the 148 bytes of the two setups differ, else 0.
  static int Differs(const CarSetup* a, const CarSetup* b);
};
static_assert(sizeof(SetupAxle) == 44);
static_assert(sizeof(CarSetup) == 148);

// A built-in setup of a car definition: a name and a setup (164 bytes).
struct NamedSetup {
  char name[SETUP_NAME_SIZE];  // zero-padded; no terminator when full
  CarSetup setup;

  // From version 220 the 16-character name, else "[default]"; then the setup.
  void Read(BinaryFile* file, int version);
};

// The path of the setup file of a car code and a setup name:
// "data\settings\<code>_<name>.set".
void SetupFilePath(char* out, int size, const char* carCode, const char* setupName);

// The player's setup at the start of a race, from the player's selection:
// the chosen car code, the setup name and the setup choice (-1 a setup
// file, else a built-in index). When the setup choice is -1 the setup file
// of the car and setup name is loaded; on failure "Could not load settings
// - using default" is shown. Without a file, or after a failure, the setup
// choice becomes 0, the setup name is emptied and the setup cleared to zero
// (the car then uses built-in setup 0).
void LoadSelectedSetup(CarSetup* out, const char* carCode, char (&setupName)[SETUP_NAME_SIZE], int32_t* setupIndex);

// The same for the colours: "data\settings\<code>_<name>.col", "Could not
// load colours - using default", a colour set cleared to zero.
void LoadSelectedColours(ColourConfig* out, const char* carCode, char (&coloursName)[SETUP_NAME_SIZE],
                         int32_t* coloursIndex);
