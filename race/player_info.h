// PlayerInfo: who a player is and how the player drives (60 bytes).
//
// The same 60 bytes travel in packets and files, little-endian:
//   0 name[24] (zero-terminated inside the field), 24 plate[8] (no
//   terminator), 32 connection, 33 kind, 34 flags (16 bits), 36 model,
//   37 id, 38 startIndex, 39 spare, 40 helmet colour (r, g, b, fourth
//   byte), 44 helmet skin[16] (zero-terminated inside the field).
// The name and the plate are always copied together as one 32-byte block.
#pragma once
#include <cstdint>

#include "gfx/colour.h"
#include "world/driver_kind.h"

constexpr int PLAYER_INFO_SIZE = 60;
constexpr int PLAYER_NAME_FIELD = 24;   // bytes of the name
constexpr int PLAYER_PLATE_FIELD = 8;   // bytes of the plate
constexpr int PLAYER_NAME_SIZE = 32;    // name and plate together
constexpr int HELMET_SKIN_SIZE = 16;

// Slot kinds (the kind byte): PK_LOCAL, PK_REMOTE, PK_AI_LOCAL, PK_AI_REMOTE.

// Player flags (16 bits).
constexpr uint16_t PIF_SWAP_SIDE = 0x0001;
constexpr uint16_t PIF_GEAR_CUT = 0x0002;
constexpr uint16_t PIF_GEAR_BLIP = 0x0004;
constexpr uint16_t PIF_AUTO_SHIFT = 0x0008;
constexpr uint16_t PIF_FLEX_STEER = 0x0010;
constexpr uint16_t PIF_BRAKE_HELP = 0x0040;
constexpr uint16_t PIF_TRACTION_HELP = 0x0080;
constexpr uint16_t PIF_PITTED = 0x0100;       // the player went to the pits and has no car until it sends one
constexpr uint16_t PIF_AUTO_CLUTCH = 0x0200;
constexpr uint16_t PIF_KB_STEER0 = 0x0400;
constexpr uint16_t PIF_KB_STEER1 = 0x0800;
constexpr uint16_t PIF_KB_STEER2 = 0x1000;
// Every computer driver: gear cut, blip, auto shift, flexible steer, auto clutch.
constexpr uint16_t PIF_AI_FLAGS = 0x021E;

// The driving settings the flags are made from.
struct DrivingOptions {
  int swapSide;        // "Swap Side"
  int gearCut;         // "Gear Change Cut"
  int gearBlip;        // "Gear Change Blip"
  int controlType;     // "Control Type": 0 keyboard/mouse, 1 wheel, ...
  int shiftMode;       // "Shift Mode" (wheel): 0 automatic
  int mouseAutoShift;  // "Mouse Auto Shift"
  int flexibleSteer;   // "Flexible Steer"
  int helpWheelBrake, helpWheelTraction;  // "HELP_WB", "HELP_WT"
  int helpMouseBrake, helpMouseTraction;  // "HELP_MB", "HELP_MT"
  int autoClutch;      // "Auto Clutch"
  int steerKeyboard;   // "Steer KB": 0, 1 or 2
};

// The flags of the local player from its driving settings.
uint16_t MakeLocalPlayerFlags(const DrivingOptions& options);

// The flags of a computer driver: PIF_AI_FLAGS plus the local "Swap Side".
uint16_t MakeAiPlayerFlags(int swapSide);

// The driving settings of this computer ("cfg.txt").
DrivingOptions GetLocalDrivingOptions();

struct PlayerInfo {
  char name[PLAYER_NAME_SIZE];  // name[24] then plate[8]
  uint8_t connection;           // index of the connection record
  uint8_t kind;                 // PK_...
  uint16_t flags;               // PIF_...
  uint8_t model;                // driver figure index
  uint8_t id;                   // player id from the host, 0 until given
  uint8_t startIndex;           // start position index 0-15
  uint8_t spare;                // 0 when filled
  Colour helmetColour;
  // The 16-byte skin field and one byte that stays 0 behind it, so that a
  // skin read from a file or packet that fills the field is still ended.
  char helmetSkin[HELMET_SKIN_SIZE + 1];

  // The local player: the record zeroed, then kind PK_LOCAL, the flags of
  // the driving settings, connection OwnConnection, the local player's
  // 32-byte name record, model "Human Index", helmet "Lid Colour" and
  // "Lid Tex". The player id stays 0.
  void FillLocal();
  // A computer driver of this computer: the record zeroed, then kind
  // PK_AI_LOCAL, PIF_AI_FLAGS with the local "Swap Side", connection
  // OwnConnection, the 32 bytes of the AI name record, model the last
  // figure of the body (HumanModel, 0 man, 1 woman), the local player's
  // helmet colour and skin.
  void FillAi(const char nameRecord[PLAYER_NAME_SIZE], int body);

  // The 60 bytes, field by field, little-endian.
  void Write(uint8_t out[PLAYER_INFO_SIZE]) const;
  // From 60 bytes; every field is taken as it stands.
  void Read(const uint8_t in[PLAYER_INFO_SIZE]);
};

// The plate of a 32-byte name record becomes the first 8 bytes of its name
// field with a-z turned to upper case, other bytes copied as they are (also
// bytes after the name's terminator).
void MakePlateFromName(char nameRecord[PLAYER_NAME_SIZE]);
