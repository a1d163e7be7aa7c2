// A computer driver's knowledge file ("data\knw\*.knw") read for the first
// path of the sample track and set up on it as a driver does.
#include "fuzz/fuzz_support.h"
#include "ui/message_list.h"
#include "world/path_knowledge.h"
#include "world/path_knowledge_file.h"
#include "world/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World* world = SampleWorld();
  TrackPath* path = &world->configs[0].path;
  WriteFuzzFile("data\\knw\\fuzz.knw", data, size);
  PathInfo knowledge;
  knowledge.Allocate(path);
  if (LoadPathInfo(&knowledge, "data\\knw\\fuzz.knw") && knowledge.SetupData(path, 0.9f, 0, 0))
    knowledge.MarkWallMargins(path, 0.9f);
  ClearMessages();
  return 0;
}
