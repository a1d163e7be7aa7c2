// A lap time packet as it comes from the network.
#include "fuzz/fuzz_support.h"
#include "net/lap_time_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  LapTimePacket packet{};
  ReadLapTimePacket(data, static_cast<int>(size), &packet);
  return 0;
}
