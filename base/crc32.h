// CRC-32 over the polynomial 0x04C11DB7, most significant bit first, with no
// bit reflection: the checksum of data blocks and of the synchronisation
// checks that every machine of a multiplayer race computes alike.
//
// The running functions take the register from the caller and return the
// new one. They apply no initial value and no final complement: callers
// start from a value of their own (often 0) and compare registers directly.
// This is the direct (augmented-message) form: each byte enters at the low
// end of the register, so from 0 the first four bytes only shift in.
#pragma once
#include <cstdint>

// The 256 entries, filled by BuildCrcTable and then only read.
extern uint32_t CrcTable[256];

// Fills CrcTable: entry a is a << 24 shifted left eight times, each time
// xored with 0x04C11DB7 when the bit shifted out was 1. Called once at
// start-up, before any other function here.
void BuildCrcTable();

// table[register >> 24] ^ ((register << 8) | byte), kept to 32 bits.
uint32_t AddCrcByte(uint32_t crc, uint8_t byte);

// The low byte of the value, then the high byte.
uint32_t AddCrcShort(uint32_t crc, uint16_t value);

// The four bytes of the value, lowest first.
uint32_t AddCrcInt(uint32_t crc, uint32_t value);

// The count bytes of data in order; nothing for a count of 0 or less.
uint32_t AddCrcBytes(uint32_t crc, const void* data, int count);

// The characters before the terminator (which is not included). Each is
// taken as a signed byte and widened with its sign before the or, so a
// character from 128 to 255 sets the upper 24 bits of the shifted register
// before the table value is applied. Other machines compute the same, so
// this must not be "fixed" into AddCrcBytes.
uint32_t AddCrcString(uint32_t crc, const char* text);

// The checksum of a block whose first four bytes hold the seed: the
// register starts as the complement of those bytes read as a big-endian
// number, the remaining count - 4 bytes go through AddCrcByte, and the
// result is the complement of the register. No zero bytes are appended, so
// a message followed by four zero bytes gives the message's CRC-32/BZIP2
// ("123456789" and four zeros give 0xFC891918).
// A block shorter than 4 bytes is never read past its end: the missing
// seed bytes count as zero (so 0 to 3 bytes give those bytes as the high
// end of the result, and an empty block gives 0).
uint32_t ComputeSeededCrc(const void* data, int count);
