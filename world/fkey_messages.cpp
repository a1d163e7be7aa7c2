#include "world/fkey_messages.h"

#include "app/binary_file.h"

char FKeyMessages[FKEY_MESSAGE_COUNT][FKEY_MESSAGE_SIZE];

void LoadFKeyMessages(const char* path) {
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, path, "KVAINM", &extra, &version, 246);
  if (!f.file) return;
  for (auto& message : FKeyMessages) {
    ReadBytes(&f, message, FKEY_MESSAGE_SIZE);
    message[FKEY_MESSAGE_SIZE - 1] = 0;  // a full field still ends in a terminator
  }
  CloseBinaryFile(&f);
}
