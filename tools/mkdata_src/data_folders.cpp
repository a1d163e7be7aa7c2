// The folders of the data layout that the program expects to find.
#include "sample_data.h"

namespace {

bool WriteDataFolders(const std::string& root) {
  const char* folders[] = {"data/misc", "data/pic", "data/language", "data/abc", "data/hmn",
                           "data/skins", "data/move", "data/snd", "data/wld"};
  for (const char* folder : folders)
    if (!MakeSampleFolder(root, folder)) return false;
  return true;
}

SampleDataWriter folders("00_folders", WriteDataFolders);

}  // namespace
