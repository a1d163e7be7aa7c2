// The Tiny Encryption Algorithm: a 64-bit block cipher with a 128-bit key,
// run for 32 cycles with the delta 0x9E3779B9, exactly as published.
// The credits counter file is kept with it.
//
// A block is two 32-bit words, the first word being the first half of the
// published block; a key is four 32-bit words. Source and destination may
// be the same block.
#pragma once
#include <cstdint>

// Enciphers one block of source into destination with the key.
void TeaEncipher(const uint32_t source[2], uint32_t destination[2], const uint32_t key[4]);

// Deciphers one block of source into destination with the key: the inverse
// of TeaEncipher with the same key.
void TeaDecipher(const uint32_t source[2], uint32_t destination[2], const uint32_t key[4]);
