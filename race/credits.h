// The credits counter, reduced to what start-up needs until the race
// session is built.
#pragma once
#include <cstdint>

extern int32_t Credits;

// Reads "data\misc\cfg.sta"; a missing or damaged file keeps the counter.
// Until the enciphered counter file is built the counter is always kept.
void LoadCredits();
