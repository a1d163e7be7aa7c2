// The house stands on floors: every source folder is on one floor, named in
// the README's layout table, and a file may include only headers of its own
// floor or of floors below it. This test reads the table and every
// `#include "..."` of the source folders, and names the file and line of
// each include that reaches up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Folder (with its trailing slash) -> floor number, read from the rows
// "| N | `folder/`, `folder/sub/` | ... |" of the README's layout table.
std::map<std::string, int> ReadFloorTable(const std::string& readme) {
  std::map<std::string, int> floors;
  std::ifstream in(readme);
  const std::regex row(R"(^\|\s*(\d+)\s*\|([^|]*)\|)");
  const std::regex folder("`([a-z_/]+/)`");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, row)) continue;
    int floor = std::stoi(m[1]);
    std::string cell = m[2];
    for (std::sregex_iterator it(cell.begin(), cell.end(), folder), end; it != end; ++it) floors[(*it)[1]] = floor;
  }
  return floors;
}

// The floor of a path relative to the source root: that of the longest
// folder of the table it lies in, or -1 outside every floor.
int FloorOf(const std::map<std::string, int>& floors, const std::string& path) {
  int floor = -1;
  size_t longest = 0;
  for (const auto& [folder, number] : floors) {
    if (path.compare(0, folder.size(), folder) == 0 && folder.size() > longest) {
      longest = folder.size();
      floor = number;
    }
  }
  return floor;
}

struct UpwardInclude {
  std::string where;  // "file:line"
  std::string what;   // the included header
};

std::vector<UpwardInclude> FindUpwardIncludes(const std::string& root, const std::map<std::string, int>& floors) {
  std::vector<UpwardInclude> found;
  const std::regex include(R"(^\s*#\s*include\s+"([^"]+)\")");
  for (const auto& [folder, floor] : floors) {
    for (const auto& entry : fs::directory_iterator(root + "/" + folder)) {
      if (!entry.is_regular_file()) continue;
      std::string name = folder + entry.path().filename().string();
      if (FloorOf(floors, name) != floor) continue;  // a file of a sub-folder with its own row
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        int target = FloorOf(floors, m[1]);
        if (target > floor) found.push_back({name + ":" + std::to_string(number), m[1]});
      }
    }
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.where < b.where; });
  return found;
}

const std::string kRoot = DROVENTA_SOURCE_DIR;

}  // namespace

TEST(HouseFloors, TheReadmeNamesEverySourceFolderOnItsFloor) {
  auto floors = ReadFloorTable(kRoot + "/README.md");
  for (const char* folder : {"platform/", "base/", "gfx/", "gfx/engine/", "gfx/scene/", "ui/", "sound/", "input/",
                             "world/path/", "vehicle/", "world/", "race/", "net/", "screens/", "app/"}) {
    EXPECT_TRUE(floors.count(folder)) << folder << " has no floor in the README's layout table";
  }
  EXPECT_EQ(floors["gfx/"], floors["gfx/engine/"]) << "the engine shares the graphics floor";
  EXPECT_LT(floors["platform/"], floors["base/"]);
  EXPECT_LT(floors["screens/"], floors["app/"]);
  EXPECT_LT(floors["world/path/"], floors["vehicle/"]) << "the cars ride on the path's records";
  EXPECT_LT(floors["vehicle/"], floors["world/"]);
}

TEST(HouseFloors, TheFinderSeesAnUpwardIncludeAndLetsSidewaysAndDownwardOnesBe) {
  std::string root = fs::temp_directory_path() / ("floors_" + std::to_string(::getpid()));
  fs::create_directories(root + "/low");
  fs::create_directories(root + "/high");
  std::ofstream(root + "/low/a.h") << "#pragma once\n#include \"low/b.h\"\n\n#include \"high/c.h\"\n";
  std::ofstream(root + "/low/b.h") << "#include <vector>\n";
  std::ofstream(root + "/high/c.h") << "#include \"low/a.h\"\n#include \"high/d.h\"\n";
  std::map<std::string, int> floors{{"low/", 1}, {"high/", 2}};
  auto found = FindUpwardIncludes(root, floors);
  fs::remove_all(root);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].where, "low/a.h:4");
  EXPECT_EQ(found[0].what, "high/c.h");
}

TEST(HouseFloors, NoFileIncludesAHigherFloor) {
  auto floors = ReadFloorTable(kRoot + "/README.md");
  ASSERT_FALSE(floors.empty());
  std::ostringstream report;
  int count = 0;
  for (const auto& up : FindUpwardIncludes(kRoot, floors)) {
    report << "  " << up.where << " includes " << up.what << "\n";
    ++count;
  }
  EXPECT_EQ(count, 0) << count << " includes reach a higher floor:\n" << report.str();
}
