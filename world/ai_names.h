// The names of the twelve AI drivers.
#pragma once

constexpr int AI_NAME_COUNT = 12;
constexpr int AI_NAME_SIZE = 32;

// Name of AI driver i (0 to 11), zero-terminated; "AI 1" to "AI 12" by default.
extern char AiNames[AI_NAME_COUNT][AI_NAME_SIZE];

// Reads the names (32 characters each, in driver order) from a "KVAINM"
// file of version at most 246 (path "data\misc\drv.nam"); files below
// version 241 hold 8 names. A missing or refused file leaves the defaults.
// Never fatal.
void LoadAiNames(const char* path);
