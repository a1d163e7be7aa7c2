/*
 * Holds the function-key messages and moves them to and from disk as twelve fixed 64-byte fields
 * without lengths or separators, so loading and saving must agree on size and order.
 */
#include "world/fkey_messages.h"

#include <cstring>

#include "base/binary_file.h"
#include "base/replacing_file.h"
#include "base/string_helpers.h"

char FKeyMessages[FKEY_MESSAGE_COUNT][FKEY_MESSAGE_SIZE];

// Clearing the whole table first leaves the eight entries after the four built-in phrases empty.
void SetDefaultFKeyMessages() {
  std::memset(FKeyMessages, 0, sizeof FKeyMessages);
  const char* defaults[4] = {":)", ":-)", "good pass", "good race"};
  for (int i = 0; i < 4; ++i) CopyBounded(FKeyMessages[i], defaults[i], FKEY_MESSAGE_SIZE);
}

void LoadFKeyMessages(const char* path) {
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, path, "KVAINM", &extra, &version, FKEY_MESSAGES_VERSION);
  if (!f.file) {
    SetDefaultFKeyMessages();
    return;
  }
  for (auto& message : FKeyMessages) {
    // Cleared before the read, so a file that ends early gives empty messages instead of old text.
    std::memset(message, 0, FKEY_MESSAGE_SIZE);
    if (BytesLeft(&f) >= FKEY_MESSAGE_SIZE) ReadBytes(&f, message, FKEY_MESSAGE_SIZE);
    message[FKEY_MESSAGE_SIZE - 1] = 0;  // a full field still ends in a terminator
  }
  CloseBinaryFile(&f);
}

void SaveFKeyMessages(const char* path) {
  ReplacingFile r;
  if (!BeginReplacingFile(&r, nullptr, path, "KVAINM", 0, FKEY_MESSAGES_VERSION)) return;
  for (const auto& message : FKeyMessages) WriteBytes(&r.file, message, FKEY_MESSAGE_SIZE);
  FinishReplacingFile(&r);
}
