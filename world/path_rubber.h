// The path rubber file: where on the road cars drive and how much rubber
// they have laid there, per node of a closed driving path (its three slots'
// lateral and rubber values), kept from session to session in one file per
// track, configuration and direction:
//
//   "data\knw\<track><_config>[_REV].trs", with the track name's letters
//   only (vowels and digits dropped) and the configuration name's letters
//   and digits (vowels dropped), "_REV" for the reversed direction.
//
// Layout (little-endian): header "KVTRST", 0, version 246; s32 node count;
// per node, for slots 0, 1, 2: f32 lateral, f32 rubber.
//
// World::LoadPathRubber and World::SavePathRubber (declared with the World)
// read it into and write it from the slots of the world's rubberPath.
#pragma once

constexpr int PATH_RUBBER_VERSION = 246;
constexpr int PATH_RUBBER_NAME_SIZE = 96;  // room for the whole file name

// A-Z, a-z, 0-9.
bool IsNameChar(int c);
// A, E, I, O, U in either case.
bool IsVowel(int c);
// 0-9.
bool IsDigit(int c);

// Copies the letters and digits of text into out (at most size - 1 of
// them, always terminated), dropping vowels and digits as asked.
void StripName(char* out, int size, const char* text, int dropVowels, int dropDigits);

// The rubber file name of the current world's track, selected
// configuration and direction (empty without a world).
void MakePathRubberFileName(char* out, int size);
