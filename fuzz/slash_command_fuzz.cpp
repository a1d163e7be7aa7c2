// A typed slash command line.
#include <string>

#include "app/slash_command.h"
#include "fuzz/fuzz_support.h"
#include "ui/message_list.h"

// Runs the input as one command, copied into a string because the raw bytes have no terminating
// null.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  const std::string line(reinterpret_cast<const char*>(data), size);
  DoSlashCommand(line.c_str());
  ClearMessages();
  return 0;
}
