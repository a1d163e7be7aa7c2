// The folders of the data layout that the program expects to find: those
// that hold shipped files, and the ten that start-up makes sure of.
#include "sample_data.h"

namespace {

bool WriteDataFolders(const std::string& root) {
  const char* folders[] = {"data/misc", "data/pic", "data/language", "data/abc", "data/hmn",
                           "data/skins", "data/move", "data/snd", "data/wld",
                           "data/drv", "data/spr", "data/knw", "data/mpr", "data/raf",
                           "data/smx", "data/settings", "data/layout", "data/skins_x"};
  for (const char* folder : folders)
    if (!MakeSampleFolder(root, folder)) return false;
  return true;
}

SampleDataWriter folders("00_folders", WriteDataFolders);

}  // namespace
