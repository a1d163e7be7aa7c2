// droventa_mkdata DIR: writes the sample data folder into DIR.
#include <cstdio>
#include <string>

#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: droventa_mkdata DIR\n");
    return 2;
  }
  std::string root = argv[1];
  if (!CreateFolder(root.c_str())) {
    std::fprintf(stderr, "droventa_mkdata: cannot create %s\n", root.c_str());
    return 1;
  }
  const char* folders[] = {"data", "data/misc", "data/pic", "data/language"};
  for (const char* folder : folders) {
    std::string path = root + "/" + folder;
    if (!CreateFolder(path.c_str())) {
      std::fprintf(stderr, "droventa_mkdata: cannot create %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("sample data written to %s\n", root.c_str());
  return 0;
}
