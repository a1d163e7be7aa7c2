// "data\settings\DR1_default.col": the colour set "DR1_default" of the car
// "DR1" (red body, white detail, black trim, grey wheels; the coloured shape
// in the same red with a shiny white), written by the program's own writer.
#include <cstring>
#include <string>

#include "gfx/colour_config.h"
#include "sample_data.h"

namespace {

bool WriteColourFiles(const std::string& root) {
  if (!MakeSampleFolder(root, "data/settings")) return false;
  ColourConfig config;
  std::memset(&config, 0, sizeof config);
  std::memcpy(config.name, "DR1_default", 11);
  const int first[4][3] = {{200, 30, 30}, {245, 245, 245}, {20, 20, 20}, {150, 150, 150}};
  const int second[4][3] = {{200, 30, 30}, {245, 245, 245}, {20, 20, 20}, {90, 90, 90}};
  for (int i = 0; i < 4; ++i) {
    SetColour(&config.first[i], first[i][0], first[i][1], first[i][2]);
    SetColour(&config.second[i], second[i][0], second[i][1], second[i][2]);
  }
  config.second[1].flags = COLOUR_SHINY;
  std::string path = root + "/data/settings/DR1_default.col";
  return config.Save(path.c_str()) == 1;
}

SampleDataWriter colourFiles("settings/colour_files", WriteColourFiles);

}  // namespace
