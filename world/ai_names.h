// The twelve AI driver names offered when AI drivers are added to a race,
// each with its number plate and driver figure: "data\misc\drv.nam".
//
// Layout (little-endian), written at version 246: "KVAINM", 0, version;
// u8 entry count (12); three zeros; per entry the 24-character name and
// the 8-character plate, u8 figure, three kept bytes. Version 241 and later
// hold the count; older files hold 8 entries (the last four stay default);
// below 223 the plate is made from the name; below 236 there are no figure
// and kept bytes.
#pragma once
#include <cstdint>

constexpr int AI_NAME_COUNT = 12;
constexpr int AI_NAME_SIZE = 24;   // at most 23 characters and a terminator
constexpr int AI_PLATE_SIZE = 8;
constexpr int AI_NAMES_VERSION = 246;

struct AiName {
  char name[AI_NAME_SIZE];    // zero-terminated
  char plate[AI_PLATE_SIZE];  // number plate text, not terminated when full
  uint8_t figure;             // 0 man, 1 woman: the driver's body model
  uint8_t kept[3];            // written back as read
};

// Entry i (0 to 11); "AI 1" to "AI 12" by default.
extern AiName AiNames[AI_NAME_COUNT];

// Every entry zeroed, names "AI 1" .. "AI 12", each plate a copy of its
// name's first 8 characters.
void SetDefaultAiNames();

// Reads the names; a missing or refused file (version above 246) silently
// leaves the defaults. At most 12 entries are read; every name is cut to
// 23 characters.
void LoadAiNames(const char* path);

// Writes all 12 entries; a file that cannot be created is silently not
// written.
void SaveAiNames(const char* path);

// The entry's plate made from its name as a player's plate is made: the
// name's first 8 characters with a-z in upper case.
void MakeAiPlate(AiName* entry);

// The index of the entry whose name is the first 24 characters of name
// (a player's name record); 0 when no entry bears it.
int FindAiNameIndex(const char* name);
