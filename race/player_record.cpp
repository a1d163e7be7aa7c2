// The player record of a slot in set-up files and single-player replays.
#include <cstring>

#include "base/binary_file.h"
#include "base/tea_cipher.h"
#include "race/race.h"
#include "vehicle/helmet.h"

namespace {

constexpr int SETUP_BYTES = 148;

// Each byte is widened before its shift, so a high top byte cannot overflow a signed int. Bytes 78
// 56 34 12 give 0x12345678 on any machine.
uint32_t GetWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutWord(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Works in place, 8 bytes at a time under the same key. The words are copied to in first, so
// writing the result back cannot disturb the input.
void CipherSetupBlock(uint8_t block[PLAYER_SETUP_BLOCK], const uint32_t key[4], bool encipher) {
  for (int b = 0; b < PLAYER_SETUP_BLOCK / 8; ++b) {
    uint8_t* p = block + 8 * b;
    const uint32_t in[2] = {GetWord(p), GetWord(p + 4)};
    uint32_t out[2];
    if (encipher)
      TeaEncipher(in, out, key);
    else
      TeaDecipher(in, out, key);
    PutWord(p, out[0]);
    PutWord(p + 4, out[1]);
  }
}

// Writes a fixed text field: the bytes up to the first zero inside the
// field, then zeros; no terminator when the text fills the field.
void WriteField(BinaryFile* file, const char* field, int size) {
  char text[64] = {};
  std::memcpy(text, field, size);  // size < 64: always terminated
  WritePaddedString(file, text, size);
}

}  // namespace

// The order and widths of these writes are the file layout, and ReadRecord must follow them step
// by step. The key is used only when encipher is not 0.
void PlayerSlot::WriteRecord(BinaryFile* file, int encipher, const uint32_t key[4]) const {
  WriteBytes(file, info.name, PLAYER_NAME_SIZE);
  WriteByte(file, info.connection);
  WriteByte(file, info.kind);
  WriteShort(file, info.flags);
  WriteByte(file, info.model);
  WriteByte(file, info.id);
  WriteByte(file, info.startIndex);
  WriteByte(file, info.spare);
  WriteColour(&info.helmetColour, file);
  WriteField(file, info.helmetSkin, HELMET_SKIN_SIZE);
  WriteField(file, carChoice.carCode, CAR_CHOICE_CODE_SIZE);
  // Zeroed so that the bytes behind the 148 of the setup have a fixed value in the file.
  // Enciphering this copy leaves the slot's own setup readable.
  uint8_t block[PLAYER_SETUP_BLOCK] = {};
  // CarSetup is a packed little-endian record of plain numbers (no pointers).
  static_assert(sizeof(CarSetup) == SETUP_BYTES);
  std::memcpy(block, &carChoice.setup, SETUP_BYTES);
  if (encipher) CipherSetupBlock(block, key, true);
  WriteBytes(file, block, PLAYER_SETUP_BLOCK);
  carChoice.colours.Write(file);
}

void PlayerSlot::ReadRecord(BinaryFile* file, int version, int format, int decipher, const uint32_t key[4]) {
  ReadBytes(file, info.name, PLAYER_NAME_SIZE);
  info.connection = static_cast<uint8_t>(ReadByte(file));
  info.kind = static_cast<uint8_t>(ReadByte(file));
  info.flags = static_cast<uint16_t>(ReadShort(file));
  info.model = static_cast<uint8_t>(ReadByte(file));
  info.id = static_cast<uint8_t>(ReadByte(file));
  info.startIndex = static_cast<uint8_t>(ReadByte(file));
  info.spare = static_cast<uint8_t>(ReadByte(file));
  // A format below 2 has no helmet bytes in the file, so nothing may be read for them; otherwise
  // every later field would shift.
  if (format >= 2) {
    ReadColour(&info.helmetColour, file);
    ReadBytes(file, info.helmetSkin, HELMET_SKIN_SIZE);
    info.helmetSkin[HELMET_SKIN_SIZE] = 0;
  } else {
    info.helmetColour = DefaultHelmetColour;
    // strncpy fills at most 15 bytes, so the zeros set here end even a long default name.
    std::memset(info.helmetSkin, 0, sizeof info.helmetSkin);
    std::strncpy(info.helmetSkin, DefaultHelmetSkin, HELMET_SKIN_SIZE - 1);
  }
  ReadBytes(file, carChoice.carCode, CAR_CHOICE_CODE_SIZE);
  carChoice.carCode[CAR_CHOICE_CODE_SIZE] = 0;
  uint8_t block[PLAYER_SETUP_BLOCK];
  ReadBytes(file, block, PLAYER_SETUP_BLOCK);
  // This must come before the parsing below, which expects plain bytes.
  if (decipher) CipherSetupBlock(block, key, false);
  // The setup is parsed from memory by CarSetup's own reader, always as SETUP_FILE_VERSION; the
  // version argument concerns only the colours. The file has already moved past the whole block,
  // so the colours start at the right place however much that reader takes.
  BinaryFile memory;
  memory.mode = BF_MEMORY;
  memory.cursor = block;
  memory.end = block + SETUP_BYTES;
  carChoice.setup.Read(&memory, SETUP_FILE_VERSION);
  carChoice.colours.Read(file, version);
}
