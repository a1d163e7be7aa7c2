// droventa_mkdata DIR [--long-greenmoor]: writes the sample data folder into
// DIR (DIR/data/...); with the option "Greenmoor" is four times as long.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "gfx/engine/material.h"
#include "gfx/engine/texture.h"
#include "sample_data.h"

namespace {

// Runs the registered data writers and gives them helpers for making folders and files. Each
// static SampleDataWriter enters itself in this map before main starts; main then calls them in
// key order and stops at the first failure. The map is a function-local static because
// constructors in different source files run in no fixed order, so it has to be created on first
// use.
std::map<std::string, SampleDataWriteFn>& Writers() {
  static std::map<std::string, SampleDataWriteFn> writers;
  return writers;
}

}  // namespace

SampleDataWriter::SampleDataWriter(const char* name, SampleDataWriteFn write) { Writers()[name] = write; }

bool MakeSampleFolder(const std::string& root, const std::string& relative) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(root) / relative, ec);
  if (ec) std::fprintf(stderr, "droventa_mkdata: cannot create %s/%s: %s\n", root.c_str(), relative.c_str(), ec.message().c_str());
  return !ec;
}

bool WriteSampleFile(const std::string& root, const std::string& relative, const std::string& bytes) {
  std::filesystem::path p = std::filesystem::path(root) / relative;
  // MakeSampleFolder joins root itself, so it is taken off again here: "data/misc/fkeys.msg"
  // passes "data/misc".
  if (!MakeSampleFolder(root, p.parent_path().lexically_relative(root).string())) return false;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Also catches a failed open, since writing to an unopened stream leaves it in the failed state.
  if (!out) {
    std::fprintf(stderr, "droventa_mkdata: cannot write %s\n", p.c_str());
    return false;
  }
  return true;
}

int main(int argc, char** argv) {
  LongGreenmoor = argc == 3 && std::string(argv[2]) == "--long-greenmoor";
  if (argc != 2 && !LongGreenmoor) {
    std::fprintf(stderr, "usage: droventa_mkdata DIR [--long-greenmoor]\n");
    return 2;
  }
  std::string root = argv[1];
  if (!MakeSampleFolder(root, "data")) return 1;
  for (const auto& [name, write] : Writers()) {
    if (!write(root)) {
      std::fprintf(stderr, "droventa_mkdata: writing %s failed\n", name.c_str());
      return 1;
    }
  }
  // The car pictures were drawn through the material and texture
  // libraries: they are emptied before the generator ends.
  FreeAllMaterials(0);
  FreeAllTextures(0);
  std::printf("sample data written to %s/data\n", root.c_str());
  return 0;
}
