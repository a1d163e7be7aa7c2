// A layout file ("data\layout\<name>.lyt") loaded on the sample track: its
// head checked, its records sent block by block and every packet read back
// as this computer's own, so that the clear, the laps and each block are
// applied to the world.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "net/bundle_packets.h"
#include "net/frame_bundle.h"
#include "race/frame_stream.h"
#include "race/layout_files.h"
#include "ui/message_list.h"
#include "world/world.h"

namespace {

void Deliver(const uint8_t* packet, int length) {
  std::vector<uint8_t> bundle(1, static_cast<uint8_t>(length));
  bundle.insert(bundle.end(), packet, packet + length);
  ReadGamePackets(0, static_cast<int>(bundle.size()), bundle.data());
}

void NoFrame() {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World* world = SampleWorld();
  FrameStream stream;
  stream.addPacket = Deliver;
  stream.sendFrame = NoFrame;
  PlugFrameStream(stream);
  WriteFuzzFile("data\\layout\\fuzz.lyt", data, size);
  if (LoadLayout("fuzz", nullptr, 0))
    for (int n = 0; n < 64 && LayoutLoading(); ++n) SendLayoutChunk();
  AbandonLayoutLoad();
  world->ClearLayoutObjects();
  PlugFrameBundlesIntoRace();
  ClearMessages();
  return 0;
}
