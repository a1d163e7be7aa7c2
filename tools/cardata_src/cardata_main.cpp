// droventa_cardata: writes the built-in car definitions as a C++ source.
// Usage: droventa_cardata <output.cpp>
#include <cstdio>
#include <string>

#include "tools/cardata_src/car_data_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: droventa_cardata <output.cpp>\n");
    return 2;
  }
  const std::string output = argv[1];
  // Derived from the output path, so the scratch file sits in the same directory: out.cpp gives
  // out.cpp.block.
  const std::string scratch = output + ".block";
  const std::string source = BuiltinCarDataSource(scratch.c_str());
  // The text goes to a sibling file first, so a failed write does not leave a truncated output.
  const std::string temporary = output + ".tmp";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", temporary.c_str());
    return 1;
  }
  bool ok = std::fwrite(source.data(), 1, source.size(), f) == source.size();
  // fclose stands left of && so that it runs even after a short write; its result counts because
  // buffered bytes may fail only at this flush.
  ok = std::fclose(f) == 0 && ok;
  // The rename is tried only once everything is written and closed.
  if (!ok || std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::remove(temporary.c_str());
    std::fprintf(stderr, "cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
