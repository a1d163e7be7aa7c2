// The command line as the program is started with it.
#include <string>

#include "app/command_line.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  const std::string line(reinterpret_cast<const char*>(data), size);
  ParseCommandLine(line.c_str());
  return 0;
}
